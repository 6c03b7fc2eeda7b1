#include "platform/store/data_dir.h"

#include <cstdlib>

namespace engine {

namespace {
constexpr const char* kAppFolder = "tehran-taxi";
}

std::filesystem::path DefaultDataDir() {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / kAppFolder;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share" / kAppFolder;
    return std::filesystem::path("data");
}

}  // namespace engine

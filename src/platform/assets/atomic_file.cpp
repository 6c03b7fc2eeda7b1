/*
 * Fills a sibling file and renames it over the target only after the stream has flushed without
 * error.
 */
#include "platform/assets/atomic_file.h"

#include <fstream>

namespace engine {

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    namespace fs = std::filesystem;
    fs::path tmp = path;
    // Appended to the full path, so the temporary shares the target's directory.
    tmp += ".tmp";
    std::error_code ec;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out || !out.flush()) {
            out.close();
            fs::remove(tmp, ec);
            if (error) *error = "cannot write " + tmp.string();
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        // Copied before the cleanup, because remove reuses ec and would overwrite the reason.
        const std::string why = ec.message();
        fs::remove(tmp, ec);
        if (error) *error = "cannot replace " + path.string() + ": " + why;
        return false;
    }
    return true;
}

}  // namespace engine

// A machine without a sound card: opening the device must not flood the terminal with the audio
// libraries' own errors; the game's one warning says that sound is off.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/audio/audio_backend.h"

namespace {

// What the process writes to stderr (fd 2, where C libraries print) while `body` runs.
template <typename F>
std::string CaptureStderr(F body) {
    const auto path = std::filesystem::temp_directory_path() / ("taxi_stderr_" + std::to_string(::getpid()));
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
    body();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    std::filesystem::remove(path);
    return s.str();
}

TEST(OpenALDeviceErrors, OpeningTheDeviceLeavesTheTerminalQuiet) {
    if (std::getenv("ALSOFT_LOGLEVEL")) GTEST_SKIP() << "ALSOFT_LOGLEVEL is set: its messages are wanted";
    std::string why;
    const std::string said = CaptureStderr([&] {
        auto device = engine::MakeOpenALBackend(nullptr, &why);  // opens on a machine with sound
    });
    EXPECT_EQ(said, "");
    EXPECT_STREQ(std::getenv("ALSOFT_LOGLEVEL"), "0");
}

}  // namespace

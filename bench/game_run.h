#pragma once
// Runs the game binary for a benchmark and hands back its one summary line.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace benchsupport {

// The first line of the game's output that starts with `prefix`; nullopt when the game could not be
// started, printed no such line or did not exit cleanly.
inline std::optional<std::string> GameSummaryLine(const std::string& command, const char* prefix) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    char line[1024];
    std::optional<std::string> found;
    while (std::fgets(line, sizeof line, pipe))
        if (!found && std::strncmp(line, prefix, std::strlen(prefix)) == 0) found = line;
    if (pclose(pipe) != 0) return std::nullopt;
    return found;
}

// "allocations N per frame, B bytes" of a summary line; both negative when the game did not count.
inline void ReadAllocations(const std::string& line, double& perFrame, double& bytes) {
    perFrame = bytes = -1;
    if (const char* a = std::strstr(line.c_str(), "allocations "))
        if (std::sscanf(a, "allocations %lf per frame, %lf bytes", &perFrame, &bytes) != 2)
            perFrame = bytes = -1;
}

}  // namespace benchsupport

#pragma once
// Counting lines of an engine::LogCapture: tests check that a text was written exactly once.
#include <cstddef>
#include <string_view>

#include "platform/log.h"

namespace testsupport {

// Lines equal to text.
inline std::size_t CountLines(const engine::LogCapture& log, std::string_view text) {
    std::size_t n = 0;
    for (const auto& line : log.Lines()) n += line.text == text;
    return n;
}

// Lines that contain fragment.
inline std::size_t CountLinesContaining(const engine::LogCapture& log, std::string_view fragment) {
    std::size_t n = 0;
    for (const auto& line : log.Lines()) n += line.text.find(fragment) != std::string_view::npos;
    return n;
}

}  // namespace testsupport

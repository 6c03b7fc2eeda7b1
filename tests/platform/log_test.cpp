#include <gtest/gtest.h>

#include <iomanip>

#include "platform/log.h"

namespace {

using engine::Log;
using engine::LogCapture;

// Lines are formatted in a stream kept from line to line: what one line sets must not reach the next.
TEST(LogTest, ALinesFormatDoesNotLeakIntoTheNext) {
    LogCapture capture;
    Log::Info("hex ", std::hex, std::setw(6), std::setfill('*'), 255, " ", std::setprecision(2), 3.14159);
    Log::Info(255, " ", 3.14159f, " ", 1e7, " ", true);
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "hex ****ff 3.1");
    EXPECT_EQ(lines[1].text, "255 3.14159 1e+07 1");
}

// A sink that logs while a line is being handed out gets its own stream: the line the later sinks
// see is still the one written.
TEST(LogTest, ALineLoggedFromASinkLeavesTheOuterLineWhole) {
    const int id = Log::AddSink([](engine::LogLevel, std::string_view text) {
        if (text.rfind("outer", 0) == 0) Log::Warning("inner ", 2, " from ", text.size());
    });
    LogCapture capture;
    Log::Info("outer ", 1, " line");
    Log::RemoveSink(id);
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "inner 2 from 12");
    EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(lines[1].text, "outer 1 line");
}

}  // namespace

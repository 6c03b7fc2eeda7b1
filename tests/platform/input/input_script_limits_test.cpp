// Input scripts are outside input: a folder, a huge line or a time no run reaches is refused up front.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/input/input_script.h"

using engine::InputScript;

TEST(InputScriptLimits, AFolderIsRefusedLikeAMissingFile) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("taxi_script_dir_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    InputScript s;
    ASSERT_TRUE(InputScript::Parse("0 quit", s));
    std::string error;
    EXPECT_FALSE(InputScript::Load(dir.string(), s, &error));
    EXPECT_EQ(error, "cannot open input script " + dir.string() + ": it is a folder");
    EXPECT_EQ(s.actions.size(), 1u);  // the old script stays
    std::filesystem::remove_all(dir);
}

TEST(InputScriptLimits, TimesBeyondAnHourAreRefused) {
    InputScript s;
    std::string error;
    EXPECT_TRUE(InputScript::Parse("3600 quit", s, &error)) << error;
    for (const char* text : {"3600.5 quit", "1e308 quit", "0 click A\n1e9 quit"}) {
        EXPECT_FALSE(InputScript::Parse(text, s, &error)) << text;
        EXPECT_NE(error.find("times are at most 3600 s"), std::string::npos) << error;
    }
    for (const char* text : {"inf quit", "nan quit", "1e999 quit"}) {
        EXPECT_FALSE(InputScript::Parse(text, s, &error)) << text;
        EXPECT_NE(error.find("expected a time in seconds"), std::string::npos) << error;
    }
}

TEST(InputScriptLimits, ErrorsQuoteAShortPrefixOfLongText) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string big(3u << 20, 'A');
    const std::string prefix(48, 'A');
    const Case cases[] = {
        // A line longer than any path is refused whole, whatever it holds.
        {"0 click " + big, "line 1: the line is 3145736 bytes long, more than 4096"},
        {"0 quit\n" + big + " quit", "line 2: the line is 3145733 bytes long, more than 4096"},
        // Words within a line are cut in the message.
        {std::string(100, '7') + "x quit",
         "line 1: expected a time in seconds, got \"" + std::string(48, '7') + "...\" (101 bytes)"},
        {"0 " + std::string(200, 'A'), "line 1: unknown action \"" + prefix + "...\" (200 bytes)"},
        {"0 key_down " + std::string(300, 'A'), "line 1: unknown key \"" + prefix + "...\" (300 bytes)"},
    };
    InputScript s;
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, s, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_LT(error.size(), 200u);
    }
    // A cut never splits a UTF-8 character: after "x", the 24th two-byte letter would straddle byte 48.
    std::string letters;
    for (int i = 0; i < 40; ++i) letters += "\xd8\xa8";
    std::string error;
    EXPECT_FALSE(InputScript::Parse("0 x" + letters, s, &error));
    EXPECT_EQ(error, "line 1: unknown action \"x" + letters.substr(0, 46) + "...\" (81 bytes)");
}

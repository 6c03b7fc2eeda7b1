#include <gtest/gtest.h>

#include "app/cli.h"
#include "app/run_report.h"

using app::ParseCommandLine;

TEST(CommandLineTest, AcceptsEveryOption) {
    auto r = ParseCommandLine({"--headless", "--frames", "600", "--seconds", "2.5", "--seed", "42",
                               "--data-dir", "/tmp/x", "--report", "r.json", "--quality", "0"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 600);
    EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.reportPath, "r.json");
    EXPECT_EQ(r.options.quality, 0);
    EXPECT_TRUE(ParseCommandLine({}).ok());
}

TEST(CommandLineTest, RejectsBadInputWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    const Case cases[] = {
        {{"--frame", "3"}, "unknown option '--frame'"},
        {{"--frames"}, "option --frames needs a value"},
        {{"--frames", "3x"}, "--frames needs a whole number"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--seconds", "nan"}, "--seconds needs a number"},
        {{"--seconds", "-2"}, "--seconds needs a number"},
        {{"--seed", "4294967296"}, "--seed needs a whole number"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"headless"}, "unknown option 'headless'"},
        {{"--quality", "8"}, "--quality needs a level from 0 to 7"},
        {{"--quality", "-1"}, "--quality needs a level from 0 to 7"},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << "got: " << r.error;
    }
}

TEST(RunReportTest, FrameTimePercentilesUseNearestRank) {
    std::vector<double> ms;
    for (int i = 1; i <= 100; ++i) ms.push_back(i);
    const auto s = app::SummariseFrameTimes(ms);
    EXPECT_DOUBLE_EQ(s.median, 50);
    EXPECT_DOUBLE_EQ(s.p99, 99);
    EXPECT_DOUBLE_EQ(s.max, 100);
    const auto one = app::SummariseFrameTimes({3.0});
    EXPECT_DOUBLE_EQ(one.median, 3.0);
    EXPECT_DOUBLE_EQ(one.p99, 3.0);
    EXPECT_DOUBLE_EQ(app::SummariseFrameTimes({}).max, 0.0);
}

TEST(CommandLineTest, RenderOptions) {
    auto r = ParseCommandLine({"--screenshot", "shot.png", "--fullscreen", "--scene", "Demo",
                               "--input-script", "s.txt", "--autoplay"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.autoPlay);
    EXPECT_FALSE(ParseCommandLine({}).options.autoPlay);
    auto bench = ParseCommandLine({"--bench", "startup"});
    ASSERT_TRUE(bench.ok()) << bench.error;
    EXPECT_EQ(bench.options.bench, "startup");
    EXPECT_TRUE(bench.options.headless);
    EXPECT_TRUE(ParseCommandLine({"--bench", "drive"}).ok());
    auto phone = ParseCommandLine({"--size", "1560x720"});
    ASSERT_TRUE(phone.ok()) << phone.error;
    EXPECT_EQ(phone.options.width, 1560);
    EXPECT_EQ(phone.options.height, 720);
    for (const char* bad : {"1560", "1560x", "x720", "100x720", "1560x5000", "-1560x720", "1560x720x2"})
        EXPECT_FALSE(ParseCommandLine({"--size", bad}).ok()) << bad;
    EXPECT_FALSE(ParseCommandLine({"--bench", "race"}).ok());
    EXPECT_FALSE(ParseCommandLine({"--bench"}).ok());
    EXPECT_EQ(r.options.inputScript, "s.txt");
    EXPECT_EQ(r.options.screenshotPath, "shot.png");
    EXPECT_TRUE(r.options.fullscreen);
    EXPECT_EQ(r.options.scene, "Demo");
    for (const auto& args : std::vector<std::vector<std::string>>{{"--screenshot"},
                                                                  {"--scene", ""},
                                                                  {"--screenshot", ""},
                                                                  {"--input-script"},
                                                                  {"--input-script", ""}})
        EXPECT_FALSE(ParseCommandLine(args).ok()) << args[0];
}

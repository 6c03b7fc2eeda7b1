/*
 * Checks the command-line parser, the frame statistics behind the run report and the lane rebuild.
 * The parser tests hand over argument lists and look at either the filled options or the error
 * text. The statistics tests feed made-up frame times and allocation counts, so the expected ranks
 * and sums can be worked out by hand. The rebuild tests write real files into temporary folders
 * and look at the exit code and at what is on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/cli.h"
#include "app/rebuild_lanes.h"
#include "app/run_report.h"
#include "content/city/CityLayout.h"
#include "content/city/LaneNetwork.h"
#include "platform/assets/resources.h"
#include "support/temp_dir.h"

using app::ParseCommandLine;

TEST(CommandLineTest, AcceptsEveryOption) {
    auto r = ParseCommandLine({"--headless", "--frames", "600", "--seconds", "2.5", "--seed", "42",
                               "--data-dir", "/tmp/x", "--report", "r.json", "--quality", "0"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 600);
    // seconds is dereferenced, unlike frames and seed, so the assertion above has to stop the test
    // when parsing fails.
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
    // Some of these sit just past a limit: 4294967296 is 2^32, one more than 32 unsigned bits can
    // hold, and 10001 and 2001 are one over their maximum. Others are fine values whose companion
    // option is missing or different, such as --crowd-cars 5 without --bench crowd.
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
        {{"--bench", "crowd", "--crowd-cars", "-1"}, "--crowd-cars needs a whole number from 0 to 10000"},
        {{"--bench", "crowd", "--crowd-figures", "10001"},
         "--crowd-figures needs a whole number from 0 to 10000"},
        {{"--bench", "crowd", "--crowd-cars", "2e2"}, "--crowd-cars needs a whole number"},
        {{"--bench", "crowd", "--crowd-figures"}, "option --crowd-figures needs a value"},
        {{"--crowd-cars", "5"}, "--crowd-cars needs --bench crowd"},
        {{"--bench", "drive", "--crowd-figures", "5"}, "--crowd-figures needs --bench crowd"},
        {{"--bench", "traffic", "--traffic-cars", "0"}, "--traffic-cars needs a whole number from 1 to 2000"},
        {{"--bench", "traffic", "--traffic-cars", "2001"},
         "--traffic-cars needs a whole number from 1 to 2000"},
        {{"--bench", "crowd", "--traffic-cars", "30"}, "--traffic-cars needs --bench traffic"},
        {{"--paced"}, "--paced needs --bench"},
        {{"--fares", "3"}, "--fares needs --autopilot"},
        {{"--autopilot", "--fares", "0"}, "--fares needs a whole number from 1 to 1000"},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        // The reason only has to appear somewhere in the error, so wording around it may change
        // without breaking the table.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << "got: " << r.error;
    }
}

// Nearest-rank percentiles, read from the histogram to within its bin's half width (under half a per cent).
TEST(RunReportTest, FrameTimePercentilesUseNearestRank) {
    app::FrameTimeStats stats;
    // Nearest rank over 1 to 100 gives rank 50 for the median and 99 for p99. The allowed errors,
    // 0.2 and 0.396, are smaller than the step of 1 between samples, so a result one rank off
    // fails.
    for (int i = 1; i <= 100; ++i) stats.Add(i);
    const auto s = stats.Summary();
    EXPECT_NEAR(s.median, 50, 50 * 0.004);
    EXPECT_NEAR(s.p99, 99, 99 * 0.004);
    EXPECT_DOUBLE_EQ(s.max, 100);  // the largest is kept exactly
    EXPECT_EQ(stats.count(), 100u);
    app::FrameTimeStats one;
    one.Add(3.0);
    EXPECT_DOUBLE_EQ(one.Summary().median, 3.0);  // never outside what was seen
    EXPECT_DOUBLE_EQ(one.Summary().p99, 3.0);
    EXPECT_DOUBLE_EQ(app::FrameTimeStats().Summary().max, 0.0);
    // Times outside the histogram's span, and ones no clock gives, still count and stay in order.
    app::FrameTimeStats odd;
    for (double ms : {0.0, -1.0, 1e-9, 0.02, 5e4}) odd.Add(ms);
    EXPECT_EQ(odd.count(), 5u);
    EXPECT_DOUBLE_EQ(odd.Summary().max, 5e4);
    // In order these are -1, 0, 1e-9, 0.02 and 50000, so the third, 1e-9, is the median; the bound
    // leaves room for how tiny times are binned.
    EXPECT_LE(odd.Summary().median, 0.02);
    // Clearing has to reset the exactly kept maximum as well as the bins, or the old 50000 would
    // show up here.
    odd.Clear();
    EXPECT_EQ(odd.count(), 0u);
    EXPECT_DOUBLE_EQ(odd.Summary().max, 0.0);
}

// An hour of frames at 60 a second costs what one frame does: the stats are a fixed histogram.
TEST(RunReportTest, FrameTimeStatsDoNotGrowWithFrames) {
    app::FrameTimeStats stats;
    stats.Add(1.0);
    const std::size_t bytes = stats.MemoryBytes();
    EXPECT_LT(bytes, 64u * 1024u);
    for (int i = 0; i < 216000; ++i) stats.Add(1.0 + (i % 1000) * 0.01);  // 1 to 11 ms
    EXPECT_EQ(stats.MemoryBytes(), bytes);
    EXPECT_EQ(stats.count(), 216001u);
    const auto s = stats.Summary();
    // Each of the 1000 values from 1.00 to 10.99 comes up 216 times, and the frame added first
    // makes 217 of 1.00. The median's rank is 108001, which is 217 + 499 * 216 and so the last
    // 5.99; rank 213841 for p99 is likewise the last 10.89.
    EXPECT_NEAR(s.median, 5.99, 5.99 * 0.004);
    EXPECT_NEAR(s.p99, 10.89, 10.89 * 0.004);
    EXPECT_DOUBLE_EQ(s.max, 1.0 + 999 * 0.01);
}

TEST(CommandLineTest, RenderOptions) {
    auto r = ParseCommandLine({"--screenshot", "shot.png", "--fullscreen", "--scene", "Demo",
                               "--input-script", "s.txt", "--autoplay"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.autoPlay);
    EXPECT_FALSE(ParseCommandLine({}).options.autoPlay);
    EXPECT_FALSE(r.options.autopilot);
    // The autopilot drives the autoplay drive.
    auto pilot = ParseCommandLine({"--autopilot"});
    ASSERT_TRUE(pilot.ok()) << pilot.error;
    EXPECT_TRUE(pilot.options.autopilot);
    EXPECT_TRUE(pilot.options.autoPlay);
    auto pilotBench = ParseCommandLine({"--bench", "autopilot"});
    ASSERT_TRUE(pilotBench.ok()) << pilotBench.error;
    EXPECT_EQ(pilotBench.options.bench, "autopilot");
    // --headless was not passed: a benchmark turns it on by itself.
    EXPECT_TRUE(pilotBench.options.headless);
    auto bench = ParseCommandLine({"--bench", "startup"});
    ASSERT_TRUE(bench.ok()) << bench.error;
    EXPECT_EQ(bench.options.bench, "startup");
    EXPECT_TRUE(bench.options.headless);
    EXPECT_TRUE(ParseCommandLine({"--bench", "drive"}).ok());
    // --crowd-cars comes before the --bench crowd it depends on, so that dependency can only be
    // judged once all the arguments are read. Zero cars is a legal crowd, whereas --traffic-cars
    // starts at 1.
    auto crowd =
        ParseCommandLine({"--crowd-cars", "0", "--bench", "crowd", "--crowd-figures", "250", "--paced"});
    ASSERT_TRUE(crowd.ok()) << crowd.error;
    EXPECT_EQ(crowd.options.crowdCars, 0);
    EXPECT_EQ(crowd.options.crowdFigures, 250);
    EXPECT_TRUE(crowd.options.paced);
    EXPECT_EQ(ParseCommandLine({"--bench", "crowd"}).options.crowdCars, 200);
    EXPECT_EQ(ParseCommandLine({"--bench", "crowd"}).options.crowdFigures, 1000);
    EXPECT_FALSE(ParseCommandLine({"--bench", "startup"}).options.paced);
    EXPECT_EQ(ParseCommandLine({"--bench", "traffic"}).options.trafficCars, 30);
    EXPECT_EQ(ParseCommandLine({"--bench", "traffic", "--traffic-cars", "500"}).options.trafficCars, 500);
    EXPECT_EQ(ParseCommandLine({"--autopilot", "--fares", "2"}).options.fares, 2);
    auto phone = ParseCommandLine({"--size", "1560x720"});
    ASSERT_TRUE(phone.ok()) << phone.error;
    EXPECT_EQ(phone.options.width, 1560);
    EXPECT_EQ(phone.options.height, 720);
    // 100x720 and 1560x5000 are well formed but outside the accepted range; the others do not read
    // as two positive numbers joined by one x.
    for (const char* bad : {"1560", "1560x", "x720", "100x720", "1560x5000", "-1560x720", "1560x720x2"})
        EXPECT_FALSE(ParseCommandLine({"--size", bad}).ok()) << bad;
    EXPECT_FALSE(ParseCommandLine({"--bench", "race"}).ok());
    EXPECT_FALSE(ParseCommandLine({"--bench"}).ok());
    EXPECT_EQ(r.options.inputScript, "s.txt");
    EXPECT_EQ(r.options.screenshotPath, "shot.png");
    EXPECT_TRUE(r.options.fullscreen);
    EXPECT_EQ(r.options.scene, "Demo");
    // An empty value is refused just as a missing one is.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--screenshot"},
                                                                  {"--scene", ""},
                                                                  {"--screenshot", ""},
                                                                  {"--input-script"},
                                                                  {"--input-script", ""}})
        EXPECT_FALSE(ParseCommandLine(args).ok()) << args[0];
}

// Loading frames go to their own histogram; allocations count only play frames once play has run for
// the settling frames, and a return to loading starts that wait again.
TEST(RunReportTest, FramePhasesSplitLoadingFromSteadyPlay) {
    app::FramePhases phases;
    constexpr auto settle = app::FramePhases::kSettleFrames;
    // Loading frames carry far more allocations than the rest, so any that leaked into the steady
    // sums would show at once.
    for (int i = 0; i < 3; ++i) phases.Add(100.0, {1000, 1 << 20}, true);
    for (std::uint64_t i = 0; i < settle; ++i) phases.Add(5.0, {50, 5000}, false);
    phases.Add(6.0, {7, 70}, false);
    phases.Add(6.0, {9, 90}, false);
    EXPECT_EQ(phases.loading().count(), 3u);
    EXPECT_DOUBLE_EQ(phases.loading().Summary().max, 100.0);
    // The settling frames do count as play times; they are only left out of the allocation sums,
    // which hold just the last two frames: 7 + 9 calls and 70 + 90 bytes.
    EXPECT_EQ(phases.play().count(), settle + 2);
    EXPECT_DOUBLE_EQ(phases.play().Summary().max, 6.0);
    EXPECT_EQ(phases.steadyFrames(), 2u);
    EXPECT_EQ(phases.steadyAllocs().calls, 16u);
    EXPECT_EQ(phases.steadyAllocs().bytes, 160u);

    // Back to the loader (the way back to the garage): play settles again before it counts.
    phases.Add(100.0, {1000, 1 << 20}, true);
    for (std::uint64_t i = 0; i < settle; ++i) phases.Add(5.0, {50, 5000}, false);
    // The total is kept from before the return to loading, and the fresh settling frames add
    // nothing to it.
    EXPECT_EQ(phases.steadyFrames(), 2u);
    phases.Add(5.0, {1, 10}, false);
    EXPECT_EQ(phases.steadyFrames(), 3u);
    EXPECT_EQ(phases.steadyAllocs().calls, 17u);
}

// --rebuild-lanes is its own run: it writes the network the plan makes, checked, and exits 0.
TEST(CommandLineTest, RebuildLanesWritesTheNetworkThePlanMakes) {
    auto r = ParseCommandLine({"--rebuild-lanes"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.rebuildLanes);
    EXPECT_FALSE(ParseCommandLine({}).options.rebuildLanes);
    EXPECT_NE(app::Usage("taxi").find("--rebuild-lanes"), std::string::npos);

    testsupport::TempDir dir("rebuild-lanes");
    // The City folder does not exist yet, so the rebuild has to create it as well as the file.
    const auto file = dir / "City" / "lanes.json";
    ASSERT_EQ(app::RebuildLanes(file), 0);
    std::ifstream in(file);
    const auto written = content::LaneNetworkFromJson(nlohmann::json::parse(in));
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(written->SameAs(content::BuildLaneNetwork(content::CityLayout::Load())));
}

// A plan whose lanes fall apart (one block, no U-turns: two loops that never meet) writes nothing.
TEST(CommandLineTest, RebuildLanesRefusesANetworkThatFailsItsCheck) {
    testsupport::TempDir assets("rebuild-lanes-assets");
    std::filesystem::create_directories(assets / "City");
    // The unnamed stream closes at the end of this statement, so the plan is on disk before
    // RebuildLanes looks for it.
    std::ofstream(assets / "City" / "city.json")
        << R"({"blocks": [1, 1], "boulevards": [], "square": null, "mosque": null, "garage": null})";
    engine::Resources::SetRoot(assets.path());
    const int rc = app::RebuildLanes();
    // The resource root outlives this test, so it is reset right after the run; otherwise later
    // tests would look in this temporary folder.
    engine::Resources::SetRoot({});
    EXPECT_EQ(rc, 1);
    EXPECT_FALSE(std::filesystem::exists(assets / "City" / "lanes.json"));
}

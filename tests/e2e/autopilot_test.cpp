// The autopilot through the running game, headless, from a new player's data folder: it must take a
// fare to its drop-off and be paid, keeping to the signals, with nothing logged as an error.
#include <nlohmann/json.hpp>

#include <sstream>

#include "support/game_runner.h"

namespace {

using nlohmann::json;

class AutopilotTest : public GameRunTest {};

TEST_F(AutopilotTest, DrivesAFareToItsDropOffAndIsPaid) {
#if defined(__SANITIZE_ADDRESS__)
    // Minutes of driving under the sanitizer would take most of the suite's budget; the sanitizer
    // still sees the autopilot through the shorter drives.
    GTEST_SKIP() << "a long drive, left to the unsanitized suite";
#endif
    const fs::path report = dir / "r.json";
    // The run ends with the first fare paid, or after 150 s without one.
    const RunResult r = Run("--headless --autopilot --fares 1 --seconds 150 --seed 1 --data-dir '" +
                            (dir / "data").string() + "' --report '" + report.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(Slurp(report));
    ASSERT_TRUE(j["autopilot"].is_object()) << j.dump();
    EXPECT_EQ(j["autopilot"]["fares"].get<int>(), 1) << j["autopilot"];
    EXPECT_LE(j["autopilot"]["stuck"].get<int>(), 2) << j["autopilot"];
    EXPECT_GT(j["autopilot"]["distance"].get<double>(), 50.0) << j["autopilot"];
    // A new player starts with 3000 coins; the fares' pay is on top.
    EXPECT_GT(j["coins"].get<int>(), 3000);
    EXPECT_EQ(j["passengers"]["delivered"], j["autopilot"]["fares"]);
    EXPECT_EQ(j["traffic"]["red_runs"], 0) << j["traffic"];
    std::istringstream log(r.err);
    for (std::string line; std::getline(log, line);)
        EXPECT_EQ(line.rfind("[error]", 0), std::string::npos) << line;
}

TEST_F(AutopilotTest, WithoutTheOptionThereIsNoAutopilot) {
    const fs::path report = dir / "r.json";
    const RunResult r = Run("--headless --autoplay --seconds 3 --seed 1 --data-dir '" +
                            (dir / "data").string() + "' --report '" + report.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(Slurp(report));
    EXPECT_TRUE(j["autopilot"].is_null()) << j["autopilot"];
    // Nobody presses anything: the car is where it started.
    EXPECT_NEAR(j["car"]["speed"].get<double>(), 0.0, 1e-3) << j["car"];
}

}  // namespace

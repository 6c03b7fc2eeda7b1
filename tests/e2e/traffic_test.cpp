// A headless drive straight from the city: the streets fill with computer cars up to the quality tier's
// target, the boulevard's signalled intersections run, and a taxi that stays put runs no red light.
#include <nlohmann/json.hpp>

#include "support/game_runner.h"

namespace {

class TrafficRunTest : public GameRunTest {};

// One car may be retired in the very frame of a report and its replacement placed a frame later, so
// the count is read over a few seconds: it reaches the target and stays by it.
TEST_F(TrafficRunTest, AnAutoplayDriveFillsTheTrafficToItsTargetWithEightLitIntersections) {
    std::string script;
    for (int s = 20; s <= 24; ++s)
        script +=
            std::to_string(s) + " report " + (dir / ("r" + std::to_string(s) + ".json")).string() + "\n";
    script += "24.5 quit\n";
    std::ofstream(dir / "script.txt") << script;
    RunResult r = Run("--headless --autoplay --seed 3 --data-dir '" + (dir / "data").string() +
                      "' --input-script '" + (dir / "script.txt").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    int atTarget = 0;
    for (int s = 20; s <= 24; ++s) {
        SCOPED_TRACE(s);
        const fs::path p = dir / ("r" + std::to_string(s) + ".json");
        ASSERT_TRUE(fs::exists(p));
        const nlohmann::json j = nlohmann::json::parse(Slurp(p));
        EXPECT_EQ(j["is_game_started"], true);
        const nlohmann::json& traffic = j["traffic"];
        ASSERT_TRUE(traffic.is_object()) << j.dump();
        const int target = traffic["target"].get<int>();
        EXPECT_GT(target, 0);
        EXPECT_GE(traffic["active"].get<int>(), target - 2);
        EXPECT_LE(traffic["active"].get<int>(), target);
        atTarget += traffic["active"].get<int>() == target;
        EXPECT_EQ(traffic["lights"], 8);
        EXPECT_EQ(traffic["red_runs"], 0);
        EXPECT_EQ(j["log"]["error"], 0);
    }
    EXPECT_GT(atTarget, 0);
}

}  // namespace

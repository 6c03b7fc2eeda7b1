// A headless drive straight from the city: the streets fill with computer cars up to the quality tier's
// target, the boulevard's signalled intersections run, and a taxi that stays put runs no red light.
#include <nlohmann/json.hpp>

#include <algorithm>

#include "support/game_runner.h"

namespace {

class TrafficRunTest : public GameRunTest {};

// Cars that drive off beyond the ring are retired and refilled one spawn attempt per frame, so round a
// waiting taxi the count hovers a few cars under the target: it is read over twenty seconds.
TEST_F(TrafficRunTest, AnAutoplayDriveKeepsTheTrafficNearItsTargetWithEightLitIntersections) {
    std::string script;
    for (int s = 20; s <= 40; s += 5)
        script +=
            std::to_string(s) + " report " + (dir / ("r" + std::to_string(s) + ".json")).string() + "\n";
    script += "40.5 quit\n";
    std::ofstream(dir / "script.txt") << script;
    RunResult r = Run("--headless --autoplay --seed 3 --data-dir '" + (dir / "data").string() +
                      "' --input-script '" + (dir / "script.txt").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    int best = 0, target = 0;
    for (int s = 20; s <= 40; s += 5) {
        SCOPED_TRACE(s);
        const fs::path p = dir / ("r" + std::to_string(s) + ".json");
        ASSERT_TRUE(fs::exists(p));
        const nlohmann::json j = nlohmann::json::parse(Slurp(p));
        EXPECT_EQ(j["is_game_started"], true);
        const nlohmann::json& traffic = j["traffic"];
        ASSERT_TRUE(traffic.is_object()) << j.dump();
        target = traffic["target"].get<int>();
        EXPECT_GT(target, 0);
        const int active = traffic["active"].get<int>();
        EXPECT_GE(4 * active, 3 * target);
        EXPECT_LE(active, target);
        best = std::max(best, active);
        EXPECT_EQ(traffic["lights"], 8);
        EXPECT_EQ(traffic["red_runs"], 0);
        EXPECT_EQ(j["log"]["error"], 0);
    }
    EXPECT_GE(best, target - 2);
}

}  // namespace

// The player car's tuning comes from its asset; data that cannot be right is refused and the car
// still gets a drivable rig.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "content/control/player_car.h"
#include "economy/EconomyTestSupport.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"
#include "vehicle/CarController.h"
#include "vehicle/Fuel.h"

using content::control::PlayerCarTuning;

namespace {

// Loads the player car's tuning from its asset, builds the rig and compares the two, then feeds
// the parser damaged copies of the same asset. FromJson answers bad data by returning nothing,
// while Get still hands back a usable tuning when the asset cannot be found. Both paths must leave
// a message in the log.
class PlayerCarTuningTest : public testsupport::EngineTest {
  protected:
    econtest::StoreScope scope;
};

TEST_F(PlayerCarTuningTest, TheShippedTuningReachesTheRigAndHangsTogether) {
    engine::LogCapture log;
    const PlayerCarTuning t = PlayerCarTuning::Get();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_LE(t.startingFuel, t.maxFuel);
    EXPECT_GT(t.timeToUse, 0.0f);
    EXPECT_LT(t.revSpeed, 95.0f) << "reversing is slower than the slowest car drives forward";

    engine::GameObject* rig = content::control::BuildPlayerCar({0, 0, 0}, 0);
    auto* car = rig->GetComponent<CarController>();
    auto* fuel = rig->GetComponent<Fuel>();
    ASSERT_TRUE(car && fuel);
    // The rig is compared with the loaded tuning rather than with literals, so new values in the
    // asset need no change here.
    EXPECT_EQ(car->revSpeed, t.revSpeed);
    EXPECT_EQ(car->turnSpeed, t.turnSpeed);
    EXPECT_EQ(car->_motorRb->drag(), t.motorDrag);
    EXPECT_EQ(fuel->maxFuel, t.maxFuel);
    EXPECT_EQ(fuel->timeToUse, t.timeToUse);
    EXPECT_EQ(fuel->startingFuel, t.startingFuel);
    EXPECT_TRUE(car->openNitroPage) << "the scene wires the nitro page";
}

TEST_F(PlayerCarTuningTest, BadTuningIsRefusedAndAMissingAssetFallsBackLoudly) {
    nlohmann::json good = *engine::Resources::LoadJson(PlayerCarTuning::kAssetPath);
    // The untouched asset must parse first; otherwise the refusals below could come from something
    // other than the one field altered in each copy.
    ASSERT_TRUE(PlayerCarTuning::FromJson(good));
    struct Case {
        const char* field;
        nlohmann::json value;
    } cases[] = {{"motorDrag", 0},      {"turnSpeed", -85},    {"timeToUse", "long"},
                 {"motorSize", {1, 2}}, {"startingFuel", 500}, {"sillHeight", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        nlohmann::json bad = good;
        bad[c.field] = c.value;
        engine::LogCapture log;
        EXPECT_FALSE(PlayerCarTuning::FromJson(bad));
        EXPECT_GT(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
    }
    nlohmann::json missing = good;
    missing.erase("maxFuel");
    engine::LogCapture missingLog;
    EXPECT_FALSE(PlayerCarTuning::FromJson(missing));
    EXPECT_TRUE(missingLog.ContainsSubstring("\"maxFuel\" missing"));

    // The process id makes a root that should not exist on the machine. The cache is cleared
    // because the asset was already loaded above and could otherwise be served from memory.
    engine::Resources::SetRoot("/nonexistent-taxi-assets-" + std::to_string(getpid()));
    engine::Resources::ClearCache();
    engine::LogCapture log;
    const PlayerCarTuning fallback = PlayerCarTuning::Get();
    EXPECT_TRUE(log.ContainsSubstring("built-in tuning"));
    EXPECT_GT(fallback.motorDrag, 0.0f);
    EXPECT_GT(fallback.maxFuel, 0.0f);
}

}  // namespace

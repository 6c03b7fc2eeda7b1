// A player's saved progress as a later version of the game finds it, played through the built game.
#include <nlohmann/json.hpp>

#include "platform/store/settings_store.h"
#include "support/game_runner.h"

namespace {

class SavedProgressTest : public GameRunTest {
  protected:
    fs::path data() const { return dir / "data"; }
};

// The current car's model is one this catalogue does not have (renamed in a later version): the
// drive starts in the player's other car, and the unknown car stays stored as it was.
TEST_F(SavedProgressTest, ACurrentCarOfAnUnknownModelStillDrives) {
    const std::string dyane = "Dyane_00000000000000000000000000000001";
    const std::string odd = "Tractor_00000000000000000000000000000002";
    {
        auto store = engine::SettingsStore::Open(data());
        ASSERT_FALSE(store->IsInMemory());
        store->SetInt("Coin", 12345);
        store->SetString("PlayerCars_AllKeys", dyane + ";" + odd);
        store->SetString("PlayerCar_" + dyane, "Dyane");
        store->SetString("PlayerCar_" + odd, "Tractor");
        store->SetString("PlayerCar_Current", odd);
        store->SetFloat("Car_" + odd + "_Oil", 0.5f);
    }
    const fs::path report = dir / "auto.json";
    RunResult r = Run("--headless --autoplay --seconds 4 --data-dir '" + data().string() + "' --report '" +
                      report.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(Slurp(report));
    EXPECT_EQ(j["is_game_started"], true);
    ASSERT_TRUE(j["car"].is_object()) << "no car was built: " << r.err;
    EXPECT_EQ(j["car"]["id"], dyane);
    EXPECT_EQ(j["coins"], 12345);
    EXPECT_EQ(j["log"]["error"], 0) << r.err;

    auto store = engine::SettingsStore::Open(data());
    EXPECT_EQ(store->GetString("PlayerCars_AllKeys", ""), dyane + ";" + odd);
    EXPECT_EQ(store->GetString("PlayerCar_" + odd, ""), "Tractor");
    EXPECT_EQ(store->GetFloat("Car_" + odd + "_Oil", 0), 0.5f);
    EXPECT_EQ(store->GetString("PlayerCar_Current", ""), dyane);
}

}  // namespace

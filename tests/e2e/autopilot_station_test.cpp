// The autopilot with a low tank, headless: it makes for the nearest gas station, turns in over the
// entry driveway, holds the first pump until the tank is full, drives out and takes fares again.
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "platform/store/settings_store.h"
#include "support/game_runner.h"

namespace {

using nlohmann::json;

constexpr const char* kCar = "Dyane_00000000000000000000000000000001";

class AutopilotStationTest : public GameRunTest {};

TEST_F(AutopilotStationTest, ALowTankIsFilledAtTheNearestStation) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a long drive, left to the unsanitized suite";
#endif
    {
        auto store = engine::SettingsStore::Open(dir / "data");
        store->SetInt("Coin", 3000);
        store->SetString("PlayerCars_AllKeys", kCar);
        store->SetString(std::string("PlayerCar_") + kCar, "Dyane");
        store->SetString("PlayerCar_Current", kCar);
        for (const char* t : {"Tutorial-Passenger", "Tutorial-Gas", "Tutorial-Repair"}) store->SetInt(t, 1);
        store->SetFloat(std::string("Car_") + kCar + "_Gas", 0.12f);
        ASSERT_TRUE(store->Commit());
    }
    // A pump ten times the shipped one's rate, so the fill takes seconds, not a minute and a half.
    const fs::path assets = dir / "assets";
    fs::copy(TAXI_TEST_ASSET_DIR, assets, fs::copy_options::recursive);
    json tuning = json::parse(Slurp(assets / "Tuning" / "Stations.json"));
    tuning["pumpRate"] = 10;
    std::ofstream(assets / "Tuning" / "Stations.json") << tuning.dump(2);

    const fs::path report = dir / "r.json";
    const RunResult r = Run("--headless --autopilot --seconds 100 --seed 4 --data-dir '" +
                                (dir / "data").string() + "' --report '" + report.string() + "'",
                            "TAXI_ASSET_DIR='" + assets.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(Slurp(report));
    ASSERT_TRUE(j["autopilot"].is_object()) << j.dump();
    EXPECT_EQ(j["autopilot"]["refuels"], 1) << j["autopilot"];
    EXPECT_GT(j["stations"]["tank"].get<double>(), 90.0) << j["stations"];
    EXPECT_FALSE(j["stations"]["pump_page_open"].get<bool>()) << j["stations"];
    EXPECT_EQ(j["traffic"]["red_runs"], 0) << j["traffic"];
    std::istringstream log(r.err);
    for (std::string line; std::getline(log, line);) {
        EXPECT_EQ(line.rfind("[error]", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("gave up the visit"), std::string::npos) << line;
    }
}

}  // namespace

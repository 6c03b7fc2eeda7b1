// The stations in a whole headless drive: the car is put at a gas station's driveway and driven in,
// a pump is held through the hit test until the coins run out; a worn, dented car is driven into a
// repair bay and comes out new, and stays new in the next drive.
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

#include "platform/store/settings_store.h"
#include "support/game_runner.h"

namespace {

constexpr const char* kCar = "Dyane_00000000000000000000000000000001";
constexpr const char* kAcc = "GameplayCanvas/Controls/AccButton";
constexpr const char* kPage = "GasStationCanvas/GasStationPage/Card";

class StationsTest : public GameRunTest {
  protected:
    fs::path data() const { return dir / "data"; }

    // One Dyane, the tutorials seen, and the rest as each test needs.
    void Profile(int coins, const std::map<std::string, float>& floats,
                 const std::map<std::string, int>& ints = {}) {
        auto store = engine::SettingsStore::Open(data());
        store->SetInt("Coin", coins);
        store->SetString("PlayerCars_AllKeys", kCar);
        store->SetString(std::string("PlayerCar_") + kCar, "Dyane");
        store->SetString("PlayerCar_Current", kCar);
        for (const char* t : {"Tutorial-Passenger", "Tutorial-Gas", "Tutorial-Repair"}) store->SetInt(t, 1);
        for (const auto& [k, v] : floats) store->SetFloat(k, v);
        for (const auto& [k, v] : ints) store->SetInt(k, v);
        ASSERT_TRUE(store->Commit());
    }
    static std::string Key(const char* what) { return std::string("Car_") + kCar + "_" + what; }

    // A drive straight from the city's start (no menu), the script's reports at the given seconds.
    std::map<double, nlohmann::json> Drive(const std::string& actions, std::vector<double> at, double end) {
        std::multimap<double, std::string> lines;
        std::istringstream in(actions);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.emplace(std::stod(line), line);
        for (double t : at)
            lines.emplace(
                t, std::to_string(t) + " report " + (dir / ("r" + std::to_string(t) + ".json")).string());
        lines.emplace(end, std::to_string(end) + " quit");
        std::string script;
        for (const auto& [t, line] : lines) script += line + "\n";
        std::ofstream(dir / "script.txt") << script;
        const fs::path final = dir / "final.json";
        RunResult r =
            Run("--headless --autoplay --seed 4 --data-dir '" + data().string() + "' --input-script '" +
                (dir / "script.txt").string() + "' --report '" + final.string() + "'");
        EXPECT_EQ(r.status, 0) << r.err;
        std::map<double, nlohmann::json> reports;
        for (double t : at) {
            const fs::path p = dir / ("r" + std::to_string(t) + ".json");
            if (fs::exists(p)) reports[t] = nlohmann::json::parse(Slurp(p));
        }
        if (fs::exists(final)) {
            EXPECT_EQ(nlohmann::json::parse(Slurp(final))["log"]["error"], 0) << r.err;
        }
        return reports;
    }
    static const nlohmann::json& St(const nlohmann::json& j) { return j["stations"]; }
    static glm::vec3 Pos(const nlohmann::json& j) {
        const auto& p = j["car"]["position"];
        return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    }
};

}  // namespace

// Ten coins and ten litres: the first pump (2.5 a litre, 2 taken) gives four litres, the fifth is
// refused with the coin shop opening over the page, two coins are left, and the page closes after it.
TEST_F(StationsTest, DrivingIntoAGasStationOpensThePumpPageAndAPumpHeldDownBuysLitresUntilTheCoinsRunOut) {
    Profile(10, {{Key("Gas"), 0.0f}});
    std::string s = "8 place gas_station\n8.2 down " + std::string(kAcc) + "\n10.2 up " + kAcc + "\n";
    s += std::string("11 down ") + kPage + "/Pumps/PumpLow\n";
    s += std::string("17 up ") + kPage + "/Pumps/PumpLow\n";
    // Both close buttons must be there to press and on top: the shop's over the page, then the page's.
    s += "17.5 click CurrencyShopCanvas/CurrencyShop/Frame/CloseButton\n";
    s += std::string("18 click ") + kPage + "/CloseButton\n";
    auto r = Drive(s, {8.1, 10.9, 12.6, 16.8, 19.0}, 19.5);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_FALSE(St(r[8.1])["pump_page_open"]);
    const float start = St(r[8.1])["tank"].get<float>();
    EXPECT_NEAR(start, 10.0f, 0.1f) << "an empty saved tank starts with the least a drive gets";
    EXPECT_TRUE(St(r[10.9])["pump_page_open"]) << "driving in opened the page";
    EXPECT_EQ(r[10.9]["coins"], 10);
    // The finger is down: a litre at once, then one a second, 2 coins each.
    EXPECT_TRUE(St(r[12.6])["pumping"]);
    EXPECT_FLOAT_EQ(St(r[12.6])["litres"].get<float>(), 2.0f);
    EXPECT_EQ(r[12.6]["coins"], 6);
    const nlohmann::json& out = r[16.8];
    EXPECT_FALSE(St(out)["pumping"]) << "stopped by the refusal with the finger still down";
    EXPECT_FLOAT_EQ(St(out)["litres"].get<float>(), 4.0f);
    EXPECT_FLOAT_EQ(St(out)["cost"].get<float>(), 10.0f);
    EXPECT_EQ(out["coins"], 2);
    EXPECT_NEAR(St(out)["tank"].get<float>(), St(r[10.9])["tank"].get<float>() + 4.0f, 0.05f);
    EXPECT_FALSE(St(r[19.0])["pump_page_open"]);
    EXPECT_EQ(r[19.0]["coins"], 2);
}

// Worn tyres and oil, a dented body and both bumpers knocked off: driven into the bay the car is
// charged 240, held with the door shut for the repair time, put at the exit facing the street, new
// and whole; the next drive starts with it so.
TEST_F(StationsTest, ACarStoppedInTheRepairBayIsChargedHeldAndComesOutNewWithItsBumpersBack) {
    Profile(1000, {{Key("Tire"), 0.5f}, {Key("Oil"), 0.2f}, {Key("Body"), 0.7f}},
            {{Key("Part_Bumper_Front_Dropped"), 1}, {Key("Part_Bumper_Rear_Dropped"), 1}});
    std::string s = "8 place repair_bay\n8.2 down " + std::string(kAcc) + "\n9.2 up " + kAcc + "\n";
    std::vector<double> at;
    for (int i = 0; i < 16; ++i) at.push_back(8.1 + 0.5 * i);
    auto r = Drive(s, at, 16.5);
    ASSERT_EQ(r.size(), at.size());
    EXPECT_EQ(St(r[8.1])["missing_parts"], 2);
    EXPECT_EQ(r[8.1]["coins"], 1000);
    std::size_t began = 0;
    while (began < at.size() && !St(r[at[began]])["repairing"].get<bool>()) ++began;
    ASSERT_LT(began + 7, at.size()) << "no repair began in time";
    const nlohmann::json& held = r[at[began]];
    EXPECT_EQ(held["coins"], 760);
    EXPECT_TRUE(St(held)["car_held"]);
    const glm::vec3 bay = Pos(held);
    // Held in the bay until a second before the end, then out at the exit, still held, then let go.
    const nlohmann::json& mid = r[at[began + 2]];
    EXPECT_TRUE(St(mid)["car_held"]);
    EXPECT_LT(glm::distance(Pos(mid), bay), 0.3f);
    const nlohmann::json& done = r[at[began + 7]];
    EXPECT_FALSE(St(done)["repairing"]);
    EXPECT_FALSE(St(done)["car_held"]);
    // Caught at the bay's edge; the exit is 12 m south of its middle, in front of the door.
    EXPECT_LT(Pos(done).z, bay.z - 8.0f) << "put at the exit";
    EXPECT_NEAR(done["car"]["heading"].get<float>(), 180.0f, 1.0f) << "facing the street";
    for (const char* w : {"wire", "tire", "oil", "brake", "body"})
        EXPECT_NEAR(done["car"]["wear"][w].get<float>(), 1.0f, 1e-3f) << w;
    EXPECT_EQ(St(done)["missing_parts"], 0);
    EXPECT_EQ(done["coins"], 760) << "one repair only";

    auto next = Drive("", {8.1}, 8.5);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(St(next[8.1])["missing_parts"], 0);
    EXPECT_NEAR(next[8.1]["car"]["wear"]["tire"].get<float>(), 1.0f, 1e-3f);
    EXPECT_EQ(next[8.1]["coins"], 760);
}

// A player with savings goes through the store console's tabs from the main menu, buys and chooses a
// driver, buys a track and a horn and chooses the horn, then drives and sounds it: every tap goes
// through the event system's hit test, as a finger's would.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/store/settings_store.h"
#include "support/game_runner.h"

namespace {

class StoresRunTest : public GameRunTest {
  protected:
    double t = 4.0;  // the loader hands over to the city within a second or two
    std::string script;
    std::vector<fs::path> reports;

    void Line(double gap, const std::string& action) {
        t += gap;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%.2f ", t);
        script += stamp + action + "\n";
    }
    void Tap(const std::string& path, double gap = 0.6) { Line(gap, "click " + path); }
    // A report now; its number is its index in `reports`.
    std::size_t Report() {
        reports.push_back(dir / ("report" + std::to_string(reports.size()) + ".json"));
        Line(0.1, "report " + reports.back().string());
        return reports.size() - 1;
    }
    nlohmann::json Read(std::size_t i) {
        if (!fs::exists(reports[i])) return nullptr;
        return nlohmann::json::parse(Slurp(reports[i]));
    }
};

TEST_F(StoresRunTest, BuyAndChooseADriverATrackAndAHornThenHonk) {
    const fs::path data = dir / "data";
    {
        auto store = engine::SettingsStore::Open(data);
        store->SetInt("Coin", 20000);
    }
    const std::string driver = "MenuCanvas/StoreDriver/Card/";
    const std::string music = "MenuCanvas/StoreMusics/MusicCard/";
    const std::string horn = "MenuCanvas/StoreMusics/HornCard/";

    Tap("MenuCanvas/Splash/StartButton", 0.0);
    Tap("MenuCanvas/Main/ShopButton");
    Tap("MenuCanvas/StoreConsole/DriverTab");
    Tap(driver + "RightButton");
    Tap(driver + "BuyButton");
    const std::size_t bought = Report();
    Tap(driver + "BuyButton");
    const std::size_t chosen = Report();

    Tap("MenuCanvas/StoreConsole/MusicTab");
    Tap(music + "RightButton");
    Tap(music + "RightButton");
    Tap(music + "BuyButton");
    Tap(horn + "RightButton");
    Tap(horn + "BuyButton");
    const std::size_t hornBought = Report();
    Tap(horn + "BuyButton");
    const std::size_t hornChosen = Report();

    Tap("MenuCanvas/StoreConsole/BackButton");
    Tap("MenuCanvas/Main/PlayButton");
    Tap("TutorialCanvas/PassengerTutorial/Card/CloseButton", 4.0);
    Line(1.0, "down GameplayCanvas/Controls/HornButton");
    Line(0.3, "report " + (dir / "honk.json").string());
    Line(0.3, "up GameplayCanvas/Controls/HornButton");
    const std::size_t after = Report();
    Line(0.5, "quit");

    const fs::path file = dir / "script.txt";
    std::ofstream(file) << script;
    RunResult r =
        Run("--headless --seed 5 --data-dir '" + data.string() + "' --input-script '" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;

    // Bought, not yet chosen; chosen on the second press.
    nlohmann::json j = Read(bought);
    ASSERT_TRUE(j.is_object()) << r.err;
    EXPECT_EQ(j["menu_state"], "Store_Driver");
    EXPECT_EQ(j["coins"], 14000);
    EXPECT_EQ(j["stores"]["drivers_owned"], nlohmann::json({"Reza", "Akbar"}));
    EXPECT_EQ(j["stores"]["driver"], 0);
    EXPECT_EQ(Read(chosen)["stores"]["driver"], 1);

    // The third track joins the playlist; the second horn is bought, then chosen.
    j = Read(hornBought);
    ASSERT_TRUE(j.is_object()) << r.err;
    EXPECT_EQ(j["menu_state"], "Store_Musics");
    EXPECT_EQ(j["coins"], 14000 - 2500 - 1500);
    EXPECT_EQ(j["stores"]["playlist"], nlohmann::json({"Radio Tehran", "Lalehzar Nights", "Shemiran Road"}));
    EXPECT_EQ(j["stores"]["horn"], "Classic");
    EXPECT_EQ(Read(hornChosen)["stores"]["horn"], "Double Tone");

    // The drive's horn button plays the chosen horn while held.
    ASSERT_TRUE(fs::exists(dir / "honk.json")) << r.err;
    j = nlohmann::json::parse(Slurp(dir / "honk.json"));
    EXPECT_EQ(j["is_game_started"], true);
    EXPECT_EQ(j["stores"]["horn_button"], nlohmann::json({{"clip", "horn/double"}, {"playing", true}}));
    EXPECT_EQ(Read(after)["stores"]["horn_button"]["playing"], false);

    // All of it is kept.
    auto store = engine::SettingsStore::Open(data);
    EXPECT_EQ(store->GetInt("CurrentDriver", -1), 1);
    EXPECT_EQ(store->GetString("CurrentHorn", ""), "Double Tone");
    EXPECT_EQ(store->GetInt("Coin", -1), 10000);
}

}  // namespace

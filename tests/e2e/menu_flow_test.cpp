// The game from a player's first launch: the loader, the garage menu over the city, Play, the pause
// page and the way back to the menu, driven headless through scripted taps.
#include <nlohmann/json.hpp>

#include "platform/store/settings_store.h"
#include "support/game_runner.h"

namespace {

class MenuFlowTest : public GameRunTest {
  protected:
    fs::path data() const { return dir / "data"; }

    nlohmann::json RunScript(const std::string& script) {
        const fs::path path = dir / "script.txt";
        std::ofstream(path) << script;
        const fs::path report = dir / "report.json";
        fs::remove(report);
        RunResult r = Run("--headless --seed 5 --data-dir '" + data().string() + "' --input-script '" +
                          path.string() + "' --report '" + report.string() + "'");
        EXPECT_EQ(r.status, 0) << r.err;
        if (!fs::exists(report)) return nlohmann::json::object();
        return nlohmann::json::parse(Slurp(report));
    }

    // What the run left in the store, read the way the game reads it.
    std::unique_ptr<engine::SettingsStore> Store() const { return engine::SettingsStore::Open(data()); }
};

// The loader hands over to the city within a second or two of game time; taps wait well past that.
constexpr const char* kToMenu = "4 click MenuCanvas/Splash/StartButton\n";
// Play, then the first drive's passenger tutorial, whose close button shows after three seconds.
constexpr const char* kToDrive =
    "5 click MenuCanvas/Main/PlayButton\n"
    "9 click TutorialCanvas/PassengerTutorial/Card/CloseButton\n";

TEST_F(MenuFlowTest, FirstStartShowsTheMenuWithTheStartingWalletAndOneCar) {
    nlohmann::json j = RunScript("5 quit\n");
    EXPECT_EQ(j["scene"], "Control");
    EXPECT_EQ(j["menu_state"], "Splash");
    EXPECT_EQ(j["is_game_started"], false);
    EXPECT_EQ(j["coins"], 3000);
    EXPECT_EQ(j["gems"], 6);
    EXPECT_EQ(j["log"]["error"], 0);

    auto store = Store();
    EXPECT_EQ(store->GetInt("PlayCounter", -1), 1);
    const std::string keys = store->GetString("PlayerCars_AllKeys", "");
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.find(';'), std::string::npos) << keys;  // exactly one car
    EXPECT_EQ(store->GetString("PlayerCar_" + keys, ""), "Peykan");
    EXPECT_EQ(store->GetString("PlayerCar_Current", ""), keys);
}

// --autoplay skips the menu: the drive starts a second after the city is up, with no menu made.
TEST_F(MenuFlowTest, AutoPlayStartsADriveWithoutTheMenu) {
    const fs::path report = dir / "auto.json";
    RunResult r = Run("--headless --autoplay --seconds 4 --data-dir '" + data().string() + "' --report '" +
                      report.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(Slurp(report));
    EXPECT_EQ(j["scene"], "Control");
    EXPECT_EQ(j["is_game_started"], true);
    EXPECT_TRUE(j["menu_state"].is_null());
    EXPECT_EQ(j["log"]["error"], 0);
}

TEST_F(MenuFlowTest, PlayThenPauseFreezesTheDrive) {
    nlohmann::json j = RunScript(std::string(kToMenu) + kToDrive +
                                 "10 click GameplayCanvas/PauseButton\n"
                                 "12 quit\n");
    EXPECT_EQ(j["is_game_started"], true);
    EXPECT_TRUE(j["menu_state"].is_null()) << j["menu_state"];  // the menu is gone once a drive runs
    EXPECT_NEAR(j["time_scale"].get<double>(), 0.0, 1e-6);
}

TEST_F(MenuFlowTest, ContinueEasesTimeBackAndTheDriveGoesOn) {
    nlohmann::json j = RunScript(std::string(kToMenu) + kToDrive +
                                 "10 click GameplayCanvas/PauseButton\n"
                                 "12 click GameplayCanvas/PausePage/Panel/ContinueButton\n"
                                 "14 quit\n");
    EXPECT_EQ(j["is_game_started"], true);
    EXPECT_NEAR(j["time_scale"].get<double>(), 1.0, 1e-6);
}

TEST_F(MenuFlowTest, PauseContinueAndBackToTheMenuReloadsTheLoader) {
    nlohmann::json j = RunScript(std::string(kToMenu) + kToDrive +
                                 "10 click GameplayCanvas/PauseButton\n"
                                 "12 click GameplayCanvas/PausePage/Panel/ContinueButton\n"
                                 "14 click GameplayCanvas/PauseButton\n"
                                 "16 click GameplayCanvas/PausePage/Panel/MenuButton\n"
                                 "22 quit\n");
    EXPECT_EQ(j["scene"], "Control");
    EXPECT_EQ(j["menu_state"], "Splash");
    EXPECT_EQ(j["is_game_started"], false);
    EXPECT_NEAR(j["time_scale"].get<double>(), 1.0, 1e-6);
    EXPECT_EQ(j["log"]["error"], 0);
    EXPECT_EQ(Store()->GetInt("PlayCounter", -1), 2);  // the loader ran again
}

// One camera draws the world at a time: the garage's in the menu, the follow camera's in a drive
// (the garage camera under it would draw the city a second time, only to be painted over), and the
// garage's again once the drive has gone back to the menu.
TEST_F(MenuFlowTest, ADriveDrawsOneWorldCameraAndTheGarageGetsItsOwnBack) {
    const fs::path menu = dir / "menu.json", drive = dir / "drive.json";
    nlohmann::json j = RunScript(std::string(kToMenu) + "4.5 report " + menu.string() + "\n" + kToDrive +
                                 "12 report " + drive.string() +
                                 "\n"
                                 "14 click GameplayCanvas/PauseButton\n"
                                 "16 click GameplayCanvas/PausePage/Panel/MenuButton\n"
                                 "22 quit\n");
    ASSERT_TRUE(fs::exists(menu) && fs::exists(drive));
    const nlohmann::json m = nlohmann::json::parse(Slurp(menu)), d = nlohmann::json::parse(Slurp(drive));
    EXPECT_EQ(m["menu_state"], "Main");
    EXPECT_EQ(m["render"]["cameras"], 1);
    EXPECT_EQ(d["is_game_started"], true);
    EXPECT_EQ(d["camera"]["name"], "FollowCamera");
    EXPECT_EQ(d["render"]["cameras"], 1);
    EXPECT_EQ(j["menu_state"], "Splash");
    EXPECT_EQ(j["render"]["cameras"], 1);
    EXPECT_GT(j["render"]["draw_calls"].get<int>(), 0);
}

}  // namespace

// The settings page and the radio as a player meets them, through taps and drags on the screen of
// the real game, headless: what is set is still there when the game is started again.
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/store/settings_store.h"
#include "support/game_runner.h"

namespace {

class SettingsRadioTest : public GameRunTest {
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
    nlohmann::json Read(const fs::path& p) const {
        return fs::exists(p) ? nlohmann::json::parse(Slurp(p)) : nlohmann::json::object();
    }
};

constexpr const char* kToSettings =
    "4 click MenuCanvas/Splash/StartButton\n"
    "5 click MenuCanvas/Main/SettingsButton\n";

// The music bar runs from x 240 to 780 at y 440 on the 1280 x 720 screen and fills from the right:
// a finger put down near its right end and drawn to x 400 leaves it at (780 - 400) / 540.
constexpr float kDraggedMusic = (780.0f - 400.0f) / 540.0f;

TEST_F(SettingsRadioTest, AVolumeDraggedAndATierPickedAreKeptForTheNextStart) {
    const fs::path shown = dir / "shown.json";
    nlohmann::json j = RunScript(std::string(kToSettings) + "5.5 report " + shown.string() +
                                 "\n"
                                 "6 touch_down 700 440\n"
                                 "6.2 touch_move 550 440\n"
                                 "6.4 touch_move 400 440\n"
                                 "6.6 touch_up 400 440\n"
                                 "7 click MenuCanvas/Settings/Card/Quality/LowButton\n"
                                 "14 quit\n");
    const nlohmann::json s = Read(shown);
    ASSERT_TRUE(s["settings"].is_object()) << s.dump();
    EXPECT_EQ(s["settings"]["shown"], true);
    // A fresh install: full volumes, High the tier in force.
    EXPECT_FLOAT_EQ(s["settings"]["music"].get<float>(), 1.0f);
    EXPECT_EQ(s["settings"]["disabled_tiers"], nlohmann::json::array({2}));
    // Picking a tier reloads the game: it is back at its splash screen.
    EXPECT_EQ(j["menu_state"], "Splash");
    EXPECT_EQ(j["log"]["error"], 0);
    {
        auto store = engine::SettingsStore::Open(data());
        EXPECT_NEAR(store->GetFloat("AudioVolume_Musics", -1.0f), kDraggedMusic, 0.01f);
        EXPECT_FLOAT_EQ(store->GetFloat("AudioVolume_Sfxs", -1.0f), 1.0f);
        EXPECT_EQ(store->GetInt("Quality", -1), 0);
    }

    // A new process over the same data: the page shows what was set. Then out through the credits
    // and the page's close button, and nothing of them is left in the way of Play.
    const fs::path again = dir / "again.json", closed = dir / "closed.json";
    j = RunScript(std::string(kToSettings) + "6 report " + again.string() +
                  "\n"
                  "6.5 click MenuCanvas/Settings/Card/CreditsButton\n"
                  "8 click MenuCanvas/Settings/Credits/Card/CloseButton\n"
                  "8.5 click MenuCanvas/Settings/Card/CloseButton\n"
                  "9 report " +
                  closed.string() +
                  "\n"
                  "9.5 click MenuCanvas/Main/PlayButton\n"
                  "11 quit\n");
    EXPECT_EQ(Read(closed)["settings"]["shown"], false);
    EXPECT_EQ(j["is_game_started"], true);
    const nlohmann::json a = Read(again);
    ASSERT_TRUE(a["settings"].is_object()) << a.dump();
    EXPECT_EQ(a["settings"]["shown"], true);
    EXPECT_NEAR(a["settings"]["music"].get<float>(), kDraggedMusic, 0.01f);
    EXPECT_FLOAT_EQ(a["settings"]["dialogue"].get<float>(), 1.0f);
    EXPECT_EQ(a["settings"]["disabled_tiers"], nlohmann::json::array({0}));
}

TEST_F(SettingsRadioTest, TheRadioPlaysInADriveAndThePausePagesButtonMovesToAnother) {
    const fs::path menu = dir / "menu.json", drive = dir / "drive.json";
    nlohmann::json j = RunScript(
        "4 click MenuCanvas/Splash/StartButton\n"
        "4.5 report " +
        menu.string() +
        "\n"
        "5 click MenuCanvas/Main/PlayButton\n"
        "9 click TutorialCanvas/PassengerTutorial/Card/CloseButton\n"
        "11 report " +
        drive.string() +
        "\n"
        "12 click GameplayCanvas/PauseButton\n"
        "13 click GameplayCanvas/PausePage/Panel/MusicButton\n"
        "14 quit\n");
    const std::set<std::string> free = {"Radio Tehran", "Lalehzar Nights"};  // the two free tracks
    const nlohmann::json m = Read(menu), d = Read(drive);
    ASSERT_TRUE(m["radio"].is_object()) << m.dump();
    EXPECT_EQ(m["radio"]["active"], false);
    EXPECT_EQ(m["radio"]["track"], "");
    ASSERT_TRUE(d["radio"].is_object()) << d.dump();
    EXPECT_EQ(d["radio"]["active"], true);
    const std::string first = d["radio"]["track"];
    EXPECT_TRUE(free.count(first)) << first;
    const std::string next = j["radio"]["track"];
    EXPECT_TRUE(free.count(next)) << next;
    EXPECT_NE(next, first);
    EXPECT_EQ(j["log"]["error"], 0);
}

}  // namespace

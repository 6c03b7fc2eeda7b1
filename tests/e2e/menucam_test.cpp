// The menu camera and the billboards on the built game, headless: walking the menu's states moves the
// camera to each state's view, and in a drive a tap on a poster asks for its link.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "support/game_runner.h"

namespace {

std::string Stamp(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s);
    return buf;
}

class MenuCamRunTest : public GameRunTest {
  protected:
    std::string script;
    double t = 4.0;
    int reports = 0;
    int runs = 0;

    void Line(double gap, const std::string& action) {
        t += gap;
        script += Stamp(t) + " " + action + "\n";
    }
    // A report once the glide (1.5 s) has settled; returns its file.
    fs::path Settle() {
        const fs::path file = dir / ("report" + std::to_string(reports++) + ".json");
        Line(1.8, "report " + file.string());
        return file;
    }
    RunResult RunScript(const std::string& env = "") {
        script += Stamp(t + 0.5) + " quit\n";
        const fs::path path = dir / "script.txt";
        std::ofstream(path) << script;
        // A fresh profile each run: every run is a first drive, with its tutorial.
        const fs::path data = dir / ("data" + std::to_string(runs++));
        return Run(
            "--headless --seed 5 --data-dir '" + data.string() + "' --input-script '" + path.string() + "'",
            "TAXI_LOG_QUIET=0 " + env);
    }
    static nlohmann::json Read(const fs::path& p) {
        if (!fs::exists(p)) return nullptr;
        return nlohmann::json::parse(Slurp(p));
    }
};

TEST_F(MenuCamRunTest, EveryMenuStateGlidesToItsOwnView) {
    const fs::path splash = dir / "splash.json";
    script += "3.80 report " + splash.string() + "\n";
    struct Step {
        std::vector<std::string> taps;
        const char* state;
        const char* view;
        fs::path report;
    };
    std::vector<Step> steps = {
        {{"click MenuCanvas/Splash/StartButton"}, "Main", "MainView", {}},
        {{"click MenuCanvas/Main/SelectCarButton"}, "CarSelect", "CarSelectView", {}},
        {{"click MenuCanvas/SelectCar/CustomizeButton"}, "CarSelect_Customize", "CustomizeView", {}},
        {{"click MenuCanvas/CustomizeCar/BodyColorButton"},
         "CarSelect_Customize_BodyColor",
         "BodyColorView",
         {}},
        {{"click MenuCanvas/BodyColor/BackButton", "click MenuCanvas/CustomizeCar/WindowColorButton"},
         "CarSelect_Customize_WindowColor",
         "WindowColorView",
         {}},
        {{"click MenuCanvas/WindowColor/BackButton", "click MenuCanvas/CustomizeCar/BackButton",
          "click MenuCanvas/SelectCar/BackButton", "click MenuCanvas/Main/ShopButton"},
         "Store_Car",
         "StoreCarView",
         {}},
        {{"click MenuCanvas/StoreConsole/DriverTab"}, "Store_Driver", "StoreDriverView", {}},
        {{"click MenuCanvas/StoreConsole/ItemsTab"}, "Store_SpecialItem", "StoreSpecialItemView", {}},
        {{"click MenuCanvas/StoreConsole/MusicTab"}, "Store_Musics", "StoreMusicsView", {}},
        {{"click MenuCanvas/StoreConsole/BackButton"}, "Main", "MainView", {}},
    };
    for (Step& s : steps) {
        for (const std::string& tap : s.taps) Line(0.6, tap);
        s.report = Settle();
    }
    const RunResult r = RunScript();
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json first = Read(splash);
    ASSERT_TRUE(first.is_object()) << "no report on the splash";
    EXPECT_EQ(first["menu_camera"]["view"], "SplashView");
    std::vector<std::vector<double>> seen;
    for (const Step& s : steps) {
        const nlohmann::json j = Read(s.report);
        ASSERT_TRUE(j.is_object()) << s.view << ": the run stopped before it";
        EXPECT_EQ(j["menu_state"], s.state);
        EXPECT_EQ(j["menu_camera"]["view"], s.view) << s.state;
        EXPECT_EQ(j["menu_camera"]["gliding"], false) << s.state;
        seen.push_back(j["menu_camera"]["position"].get<std::vector<double>>());
    }
    // The views stand apart: the camera really went somewhere else for each, but the paint page
    // keeps the choice screen's side view.
    const std::size_t last = steps.size() - 1;
    for (std::size_t a = 0; a < last; ++a)
        for (std::size_t b = a + 1; b < last; ++b) {
            if (a == 2 && b == 3) continue;
            double d2 = 0;
            for (int k = 0; k < 3; ++k) d2 += (seen[a][k] - seen[b][k]) * (seen[a][k] - seen[b][k]);
            EXPECT_GT(d2, 0.25) << steps[a].view << " and " << steps[b].view;
        }
    EXPECT_EQ(seen[0], seen[last]) << "back on the main view";
}

// The taxi waits in front of the garage; a poster up the boulevard is in the follow camera's view.
class BillboardRunTest : public MenuCamRunTest {
  protected:
    void ToDrive() {
        script +=
            "4 click MenuCanvas/Splash/StartButton\n5 click MenuCanvas/Main/PlayButton\n"
            "9 click TutorialCanvas/PassengerTutorial/Card/CloseButton\n";
        t = 12.0;
    }
};

TEST_F(BillboardRunTest, ATapOnAPosterLogsItHasNoLinkAndWithALinkAsksTheLinkOpener) {
    // First look where the posters are on the screen once the camera has settled behind the car.
    ToDrive();
    const fs::path probe = dir / "probe.json";
    Line(0.0, "report " + probe.string());
    RunResult r = RunScript();
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = Read(probe);
    ASSERT_TRUE(j["billboards"].is_array()) << j.dump();
    std::string material;
    double x = 0, y = 0;
    for (const auto& b : j["billboards"])
        if (b["in_view"] == true && b["under_ui"] == false) {
            material = b["material"];
            x = b["screen"][0];
            y = b["screen"][1];
            break;
        }
    ASSERT_FALSE(material.empty()) << "no poster in view: " << j["billboards"].dump();

    // The same drive, with a quick tap on it.
    const auto tapRun = [&](const std::string& env) {
        script.clear();
        ToDrive();
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        Line(0.0, "touch_down " + at);
        Line(0.1, "touch_up " + at);
        return RunScript(env);
    };
    r = tapRun("");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("No billboard URL found for material: " + material), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Opening billboard URL"), std::string::npos);

    // With a link in a copy of the assets, the link opener is asked (and, headless, keeps it).
    const fs::path copy = dir / "assets";
    fs::copy(TAXI_TEST_ASSET_DIR, copy, fs::copy_options::recursive);
    nlohmann::json links = nlohmann::json::parse(Slurp(copy / "Tuning/Billboards.json"));
    links["links"][material] = "https://example.com/poster";
    std::ofstream(copy / "Tuning/Billboards.json") << links.dump(2);
    r = tapRun("TAXI_ASSET_DIR='" + copy.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Opening billboard URL: https://example.com/poster"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[LinkOpener] opened \"https://example.com/poster\""), std::string::npos);
}

}  // namespace

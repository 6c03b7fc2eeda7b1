// A new player's fingers over every button the garage menu offers, and the way back from each, on the
// built game through a scripted run: every tap goes through the event system's hit test, so a button
// covered by another element stops the run there with its line number.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "support/game_runner.h"

namespace {

// A timed script with reports at the checkpoints; each report is the game as it stood then.
class Walk {
  public:
    explicit Walk(fs::path dir) : dir_(std::move(dir)) {}

    // The loader hands over to the city within a second or two of game time.
    double t = 4.0;

    void Tap(const std::string& path, double gap = 0.6) { Line(gap, "click " + path); }
    void Key(const std::string& key, double gap = 0.6) {
        Line(gap, "key_down " + key);
        Line(0.1, "key_up " + key);
    }
    // The message box's OK, for the pages that say their contents are still to come.
    void Ok() { Tap("MessageBoxCanvas/MessageBox/Card/OkButton"); }
    // Asks for a report now; Check compares it once the run is over.
    void Expect(const std::string& what, nlohmann::json fields) {
        const fs::path file = dir_ / ("report" + std::to_string(checks_.size()) + ".json");
        Line(0.1, "report " + file.string());
        checks_.push_back({what, file, std::move(fields)});
    }
    std::string Text() const { return text_ + Stamp(t + 0.5) + " quit\n"; }

    void Check() const {
        for (const auto& c : checks_) {
            ASSERT_TRUE(fs::exists(c.file)) << c.what << ": no report (the run stopped before it)";
            std::ifstream in(c.file);
            const nlohmann::json j = nlohmann::json::parse(in);
            for (const auto& [key, value] : c.fields.items()) {
                if (value.is_number_float() && j[key].is_number())
                    EXPECT_NEAR(j[key].get<double>(), value.get<double>(), 1e-6) << c.what << ": " << key;
                else
                    EXPECT_EQ(j[key], value) << c.what << ": " << key;
            }
        }
    }

  private:
    struct Checkpoint {
        std::string what;
        fs::path file;
        nlohmann::json fields;
    };
    static std::string Stamp(double s) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", s);
        return buf;
    }
    void Line(double gap, const std::string& action) {
        t += gap;
        text_ += Stamp(t) + " " + action + "\n";
    }
    fs::path dir_;
    std::string text_;
    std::vector<Checkpoint> checks_;
};

class MenuWalkTest : public GameRunTest {
  protected:
    void RunWalk(const Walk& walk) {
        const fs::path script = dir / "walk.txt";
        std::ofstream(script) << walk.Text();
        RunResult r = Run("--headless --seed 5 --data-dir '" + (dir / "data").string() +
                          "' --input-script '" + script.string() + "'");
        EXPECT_EQ(r.status, 0) << r.err;
        walk.Check();
    }
};

constexpr const char* kStoreTabs[][2] = {{"DriverTab", "Store_Driver"},
                                         {"ItemsTab", "Store_SpecialItem"},
                                         {"MusicTab", "Store_Musics"},
                                         {"CarTab", "Store_Car"}};

TEST_F(MenuWalkTest, EveryMenuButtonAndItsWayBackThenPlay) {
    Walk w(dir);
    const nlohmann::json main = {{"menu_state", "Main"}};
    w.Tap("MenuCanvas/Splash/StartButton", 0.0);
    w.Expect("start", main);
    w.Tap("MenuCanvas/Main/BackButton");
    w.Expect("main's back arrow", {{"menu_state", "Splash"}});
    w.Tap("MenuCanvas/Splash/StartButton");

    w.Tap("MenuCanvas/Main/SelectCarButton");
    w.Expect("my cars", {{"menu_state", "CarSelect"}});
    w.Tap("MenuCanvas/SelectCar/BackButton");
    w.Expect("back from my cars", main);

    w.Tap("MenuCanvas/Main/StoryButton");
    w.Ok();
    w.Expect("story", main);

    // The car store and every tab of its console; out again from each page.
    for (const auto& tab : kStoreTabs) {
        w.Tap("MenuCanvas/Main/ShopButton");
        w.Expect("car store", {{"menu_state", "Store_Car"}});
        if (std::string(tab[1]) != "Store_Car") {
            w.Tap(std::string("MenuCanvas/StoreConsole/") + tab[0]);
            w.Expect(tab[0], {{"menu_state", tab[1]}});
        }
        w.Tap("MenuCanvas/StoreConsole/BackButton");
        w.Expect(std::string("back from ") + tab[1], main);
    }
    // And from tab to tab without leaving.
    w.Tap("MenuCanvas/Main/ShopButton");
    for (const auto& tab : kStoreTabs) {
        w.Tap(std::string("MenuCanvas/StoreConsole/") + tab[0]);
        w.Expect(std::string("over to ") + tab[0], {{"menu_state", tab[1]}});
    }
    w.Tap("MenuCanvas/StoreConsole/BackButton");
    w.Expect("back from the tabs", main);

    // The currency shop: its pages and their first item (a new player's gems buy nothing yet).
    const std::string shop = "CurrencyShopCanvas/CurrencyShop/Frame/";
    w.Tap("MenuCanvas/Main/StoreButton");
    w.Tap(shop + "CoinTab/Item0/BuyButton");
    w.Tap(shop + "ChestTabButton");
    w.Tap(shop + "ChestTab/Item0/BuyButton");
    w.Tap(shop + "FreeTabButton");
    w.Tap(shop + "CoinTabButton");
    w.Tap(shop + "CloseButton");
    w.Expect("currency shop", {{"menu_state", "Main"}, {"gems", 6}, {"coins", 3000}});

    // The fuel and nitro pages open over the menu, sell their first pack and close again.
    for (const char* page : {"Fuel", "Nitro"}) {
        const std::string card = std::string(page) + "PageCanvas/" + page + "Page/Card/";
        w.Tap(std::string("MenuCanvas/Main/") + page + "Button");
        w.Tap(card + "Packs/Pack0", 1.0);
        w.Tap(card + "CloseButton", 1.0);
        w.t += 0.6;  // the page's hide
    }

    w.Tap("MenuCanvas/Main/PlayButton");
    w.Tap("TutorialCanvas/PassengerTutorial/Card/CloseButton", 4.0);
    w.Expect("play", {{"is_game_started", true}, {"menu_state", nullptr}});
    RunWalk(w);
}

// Escape on a desktop and the phone's back button ("AC Back") back out of what is open, one layer a
// press, never quit from the menu, and pause and continue a drive.
TEST_F(MenuWalkTest, TheBackKeyBacksOutOfTheMenuAndPausesTheDrive) {
    Walk w(dir);
    w.Tap("MenuCanvas/Splash/StartButton", 0.0);
    w.Key("Escape");
    w.Expect("escape on the main menu", {{"menu_state", "Splash"}});
    w.Key("Escape");
    w.Key("AC Back");
    w.Expect("escape on the splash", {{"menu_state", "Splash"}, {"is_game_started", false}});
    w.Tap("MenuCanvas/Splash/StartButton");

    w.Tap("MenuCanvas/Main/ShopButton");
    w.Key("Escape");
    w.Expect("out of the car store", {{"menu_state", "Main"}});
    // A message over the menu goes first: the menu stays, and the next tap finds nothing in the way.
    w.Tap("MenuCanvas/Main/StoryButton");
    w.Key("AC Back");
    w.Expect("the message goes first", {{"menu_state", "Main"}});

    // The currency shop closes, or the Play tap below would land on its shade.
    w.Tap("MenuCanvas/Main/StoreButton");
    w.Key("Escape");
    w.Expect("currency shop closed", {{"menu_state", "Main"}});

    w.Tap("MenuCanvas/Main/PlayButton");
    w.Tap("TutorialCanvas/PassengerTutorial/Card/CloseButton", 4.0);
    w.Key("Escape");
    w.t += 1.5;
    w.Expect("paused", {{"is_game_started", true}, {"time_scale", 0.0}});
    w.Key("AC Back");
    w.t += 1.5;
    w.Expect("going on", {{"is_game_started", true}, {"time_scale", 1.0}});
    RunWalk(w);
}

}  // namespace

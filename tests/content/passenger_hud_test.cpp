// The passengers' screens as the drive shows them: the strip sits clear of the other corner controls
// and draws two passengers aboard, and the gem fare's offer panel opens over everything, answers a
// finger on its close button and shows when no advertisement is to be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/control/control_parts.h"
#include "content/taxi/passenger_hud.h"
#include "core/TimeService.h"
#include "economy/EconomyTestSupport.h"
#include "platform/object/transform.h"
#include "platform/render/image.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rasterizer.h"
#include "support/engine_fixture.h"
#include "support/tap.h"
#include "taxi/CarPassengerSystem.h"
#include "taxi/Passenger.h"
#include "taxi/PassengerProfile.h"
#include "taxi/PassengerUIController.h"
#include "taxi/PassengerUIItem.h"
#include "taxi/UI_PassengerAd.h"
#include "vehicle/CarController.h"

using engine::GameObject;

namespace {

class PassengerHudTest : public testsupport::EngineTest {
  protected:
    econtest::StoreScope scope;
    CarController* car = nullptr;
    CarPassengerSystem* meter = nullptr;
    content::taxi::PassengerHud hud;
    std::vector<std::shared_ptr<PassengerProfile>> profiles = PassengerProfile::LoadAll();

    PassengerHudTest() {
        engine::Screen::SetSize({1280, 720});
        GameObject::Create("TimeService")->AddComponent<TimeService>();
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        car = GameObject::Create("PlayerCar")->AddComponent<CarController>();
        meter = GameObject::Create("CarPassengerSystem")->AddComponent<CarPassengerSystem>();
        meter->car = car;
        engine.BeginDeferredWake();
        const content::control::PlayScreens screens = content::control::BuildPlayScreens();
        content::control::BuildWalletScreens(GameObject::Create("CoinTestPoint")->transform());
        hud = content::taxi::BuildPassengerHud(screens.gameplayCanvases.front());
        engine.EndDeferredWake();
        screens.loadingObj->SetActive(false);  // as the drive's start hides it
        meter->passengerAdUI = hud.adPanel;
        Frames(1);
    }
    ~PassengerHudTest() override { UI_PassengerAd::Ads = {}; }

    PassengerProfile* ProfileNamed(const std::string& name) {
        for (auto& p : profiles)
            if (p->name == name) return p.get();
        ADD_FAILURE() << "no shipped profile " << name;
        return nullptr;
    }
    // A passenger aboard, as the meter holds him, bound for `to`.
    Passenger* Aboard(const std::string& profile, glm::vec3 to) {
        GameObject* go = GameObject::Create("Passenger");
        auto* p = go->AddComponent<Passenger>();
        p->profile = ProfileNamed(profile);
        GameObject* dest = GameObject::Create("Destination");
        dest->transform()->SetPosition(to);
        p->destination = dest->transform();
        p->state = PassengerState::InCar;
        meter->currentPassengers.push_back(p);
        return p;
    }
    static engine::UiRect ScreenRectOf(const char* path) {
        GameObject* go = GameObject::Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<engine::RectTransform>()->ScreenRect() : engine::UiRect{};
    }
    // Everything on screen over a plain street colour, kept in TAXI_UI_SHOT_DIR when that is set.
    engine::Image Shot(const char* file) {
        engine::Image shot(1280, 720, {96, 104, 112, 255});
        for (engine::Canvas* c : engine::Canvas::RootCanvases()) {
            engine::UiDrawList list;
            c->BuildOverlay(list, {shot.width, shot.height});
            engine::RasterizeDrawList(list, shot);
        }
        if (const char* dir = std::getenv("TAXI_UI_SHOT_DIR")) {
            std::string error;
            EXPECT_TRUE(engine::SavePng(shot, (std::filesystem::path(dir) / file).string(), &error)) << error;
        }
        return shot;
    }
    static bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
        return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
    }
};

TEST_F(PassengerHudTest, OfferPanelStartsHiddenAndItsCloseButtonAnswersAFinger) {
    GameObject* page = hud.adPanel->obj;
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->activeInHierarchy()) << "the offer waits hidden for a gem fare";

    UI_PassengerAd::Ads.IsRewardAdAvailble = [] { return true; };
    hud.adPanel->Active(nullptr);
    Frames(1);
    auto* fade = page->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(fade, nullptr);
    EXPECT_LT(fade->alpha, 0.5f) << "the offer fades in";
    Frames(120);
    EXPECT_FLOAT_EQ(fade->alpha, 1.0f) << "on the unscaled clock, though game time stands";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f) << "game time stands while the offer is up";
    EXPECT_TRUE(hud.adPanel->adAvailbleObj->activeInHierarchy());
    EXPECT_FALSE(hud.adPanel->adNotAvailbleObj->activeInHierarchy());
    // Everything the player reads or presses is on top: no HUD element of any canvas covers it.
    for (const char* path :
         {"PassengerAdCanvas/PassengerAd/Card/CloseButton", "PassengerAdCanvas/PassengerAd/Card/WatchButton",
          "PassengerAdCanvas/PassengerAd/Card/Text", "PassengerAdCanvas/PassengerAd/Card/Title"})
        EXPECT_TRUE(testsupport::DrawnOnTop(GameObject::Find(path))) << path;
    Shot("passenger_ad.png");
    // The shade takes the touches meant for the driving controls under it.
    EXPECT_FALSE(testsupport::Reachable(GameObject::Find("GameplayCanvas/Controls/AccButton")));

    ASSERT_TRUE(testsupport::Tap("PassengerAdCanvas/PassengerAd/Card/CloseButton"));
    EXPECT_FALSE(page->activeInHierarchy());
    Frames(120);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "closing gives game time back";
    EXPECT_TRUE(testsupport::Reachable(GameObject::Find("GameplayCanvas/Controls/AccButton")));
}

TEST_F(PassengerHudTest, WatchButtonShowsTheAdvertisementAndLetsTheFareIn) {
    int shown = 0;
    UI_PassengerAd::Ads.IsRewardAdAvailble = [] { return true; };
    UI_PassengerAd::Ads.ShowAd = [&](const std::string& place, bool forced, std::function<void(int)> done) {
        EXPECT_EQ(place, "PassengerAd");
        EXPECT_FALSE(forced);
        ++shown;
        done(2);
    };
    Passenger* fare = Aboard("Passenger_Gem", {50, 0, 0});
    meter->currentPassengers.clear();
    hud.adPanel->Active(fare);
    Frames(1);
    ASSERT_TRUE(testsupport::Tap("PassengerAdCanvas/PassengerAd/Card/WatchButton"));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(fare->IsAdOk);
    EXPECT_FALSE(hud.adPanel->obj->activeInHierarchy());
}

TEST_F(PassengerHudTest, WithoutAnAdvertisementTheWatchButtonTakesNoPressAndSaysSo) {
    int shown = 0;
    UI_PassengerAd::Ads.IsRewardAdAvailble = [] { return false; };
    UI_PassengerAd::Ads.ShowAd = [&](const std::string&, bool, std::function<void(int)>) { ++shown; };
    hud.adPanel->Active(nullptr);
    Frames(1);
    EXPECT_TRUE(hud.adPanel->adNotAvailbleObj->activeInHierarchy());
    EXPECT_FALSE(hud.adPanel->adAvailbleObj->activeInHierarchy());
    EXPECT_TRUE(testsupport::DrawnOnTop(hud.adPanel->adNotAvailbleObj));
    Shot("passenger_ad_not_available.png");
    // The coin boards are on screen at this moment; the shade is over them too.
    const engine::UiRect board = ScreenRectOf("TopBarCanvas/TopBar/CoinBoard");
    ASSERT_GT(board.min.y, 600.0f);
    ASSERT_LT(board.max().y, 720.0f);
    EXPECT_FALSE(testsupport::Reachable(GameObject::Find("TopBarCanvas/TopBar/CoinBoard")));
    EXPECT_TRUE(testsupport::Tap("PassengerAdCanvas/PassengerAd/Card/WatchButton"));
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(hud.adPanel->obj->activeInHierarchy()) << "only the close button or a watched ad closes it";
    ASSERT_TRUE(testsupport::Tap("PassengerAdCanvas/PassengerAd/Card/CloseButton"));
    EXPECT_FALSE(hud.adPanel->obj->activeInHierarchy());
}

// Two passengers aboard, the active one timed: the strip is drawn, clear of the pause button, the fuel
// gauge, the horn and the coin boards, and passes taps through to the street. The picture is kept in
// TAXI_UI_SHOT_DIR when that is set.
TEST_F(PassengerHudTest, StripWithTwoPassengersAboardDrawsClearOfTheOtherControls) {
    Passenger* timed = Aboard("Passenger_Timed", {0, 0, 48.06f});
    timed->estimatedTimeToReach = 40.0f;
    timed->timeInCar = 27.655f;
    Aboard("Passenger_Normal", {90, 0, 0});
    meter->activePassenger = timed;
    Frames(90);  // cards faded in and in their slots

    PassengerUIItem* active = hud.strip->ItemOf(timed);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->timeText->text(), "12.3s");
    EXPECT_EQ(active->distanceText->text(), "48.1m");
    EXPECT_EQ(active->nameText->text(), ProfileNamed("Passenger_Timed")->title);
    EXPECT_TRUE(active->timerSlider->gameObject()->activeInHierarchy());

    for (PassengerUIItem* item :
         hud.strip->topLeftPanel->gameObject()->GetComponentsInChildren<PassengerUIItem>()) {
        const engine::UiRect r = item->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_GE(r.min.x, 0.0f);
        for (const char* other : {"GameplayCanvas/PauseButton", "GameplayCanvas/Controls/FuelGauge",
                                  "GameplayCanvas/Controls/HornButton", "GameplayCanvas/Controls/LeftButton",
                                  "TopBarCanvas/TopBar/CoinBoard", "TopBarCanvas/TopBar/GemBoard"})
            EXPECT_FALSE(Overlap(r, ScreenRectOf(other)))
                << item->boundPassenger->profile->name << " over " << other;
        // The cards are only to be read: a finger on them reaches nothing.
        EXPECT_EQ(engine::EventSystem::current()->RaycastTopmost(r.center()), nullptr);
        EXPECT_TRUE(testsupport::DrawnOnTop(item->gameObject()));
    }

    const engine::Image shot = Shot("passenger_strip.png");

    // The active card's face is lit warm where the street was grey, and the bar's fill is drawn.
    auto at = [&](glm::vec2 p) {
        return shot.At(static_cast<int>(p.x), shot.height - 1 - static_cast<int>(p.y));
    };
    const engine::UiRect face = active->bgImage->GetComponent<engine::RectTransform>()->ScreenRect();
    const glm::u8vec4 card = at({face.max().x - 8, face.center().y});
    EXPECT_GT(card.r, 200);
    EXPECT_GT(card.r, card.b + 40);
    const engine::UiRect fill = active->sliderImage->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_GT(fill.size.x, 10.0f);
    const glm::u8vec4 bar = at(fill.center());
    EXPECT_GT(bar.g, bar.b + 40) << "a bar with a third of its time left is amber to green";
}

}  // namespace

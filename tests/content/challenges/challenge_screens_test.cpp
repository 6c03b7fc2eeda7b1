// The daily challenges' screens as the drive shows them: the panel opens over everything with
// today's deed, answers a finger on its collect and close buttons, and the alert slides down.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/challenges/challenge_place.h"
#include "content/control/control_parts.h"
#include "core/TimeService.h"
#include "economy/CoinSystem.h"
#include "economy/DailyChallengeAlert.h"
#include "economy/DailyChallengeManager.h"
#include "economy/DailyChallengePanel.h"
#include "economy/EconomyTestSupport.h"
#include "platform/clock.h"
#include "platform/object/transform.h"
#include "platform/render/image.h"
#include "platform/screen.h"
#include "platform/store/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rasterizer.h"
#include "support/engine_fixture.h"
#include "support/tap.h"

using engine::Clock;
using engine::GameObject;

namespace {

// Path from the root canvas down to the card, with its closing slash, so At("Today/Title") finds
// the full path by simple joining.
constexpr const char* kCard = "DailyChallengeCanvas/Panel/Card/";

// The fixture pins the clock, builds the play, wallet and challenge screens in one deferred wake,
// and keeps the manager for the tests. Tests report progress to the manager, run frames so the
// screens catch up, and then tap or read what is shown. Clock, screen size and settings store are
// global, so the order of setup matters.
class ChallengeScreensTest : public testsupport::EngineTest {
  protected:
    econtest::StoreScope scope;
    content::challenges::ChallengeScreens screens;
    DailyChallengeManager* manager = nullptr;

    ChallengeScreensTest() {
        // Zone and time are fixed before any object exists, so what counts as today does not
        // depend on the machine. Noon keeps a test well away from a change of day.
        Clock::SetZoneOffsetForTesting(0);
        Clock::SetNowForTesting(Clock::TicksOf(2026, 6, 10, 12, 0));
        engine::Screen::SetSize({1280, 720});
        GameObject::Create("TimeService")->AddComponent<TimeService>();
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        // Everything built up to EndDeferredWake wakes together, so no screen wakes before the
        // others it is wired to exist.
        engine.BeginDeferredWake();
        const content::control::PlayScreens play = content::control::BuildPlayScreens();
        content::control::BuildWalletScreens(GameObject::Create("CoinTestPoint")->transform());
        screens = content::challenges::BuildDailyChallenges(nullptr, play.gameplayCanvases.front());
        engine.EndDeferredWake();
        // The loading screen is switched off so that it cannot cover the card or take the taps.
        play.loadingObj->SetActive(false);
        manager = DailyChallengeManager::Instance();
        Frames(1);
    }
    ~ChallengeScreensTest() override {
        // The overrides are static and would outlive the fixture; nullopt clears them for later
        // tests.
        Clock::SetNowForTesting(std::nullopt);
        Clock::SetZoneOffsetForTesting(std::nullopt);
    }
    // Everything on screen over a plain street colour, kept in TAXI_UI_SHOT_DIR when that is set.
    void Shot(const char* file) {
        engine::Image shot(1280, 720, {96, 104, 112, 255});
        // All root canvases are drawn into the same image in the order given, so later ones cover
        // earlier ones.
        for (engine::Canvas* c : engine::Canvas::RootCanvases()) {
            engine::UiDrawList list;
            c->BuildOverlay(list, {shot.width, shot.height});
            engine::RasterizeDrawList(list, shot);
        }
        // The drawing above runs even when the variable is unset; only the saving is skipped.
        if (const char* dir = std::getenv("TAXI_UI_SHOT_DIR")) {
            std::string error;
            EXPECT_TRUE(engine::SavePng(shot, (std::filesystem::path(dir) / file).string(), &error)) << error;
        }
    }
    static GameObject* At(const std::string& path) { return GameObject::Find(kCard + path); }
};

TEST_F(ChallengeScreensTest, ThePanelShowsTodayAndItsButtonsAnswerAFinger) {
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(screens.panel, nullptr);
    EXPECT_FALSE(screens.panel->gameObject()->activeSelf());
    // Two deliveries leave today's deed unfinished, so the active view is expected and the done
    // view is not.
    manager->ReportProgress(ChallengeType::Deliver_Passenger, 2);
    screens.panel->Active();
    Frames(1);
    Shot("challenge_panel_today.png");
    EXPECT_TRUE(screens.panel->TodayActiveView->activeInHierarchy());
    EXPECT_FALSE(screens.panel->TodayDoneView->activeInHierarchy());
    EXPECT_TRUE(testsupport::DrawnOnTop(At("Today/Title")));

    manager->FullToday();
    // The panel is already open when the manager completes the day, so it is refreshed by hand
    // before the collect button is looked for.
    screens.panel->Refresh();
    Frames(1);
    // Taken before the tap, so the checks do not depend on the starting balance. With 100 coins
    // and a reward of 50 both expect 150; 200 would mean it was paid twice.
    const int coins = CoinSystem::Coin();
    ASSERT_TRUE(testsupport::Tap(At("Done/CollectButton")));
    Frames(1);
    EXPECT_EQ(CoinSystem::Coin(), coins + manager->GetCurrentDay()->Reward.Amount);
    EXPECT_TRUE(screens.panel->TodayCollectedMark->activeInHierarchy());
    ASSERT_TRUE(testsupport::Tap(At("Done/Collected")));  // where the button was: pays nothing more
    EXPECT_EQ(CoinSystem::Coin(), coins + manager->GetCurrentDay()->Reward.Amount);

    ASSERT_TRUE(testsupport::Tap(At("CloseButton")));
    Frames(1);
    EXPECT_FALSE(screens.panel->gameObject()->activeInHierarchy());
}

TEST_F(ChallengeScreensTest, TheAlertSlidesDownOnAReportAndGoesBackUp) {
    GameObject* alert = GameObject::Find("GameplayCanvas/ChallengeAlert");
    ASSERT_NE(alert, nullptr);
    auto* rect = alert->GetComponent<engine::RectTransform>();
    // A few frames let the alert settle, so the height recorded next is its true resting place.
    Frames(5);
    const float up = rect->anchoredPosition.y;
    EXPECT_GT(up, 0.0f);  // above the top edge
    manager->ReportProgress(ChallengeType::Deliver_Passenger, 1);
    Frames(40);
    // Zero is the top edge and negative y lies below it, so the alert is now on screen.
    EXPECT_LT(rect->anchoredPosition.y, 0.0f);
    EXPECT_TRUE(alert->GetComponent<DailyChallengeAlert>()->IsDown());
    Shot("challenge_alert.png");
    // The 300 frames cover both the wait and the slide back up.
    Frames(60 * 5);
    EXPECT_FALSE(alert->GetComponent<DailyChallengeAlert>()->IsDown());
    EXPECT_NEAR(rect->anchoredPosition.y, up, 1.0f);
}

TEST_F(ChallengeScreensTest, ADriveOnACopyOfTheProgressLeavesNoCountBehindOnTheNextLoad) {
    manager->ReportProgress(ChallengeType::Deliver_Passenger, 1);
    engine::SettingsStore& saved = engine::SettingsStore::Current();
    auto copy = engine::SettingsStore::OpenMemoryCopy(saved);
    // The copy is installed by plain pointer and still owned by this test, so the saved store must
    // be put back before the copy goes out of scope.
    engine::SettingsStore::SetCurrent(copy.get());
    manager->ReportProgress(ChallengeType::Deliver_Passenger, 3);
    // 1 from the saved store plus 3 reported on the copy. The saved store itself still holds 1.
    ASSERT_EQ(manager->GetCurrentProgress(), 4);
    engine::SettingsStore::SetCurrent(&saved);
    // The next load of the drive's scene finds the manager kept from before.
    engine.BeginDeferredWake();
    content::challenges::BuildDailyChallenges(nullptr, nullptr);
    engine.EndDeferredWake();
    // The same manager is still in use, so the count of 1 below comes from reading the saved store
    // again, not from a new object; without that reading it would still be 4.
    EXPECT_EQ(DailyChallengeManager::Instance(), manager);
    EXPECT_EQ(manager->GetCurrentProgress(), 1);
}

}  // namespace

/*
 * Drives a HouseAdSystem through a hand-built window and records the answers it gives. SetUp wires
 * the texts, buttons and two offers; Show asks for an ad, and the callback appends its result to
 * got, so a test sees both the result and how often it came. Frames moves time on at sixty frames
 * to the second, which lets the countdowns be checked just before and just after they end.
 */
#include "economy/HouseAdSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "economy/EconomyTestSupport.h"
#include "economy/WalletTestScene.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "support/engine_fixture.h"

namespace {

class HouseAdTest : public testsupport::EngineTest {
  protected:
    econtest::StoreScope scope;
    HouseAdSystem* ad = nullptr;
    engine::GameObject* window = nullptr;
    std::vector<AdShowResult> got;

    void SetUp() override {
        engine::GameObject* go = engine::GameObject::Create("HouseAd");
        window = econtest::UiObject("Window", go->transform());
        ad = go->AddComponent<HouseAdSystem>();
        ad->Window = window;
        ad->TitleText = econtest::UiObject("Title", window->transform())->AddComponent<engine::Text>();
        ad->PriceText = econtest::UiObject("Price", window->transform())->AddComponent<engine::Text>();
        ad->CountdownObj = econtest::UiObject("Badge", window->transform());
        ad->CountdownText =
            econtest::UiObject("Count", ad->CountdownObj->transform())->AddComponent<engine::Text>();
        ad->Tinted = econtest::UiObject("Car", window->transform());
        ad->Tinted->AddComponent<engine::UiImage>();
        ad->CloseButton = econtest::UiObject("Close", window->transform())->AddComponent<engine::Button>();
        ad->SkipButton = econtest::UiObject("Skip", window->transform())->AddComponent<engine::Button>();
        ad->Offers = {{"A", "1", {1, 0, 0, 1}}, {"B", "2", {0, 1, 0, 1}}};
        // The fields are wired before this first frame, and the window is expected to be hidden
        // after it.
        Frames(1);
    }
    // The time scale is global, so a frozen one would carry over into the tests that run next.
    void TearDown() override { engine::Time::SetTimeScale(1.0f); }
    void Show(bool rewarded) {
        ad->ShowAd([this](AdShowResult r, const std::string&) { got.push_back(r); }, false, rewarded);
    }
};

TEST_F(HouseAdTest, RewardedRunsFifteenRealSecondsEvenWithGameTimeFrozen) {
    engine::Time::SetTimeScale(0.0f);
    EXPECT_FALSE(window->activeSelf());
    Show(true);
    EXPECT_TRUE(window->activeSelf());
    EXPECT_EQ(ad->TitleText->text(), "A");
    EXPECT_FALSE(ad->SkipButton->gameObject()->activeSelf());
    EXPECT_FALSE(ad->IsAdAvailable());  // one at a time
    // 840 frames are 14 of the 15 seconds, so one second is left on the badge and no answer has
    // come.
    Frames(14 * 60);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(ad->CountdownText->text(), "0:01");
    // 840 and 61 make 901 frames, one past the 900 of fifteen seconds.
    Frames(61);
    EXPECT_EQ(got, std::vector<AdShowResult>{AdShowResult::Showed});
    EXPECT_FALSE(window->activeSelf());
    Frames(60);
    EXPECT_EQ(got.size(), 1u);

    // The next one promotes the next offer, and closing it early gives the reward up.
    Show(true);
    EXPECT_EQ(ad->PriceText->text(), "2");
    Frames(5 * 60);
    // The first click ends the ad; the second finds none running and must add nothing to got.
    ad->CloseButton->onClick.Raise();
    ad->CloseButton->onClick.Raise();
    EXPECT_EQ(got, (std::vector<AdShowResult>{AdShowResult::Showed, AdShowResult::CancelledByUser}));
    EXPECT_FALSE(window->activeSelf());
}

TEST_F(HouseAdTest, InterstitialCanBeSkippedOnlyAfterItsCountdown) {
    Show(false);
    EXPECT_FALSE(ad->CloseButton->gameObject()->activeSelf());
    // A direct call goes round the hidden button, so the system itself has to refuse the skip
    // while the countdown runs.
    ad->OnSkipClick();
    Frames(4 * 60);
    ad->OnSkipClick();
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(ad->SkipButton->gameObject()->activeSelf());
    // 240 and 61 make 301 frames, one past the five seconds of this countdown.
    Frames(61);
    EXPECT_TRUE(ad->SkipButton->gameObject()->activeSelf());
    EXPECT_FALSE(ad->CountdownObj->activeSelf());  // no empty badge once the countdown is over
    EXPECT_TRUE(got.empty());                      // it waits for the player
    ad->SkipButton->onClick.Raise();
    EXPECT_EQ(got, std::vector<AdShowResult>{AdShowResult::Showed});
}

TEST_F(HouseAdTest, NothingToShowFailsAndATornDownSceneStillAnswersOnce) {
    ad->Offers.clear();
    EXPECT_FALSE(ad->IsAdAvailable());
    Show(true);
    EXPECT_EQ(got, std::vector<AdShowResult>{AdShowResult::Failed});

    ad->Offers = {{"A", "1", {1, 1, 1, 1}}};
    Show(true);
    Frames(60);
    // The ad is one second in and its caller still waits, so destruction has to answer Failed for
    // it.
    engine::Object::Destroy(ad->gameObject());
    Frames(1);
    EXPECT_EQ(got, (std::vector<AdShowResult>{AdShowResult::Failed, AdShowResult::Failed}));
}

}  // namespace

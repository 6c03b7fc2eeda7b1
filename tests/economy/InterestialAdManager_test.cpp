/*
 * Checks how the ad manager picks a back-end, when it refuses a request and what it writes to the
 * settings store. An AdScene supplies the manager and scripted back-ends that hold a request in
 * pending until the test answers it, so the test decides when and how an ad ends. A result travels
 * from the back-end through the manager to the caller's callback, then to the OnAdCompleted event.
 * The tests run one frame after building a scene, before they ask it for anything.
 */
#include "economy/InterestialAdManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/AdTestScene.h"
#include "economy/EconomyTestSupport.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/store/settings_store.h"
#include "support/engine_fixture.h"
#include "support/log_lines.h"

namespace {

using adtest::AdScene;
using adtest::Answers;

class AdManagerTest : public testsupport::EngineTest {
  protected:
    econtest::StoreScope scope;
    // Pins the day to 100, so the stored day and the daily count do not depend on the date of the
    // run. TearDown lifts the pin again because the clock is shared.
    void SetUp() override { engine::Clock::SetDayOfYearForTesting(100); }
    void TearDown() override { engine::Clock::SetDayOfYearForTesting(std::nullopt); }
    static engine::SettingsStore& Store() { return engine::SettingsStore::Current(); }
};

TEST_F(AdManagerTest, StoredKeyTextsAreTheSavedFormat) {
    const struct {
        std::string_view key;
        const char* text;
    } keys[] = {{AdTiming::kLastDayKey, "Ad_AdLastDay"},
                {AdTiming::kCountKey, "Ad_AdCount"},
                {InterestialAdManager::kDisabledSystemsKey, "adsdisbled"},
                {InterestialAdManager::kRunningKey, "IAOR"}};
    for (const auto& k : keys) EXPECT_EQ(k.key, k.text);

    // And they are the keys actually written.
    AdScene scene;
    Frames(1);
    // 4 is bit 2 alone, so the back-end at index 0 stays enabled and can take the request below.
    scene.manager->_SetDisabledSystems(4);
    EXPECT_EQ(Store().GetInt("adsdisbled", -1), 4);
    Answers a;
    scene.manager->ShowAd(a.Callback(), "free_coin", false);
    EXPECT_EQ(Store().GetInt("IAOR", -1), 1);
    EXPECT_TRUE(scene.manager->IsAdOnRunning());
    scene.systems[0]->Answer(AdShowResult::Showed);
    EXPECT_EQ(Store().GetInt("IAOR", -1), 0);
    EXPECT_EQ(Store().GetInt("Ad_AdLastDay", -1), 100);
    EXPECT_EQ(Store().GetInt("Ad_AdCount", -1), 1);
}

TEST_F(AdManagerTest, DailyCapCountsShownAndInstalledAndStartsAgainNextDay) {
    AdScene scene(1, 10);
    Frames(1);
    Answers a;
    for (int i = 0; i < 10; ++i) {
        scene.manager->ShowAd(a.Callback(), "free_coin", false);
        // Installed counts like Showed; cancelled and failed ones do not count at all.
        scene.systems[0]->Answer(i % 2 ? AdShowResult::Installed : AdShowResult::Showed);
        // Two uncounted answers fall in the middle of the run. If they counted, the cap of ten
        // would be reached before the loop ended, and a later request would never get to the
        // back-end.
        if (i == 4) {
            scene.manager->ShowAd(a.Callback(), "free_coin", false);
            scene.systems[0]->Answer(AdShowResult::CancelledByUser);
            scene.manager->ShowAd(a.Callback(), "free_coin", false);
            scene.systems[0]->Answer(AdShowResult::Failed);
        }
    }
    // Ten counted answers and two uncounted ones make 12; the next request is the first one over
    // the cap.
    ASSERT_EQ(a.got.size(), 12u);
    scene.manager->ShowAd(a.Callback(), "free_coin", false);
    ASSERT_EQ(a.got.size(), 13u);
    EXPECT_EQ(a.got.back(), AdShowResult::ReachLimit);
    EXPECT_TRUE(scene.systems[0]->pending.empty());  // the back-end was never asked

    // The stored day is still 100, so a request on day 101 meets a fresh cap, and its answer
    // stores a count of 1 instead of 11.
    engine::Clock::SetDayOfYearForTesting(101);
    scene.manager->ShowAd(a.Callback(), "free_coin", false);
    ASSERT_EQ(scene.systems[0]->pending.size(), 1u);
    scene.systems[0]->Answer(AdShowResult::Showed);
    EXPECT_EQ(a.got.back(), AdShowResult::Showed);
    EXPECT_EQ(Store().GetInt("Ad_AdCount", -1), 1);
    EXPECT_EQ(Store().GetInt("Ad_AdLastDay", -1), 101);
}

TEST_F(AdManagerTest, MaskDisablesBackEndsByBitAndTheStoredMaskIsAppliedAtStart) {
    // 5 is binary 101, so bits 0 and 2 switch off the first and third back-ends. It is stored
    // before the scene exists, because the manager picks it up at start.
    Store().SetInt("adsdisbled", 5);
    AdScene scene(3);
    Frames(1);
    EXPECT_FALSE(scene.systems[0]->IsEnabled());
    EXPECT_TRUE(scene.systems[1]->IsEnabled());
    EXPECT_FALSE(scene.systems[2]->IsEnabled());
    // Priority order among the enabled: the second back-end gets the request, not the first.
    Answers a;
    scene.manager->ShowAd(a.Callback(), "free_coin", false);
    EXPECT_TRUE(scene.systems[0]->pending.empty());
    EXPECT_EQ(scene.systems[1]->pending.size(), 1u);
    scene.systems[1]->Answer(AdShowResult::Showed);

    scene.systems[1]->ManualEnabled = false;  // switched off in the scene: none left
    EXPECT_FALSE(scene.manager->IsAdAvailable());
    EXPECT_FALSE(scene.manager->IsRewardAdAvailble());
    // 0 clears the whole mask, so the first back-end returns at once, while the second stays off
    // through ManualEnabled.
    scene.manager->SetDisabledSystems(0);
    EXPECT_TRUE(scene.systems[0]->IsEnabled());
    EXPECT_EQ(Store().GetInt("adsdisbled", -1), 5);  // only the underscored form stores
}

TEST_F(AdManagerTest, PauseBetweenUnforcedAdsOnRealTime) {
    AdScene scene;
    scene.manager->TimingAd = true;
    // The pause is 300 seconds. The requests below all come before another frame runs, so they
    // fall at the same moment as the first ad.
    scene.manager->TimeToShow = 300;
    Frames(1);
    EXPECT_TRUE(scene.manager->IsAdAvailable());  // the first ad needs no pause
    Answers a;
    scene.manager->ShowAd(a.Callback(), "PassengerAd", false);
    scene.systems[0]->Answer(AdShowResult::Showed);

    engine::LogCapture log;
    scene.manager->ShowAd(a.Callback(), "PassengerAd", false);
    EXPECT_EQ(a.got.back(), AdShowResult::Failed);
    EXPECT_EQ(testsupport::CountLines(log, "Ad not available"), 1u);
    // The rewarded check ignores the pause.
    EXPECT_TRUE(scene.manager->IsRewardAdAvailble());
    // A forced ad goes through and does not restart the pause.
    scene.manager->TimingAd = false;
    scene.manager->ShowAd(a.Callback(), "x", true);
    scene.systems[0]->Answer(AdShowResult::Showed);
    scene.manager->TimingAd = true;

    engine::Time::SetTimeScale(0.0f);  // frozen game time does not stop the clock of the pause
    // One frame of 299 seconds ends one second short of the pause; two more make 301 and open it.
    Frames(1, 299.0f);
    EXPECT_FALSE(scene.manager->IsAdAvailable());
    Frames(1, 2.0f);
    EXPECT_TRUE(scene.manager->IsAdAvailable());
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(AdManagerTest, CallerHearsOnceThenTheEventAndAnAdRunsAlone) {
    AdScene scene;
    Frames(1);
    // Both listeners write into one list, so comparing it checks the order of the calls as well as
    // their number.
    std::vector<std::string> order;
    engine::EventHandle h =
        scene.manager->OnAdCompleted.Subscribe([&](AdShowResult r, const std::string& name) {
            order.push_back("event " + name + " " + std::to_string(int(r)));
        });
    scene.manager->ShowAd(
        [&](AdShowResult r, const std::string& name) {
            // The name handed on is the back-end's, not the place that was asked for, and 2 is the
            // numeric value of Showed.
            order.push_back("done " + name + " " + std::to_string(int(r)));
            // The count is raised after the caller heard.
            order.push_back("count " + std::to_string(Store().GetInt("Ad_AdCount", 0)));
        },
        "free_coin", false);
    EXPECT_EQ(scene.manager->currentAdPlace, "free_coin");
    EXPECT_TRUE(scene.systems[0]->rewardedAsked.back());

    // A second request while the first runs is turned away, and the first keeps its answer.
    Answers second;
    scene.manager->ShowAd(second.Callback(), "PassengerAd", false);
    EXPECT_EQ(second.got, std::vector<AdShowResult>{AdShowResult::Failed});

    // The callback is copied out of pending so that the same one can be called twice.
    InterestialAdSystemBase::Done done = scene.systems[0]->pending.front();
    engine::LogCapture log;
    done(AdShowResult::Showed, "Scripted0");
    done(AdShowResult::Showed, "Scripted0");  // a faulty back-end reporting twice
    EXPECT_EQ(order, (std::vector<std::string>{"done Scripted0 2", "count 0", "event Scripted0 2"}));
    EXPECT_EQ(Store().GetInt("Ad_AdCount", 0), 1);
    EXPECT_EQ(testsupport::CountLinesContaining(log, "reported twice"), 1u);
}

TEST_F(AdManagerTest, NoBackEndNoCapOrAStaleRunningFlagFailSafely) {
    Store().SetInt("IAOR", 1);  // left by a run that ended mid-ad
    AdScene none(0);
    Frames(1);
    // The flag in the store outlived its ad, so the manager must not take it for one that is still
    // up.
    EXPECT_FALSE(none.manager->IsAdOnRunning());
    Answers a;
    none.manager->ShowAd(a.Callback(), "free_coin", false);
    EXPECT_EQ(a.got, std::vector<AdShowResult>{AdShowResult::Failed});

    AdScene noCap(1);
    Frames(1);
    // Without the object that keeps the daily cap, the manager refuses the request instead of
    // showing an ad it could not count, so nothing reaches the back-end. The frame after Destroy
    // lets the removal take effect.
    engine::Object::Destroy(noCap.timing);
    Frames(1);
    noCap.manager->ShowAd(a.Callback(), "free_coin", false);
    EXPECT_EQ(a.got.size(), 2u);
    EXPECT_EQ(a.got.back(), AdShowResult::Failed);
    EXPECT_TRUE(noCap.systems[0]->pending.empty());
}

}  // namespace

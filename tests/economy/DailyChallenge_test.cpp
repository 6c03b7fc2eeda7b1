/*
 * Checks a series of daily tasks: counting deeds, moving on at a daily reset hour, surviving
 * restarts and clock changes, and paying rewards from a panel. The fixture fixes the clock and
 * time zone, builds a short series and opens a manager on a test store; opening again stands for a
 * restart. Reports raise today's count up to its requirement. A finished day moves on at the next
 * reset, and an unfinished one sends the series back to its start. The panel tests reuse that
 * fixture and add a wallet and the views to be shown or hidden.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "core/PlayerSave.h"
#include "economy/CoinSystem.h"
#include "economy/DailyChallengeAlert.h"
#include "economy/DailyChallengeData.h"
#include "economy/DailyChallengeManager.h"
#include "economy/DailyChallengePanel.h"
#include "economy/EconomyTestSupport.h"
#include "economy/PlayerCars.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using engine::Clock;
using engine::GameObject;

namespace {

constexpr std::int64_t kSecond = Clock::kTicksPerSecond;
constexpr std::int64_t kDay = Clock::kTicksPerDay;

// A series of its own so the tests do not move with the shipped content.
std::shared_ptr<const DailyChallengeData> Series(std::initializer_list<std::pair<ChallengeType, int>> days,
                                                 const char* name = "TestSeries") {
    DailyChallengeData d;
    int i = 0;
    for (auto [type, count] : days) {
        DailyChallengeDay day;
        day.ChallengeType = type;
        day.RequiredCount = count;
        // Even days pay coins and odd days gems, in steps of 100: day 0 gives 100 coins, day 1
        // gives 200 gems, day 2 gives 300 coins.
        day.Reward = {i % 2 ? RewardType::Gem : RewardType::Coin, 100 * (i + 1)};
        d.Days.push_back(day);
        ++i;
    }
    // Validate writes the description and save name into each day, so it has to run before the
    // data is shared as const. The reward keys are built on those names.
    d.Validate(name);
    return std::make_shared<const DailyChallengeData>(std::move(d));
}

class DailyChallengeTest : public testsupport::EngineTest {
  protected:
    econtest::StoreScope scope;
    // Four days with different deeds, so a report meant for one day cannot count for its neighbour
    // by accident. The last day needs a single deed.
    std::shared_ptr<const DailyChallengeData> data = Series({{ChallengeType::Deliver_Passenger, 5},
                                                             {ChallengeType::Use_Nitro_Second, 3},
                                                             {ChallengeType::Crash_Car, 2},
                                                             {ChallengeType::Deliver_Passenger_VIP, 1}});
    DailyChallengeManager* m = nullptr;
    DailyChallengeAlert* alert = nullptr;

    void SetUp() override {
        // The zone and the time are fixed before Open, because loading works out the current day's
        // start from them. At noon with the reset at 04:00, today began eight hours ago and ends
        // in sixteen.
        Clock::SetZoneOffsetForTesting(0);
        Clock::SetNowForTesting(Clock::TicksOf(2026, 6, 10, 12, 0));
        Open();
    }
    void TearDown() override {
        // The clock overrides are global and would otherwise carry over into tests that expect the
        // real time.
        Clock::SetNowForTesting(std::nullopt);
        Clock::SetZoneOffsetForTesting(std::nullopt);
    }
    // The game started (again) on the same store.
    void Open(bool freshStore = false) {
        if (m) {
            // The frame lets the old manager go before a new one reads the store, so that two of
            // them do not work on the same saved state.
            GameObject::Destroy(m->gameObject());
            Frames(1);
        }
        if (freshStore) scope.store->DeleteAll();
        GameObject* go = GameObject::Create("DailyChallengeManager");
        m = go->AddComponent<DailyChallengeManager>();
        alert = go->AddComponent<DailyChallengeAlert>();
        // The series and the reset hour go in before Load, which needs the series name for its
        // keys and the hour to find the day's start.
        m->_data = data;
        m->_resetHour = 4;
        m->Alert = alert;
        m->Load();
    }
    void Report(ChallengeType t, int amount = 1) { m->ReportProgress(t, amount); }
    // Takes days as a number that may be negative, which turns the clock back.
    void AdvanceDays(double days) { Clock::AdvanceForTesting(days * 86400.0); }
    // Each day of the series finished, up to (not including) day `index`, one day at a time.
    void ReachDay(int index) {
        for (int i = 0; i < index; ++i) {
            // The day is finished before the clock moves. Crossing a reset with the day unfinished
            // would send the series back to day 0, and the index would not be reached.
            m->FullToday();
            AdvanceDays(1);
            m->CatchUpToNow();
        }
        ASSERT_EQ(m->GetCurrentDayIndex(), index);
    }
};

TEST_F(DailyChallengeTest, StoredKeysKeepTheirTexts) {
    Report(ChallengeType::Deliver_Passenger, 2);
    struct Row {
        const char* key;
        std::string value;
    };
    // Today began at the 04:00 boundary before noon on 2026-06-10.
    const Row rows[] = {
        {"TestSeriesDC_DAY_INDEX", "0"},
        {"TestSeriesDC_LAST_RESET_TICKS", std::to_string(Clock::TicksOf(2026, 6, 10, 4, 0))},
        {"TestSeriesDC_SERIES_COMPLETE", "0"},
        {"TestSeriesDC_TODAY_PROGRESS", "2"},
        {"TestSeriesDC_TODAY_REWARDED", "0"},
        {"TestSeriesDC_SERIES_REWARDED", "0"},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(scope.store->HasKey(r.key)) << r.key;
        // The reset time is a 64-bit tick count kept as text, while the other values are stored as
        // integers, so the key's ending decides how it is read.
        const std::string stored = std::string(r.key).ends_with("TICKS")
                                       ? scope.store->GetString(r.key, "")
                                       : std::to_string(scope.store->GetInt(r.key, -1));
        EXPECT_EQ(stored, r.value) << r.key;
    }
    EXPECT_EQ(DailyChallengeManager::DayRewardKey(data->Days[3]), "DailyReward-TestSeries3");
    // The shipped series names its keys after its asset.
    const auto shipped = DailyChallengeData::Load();
    ASSERT_TRUE(shipped);
    // These texts are the saved format. A renamed asset would change them, and progress saved
    // under the old name would no longer be found.
    EXPECT_EQ(DailyChallengeManager::DayIndexKey(shipped->name), "DailyChallengeDC_DAY_INDEX");
    EXPECT_EQ(DailyChallengeManager::DayRewardKey(shipped->Days[0]), "DailyReward-DailyChallenge0");
    EXPECT_EQ(shipped->Days[0].Description, "Deliver_Passenger --> 5");
}

TEST_F(DailyChallengeTest, ReportsClampAtTheCountAndTheAlertRunsFromTheOldShare) {
    Report(ChallengeType::Deliver_Passenger, 4);
    // Four and three make seven, which is cut to the required five.
    Report(ChallengeType::Deliver_Passenger, 3);
    EXPECT_EQ(m->GetCurrentProgress(), 5);
    EXPECT_TRUE(m->IsTodayComplete());
    EXPECT_FLOAT_EQ(alert->Target(), 1.0f);
    EXPECT_TRUE(alert->IsDown());
    // One finished day out of four.
    EXPECT_FLOAT_EQ(m->GetAllProgress(), 1.0f / 4.0f);
    // After the count, and for other deeds, nothing changes.
    Report(ChallengeType::Deliver_Passenger, 1);
    // Today asks for passengers, so a crash is not counted.
    Report(ChallengeType::Crash_Car, 1);
    EXPECT_EQ(m->GetCurrentProgress(), 5);
}

TEST_F(DailyChallengeTest, AlertSliderMovesFromPointEightToOne) {
    GameObject* go = GameObject::Create("Slider");
    auto* slider = go->AddComponent<engine::Slider>();
    alert->Slider = slider;
    alert->ShowTime = 3.0f;
    Report(ChallengeType::Deliver_Passenger, 4);
    // At 60 frames a second this is about 3.3 s, past the ShowTime of 3. The first alert is gone
    // by then, and the second starts its own run.
    Frames(200);  // the alert goes up again after ShowTime
    EXPECT_FALSE(alert->IsDown());
    Report(ChallengeType::Deliver_Passenger, 3);
    // Read before another frame runs: the slider begins at the share before this report, 4 of 5,
    // and then moves to 1.
    EXPECT_FLOAT_EQ(slider->value(), 0.8f);
    Frames(60);
    EXPECT_NEAR(slider->value(), 1.0f, 0.01f);
}

TEST_F(DailyChallengeTest, ANegativeAmountNeverTakesTheCountBelowZero) {
    Report(ChallengeType::Deliver_Passenger, 2);
    // Two minus five would be -3. Were that stored, the next deed would bring the count to -2
    // instead of 1.
    Report(ChallengeType::Deliver_Passenger, -5);
    EXPECT_EQ(m->GetCurrentProgress(), 0);
    Report(ChallengeType::Deliver_Passenger, 1);
    EXPECT_EQ(m->GetCurrentProgress(), 1);
}

TEST_F(DailyChallengeTest, AFinishedDayMovesOnAndAMissedDaySendsTheSeriesBackToItsStart) {
    ReachDay(2);
    m->FullToday();  // day 2 done
    // The first reset moves the finished day 2 on to day 3. Day 3 is still unfinished at the
    // second reset, so the series returns to day 0.
    AdvanceDays(2);  // two resets pass while the game is closed
    Open();
    EXPECT_EQ(m->GetCurrentDayIndex(), 0);
    EXPECT_EQ(m->GetCurrentProgress(), 0);
    // One reset only moves on to the next day.
    ReachDay(2);
    m->FullToday();
    AdvanceDays(1);
    Open();
    EXPECT_EQ(m->GetCurrentDayIndex(), 3);
    EXPECT_EQ(m->GetTodayTitle(), "1 مسافر ویژه را برسان");
}

TEST_F(DailyChallengeTest, ReopeningOnTheSameDayKeepsProgressDayAndCountdown) {
    ReachDay(1);
    Report(ChallengeType::Use_Nitro_Second, 2);
    const std::int64_t lastReset = m->LastResetTicks();
    // The time left is worked out from the stored reset, so ten minutes later, even after a
    // restart, it must be exactly 600 seconds shorter.
    const double left = m->GetTimeUntilNextChallenge();
    Clock::AdvanceForTesting(600);
    Open();
    EXPECT_EQ(m->GetCurrentDayIndex(), 1);
    EXPECT_EQ(m->GetCurrentProgress(), 2);
    EXPECT_EQ(m->LastResetTicks(), lastReset);
    EXPECT_DOUBLE_EQ(m->GetTimeUntilNextChallenge(), left - 600.0);
}

TEST_F(DailyChallengeTest, ReportsAtTheResetHourCountForTheRightDay) {
    // Local time is UTC + 03:30; the reset is at 04:00 local, 00:30 UTC.
    Clock::SetZoneOffsetForTesting(210);
    Clock::SetNowForTesting(Clock::TicksOf(2026, 6, 10, 0, 29));  // 03:59 local
    // SetUp has already saved a reset time for a zone of zero, so the store is cleared to start
    // under the new zone.
    Open(/*freshStore=*/true);
    Report(ChallengeType::Deliver_Passenger, 5);  // old day finished at 03:59
    EXPECT_EQ(m->GetCurrentDayIndex(), 0);
    EXPECT_NEAR(m->GetTimeUntilNextChallenge(), 60.0, 1e-6);
    Clock::AdvanceForTesting(60);  // 04:00 local
    // No frame runs between the clock moving and this report, so the report itself has to catch up
    // first. Otherwise the nitro second would be held against day 0, which asks for passengers,
    // and be lost.
    Report(ChallengeType::Use_Nitro_Second, 1);
    EXPECT_EQ(m->GetCurrentDayIndex(), 1);
    EXPECT_EQ(m->GetCurrentProgress(), 1);
    EXPECT_EQ(m->LastResetTicks(), Clock::TicksOf(2026, 6, 10, 0, 30));
    // The next reset is one day later at the same local hour, again 00:30 UTC.
    EXPECT_EQ(m->GetNextResetTimeUTC(m->LastResetTicks()), Clock::TicksOf(2026, 6, 11, 0, 30));
}

TEST_F(DailyChallengeTest, AClockTurnedBackKeepsTodayAndLosesNothing) {
    m->FullToday();
    ASSERT_TRUE(m->IsTodayComplete());
    const std::int64_t lastReset = m->LastResetTicks();
    AdvanceDays(-3);
    Open();
    EXPECT_EQ(m->GetCurrentDayIndex(), 0);
    EXPECT_TRUE(m->IsTodayComplete());
    EXPECT_EQ(m->LastResetTicks(), lastReset);  // today still ends at the reset it ended at
    // Sixteen hours remained at noon, and turning the clock back three days adds three full days,
    // 88 hours in all.
    EXPECT_NEAR(m->GetTimeUntilNextChallenge(), 3 * 86400.0 + 16 * 3600.0, 1e-6);
    // A report of today's deed while the clock is back changes nothing either.
    Report(ChallengeType::Deliver_Passenger, 1);
    EXPECT_EQ(m->GetCurrentProgress(), 5);
    // The clock put right a day later: one reset has passed, and the finished day moves the series on.
    AdvanceDays(4);
    Frames(1);
    EXPECT_EQ(m->GetCurrentDayIndex(), 1);
    EXPECT_EQ(m->GetCurrentProgress(), 0);
}

TEST_F(DailyChallengeTest, AResetCrossedDuringADriveMovesTheSeriesOnWithoutAReturnFromTheBackground) {
    m->FullToday();
    // One second before the reset. The two seconds added below end at 04:00:01, so the boundary is
    // crossed between frames.
    Clock::SetNowForTesting(Clock::TicksOf(2026, 6, 11, 3, 59, 59));
    Frames(2);
    EXPECT_EQ(m->GetCurrentDayIndex(), 0);
    Clock::AdvanceForTesting(2);
    // The manager notices the reset in its ordinary frame; no focus change or new Load is
    // involved.
    Frames(1);
    EXPECT_EQ(m->GetCurrentDayIndex(), 1);
    EXPECT_EQ(m->GetCurrentProgress(), 0);
    // The move is written to the store as well, so a restart right after it would not repeat it.
    EXPECT_EQ(PlayerSave::GetInt("TestSeriesDC_DAY_INDEX", -1), 1);
    // An unfinished day crossed in the foreground restarts the series the same way.
    AdvanceDays(1);
    Frames(1);
    EXPECT_EQ(m->GetCurrentDayIndex(), 0);
}

TEST_F(DailyChallengeTest, AnUnreadableResetTimeCountsAsNeverSet) {
    // The text begins with digits but is not a number as a whole, so it must be rejected instead
    // of being read as 12.
    PlayerSave::SetString("TestSeriesDC_LAST_RESET_TICKS", "12x");
    PlayerSave::SetInt("TestSeriesDC_TODAY_PROGRESS", 3);
    m->Load();
    // With no usable reset time the start of the current day is taken from the clock, and the
    // progress already saved is kept instead of being treated as a missed day.
    EXPECT_EQ(m->LastResetTicks(), Clock::TicksOf(2026, 6, 10, 4, 0));
    EXPECT_EQ(m->GetCurrentProgress(), 3);
}

TEST_F(DailyChallengeTest, WithoutADayReportsAreIgnoredAndCountsReadZero) {
    // An empty series, with Open called again so that the manager takes it.
    data = Series({});
    Open();
    Report(ChallengeType::Deliver_Passenger, 1);
    EXPECT_EQ(m->GetCurrentDay(), nullptr);
    EXPECT_EQ(m->GetCurrentRequired(), 0);
    // With no day there is nothing to collect, so today reads as already rewarded.
    EXPECT_TRUE(m->IsTodayRewarded());
    EXPECT_FALSE(m->IsSeriesComplete());
    // The share of an empty series is zero rather than a division by a count of zero.
    EXPECT_FLOAT_EQ(m->GetAllProgress(), 0.0f);
}

TEST_F(DailyChallengeTest, FinishingTheLastDayCompletesTheSeriesAndReportsStop) {
    ReachDay(3);
    // The last deed completes the series at once, without waiting for a reset.
    Report(ChallengeType::Deliver_Passenger_VIP, 1);
    EXPECT_TRUE(m->IsSeriesComplete());
    EXPECT_EQ(PlayerSave::GetInt("TestSeriesDC_SERIES_COMPLETE", 0), 1);
    // Five resets pass, yet a completed series neither moves on nor falls back to day 0, and the
    // last day's index stays.
    AdvanceDays(5);
    Open();
    EXPECT_TRUE(m->IsSeriesComplete());
    EXPECT_EQ(m->GetCurrentDayIndex(), 3);
}

TEST(DailyChallengeDataTest, ValidationNamesTheDaysAndBrokenDaysRejectTheAsset) {
    const auto ok = DailyChallengeData::FromJson(nlohmann::json::parse(R"({"Days": [
        {"ChallengeType": "Crash_Car", "RequiredCount": 3, "Reward": {"Type": "Gem", "Amount": 2}}]})"));
    ASSERT_TRUE(ok);
    // A copy is needed because Validate changes the days: it derives their names from the text
    // given and their position, so day 0 of "Week" becomes "Week0".
    DailyChallengeData d = *ok;
    d.Validate("Week");
    EXPECT_EQ(d.Days[0].Description, "Crash_Car --> 3");
    EXPECT_EQ(d.Days[0].SaveName, "Week0");
    engine::LogCapture quiet;
    // An unknown deed, a required count of zero, a negative reward, a missing reward, and a list
    // that is a number. One bad day is enough to reject the whole asset.
    for (
        const char* bad :
        {R"({"Days": [{"ChallengeType": "Fly", "RequiredCount": 1, "Reward": {"Type": "Coin", "Amount": 1}}]})",
         R"({"Days": [{"ChallengeType": "Crash_Car", "RequiredCount": 0, "Reward": {"Type": "Coin", "Amount": 1}}]})",
         R"({"Days": [{"ChallengeType": "Crash_Car", "RequiredCount": 1, "Reward": {"Type": "Coin", "Amount": -1}}]})",
         R"({"Days": [{"ChallengeType": "Crash_Car", "RequiredCount": 1}]})", R"({"Days": 3})"})
        EXPECT_FALSE(DailyChallengeData::FromJson(nlohmann::json::parse(bad))) << bad;
}

// The panel, with the objects it shows and hides.
class DailyChallengePanelTest : public DailyChallengeTest {
  protected:
    DailyChallengePanel* panel = nullptr;
    CoinSystem* wallet = nullptr;

    GameObject* Child(const char* name) { return GameObject::Create(name, panel->transform()); }
    void SetUp() override {
        // The base fixture runs first so that a loaded manager exists before the panel is created.
        // The wallet gives the rewards somewhere to go.
        DailyChallengeTest::SetUp();
        wallet = GameObject::Create("Wallet")->AddComponent<CoinSystem>();
        panel = GameObject::Create("Panel")->AddComponent<DailyChallengePanel>();
        panel->TodayActiveView = Child("Today");
        panel->TodayDoneView = Child("Done");
        panel->FinishedView = Child("Finished");
        panel->TodayRewardButton = Child("Collect");
        panel->TodayCollectedMark = Child("Collected");
        panel->SeriesRewardButton = Child("SeriesCollect");
        panel->SeriesCollectedMark = Child("SeriesCollected");
        panel->ActiveCountdownText = Child("Countdown")->AddComponent<engine::Text>();
        panel->RewardText = Child("Reward")->AddComponent<engine::Text>();
    }
};

TEST_F(DailyChallengePanelTest, TodayShowsCountdownAndRewardAndCollectsOnce) {
    EXPECT_FALSE(panel->gameObject()->activeSelf());  // hidden when it starts
    panel->Active();
    EXPECT_TRUE(panel->TodayActiveView->activeSelf());
    EXPECT_FALSE(panel->TodayDoneView->activeSelf());
    // From noon to 04:00 the next day is 16 hours. Minutes are not padded to two digits here, but
    // seconds are.
    EXPECT_EQ(panel->ActiveCountdownText->text(), "16:0:00");  // to 04:00 tomorrow
    EXPECT_EQ(panel->RewardText->text(), "ﻪﮑﺳ 100");
    const int coins = CoinSystem::Coin();
    panel->OnRewardToday_Click();  // not done yet: nothing
    EXPECT_EQ(CoinSystem::Coin(), coins);
    m->FullToday();
    panel->Refresh();
    EXPECT_TRUE(panel->TodayDoneView->activeSelf());
    EXPECT_TRUE(panel->TodayRewardButton->activeSelf());
    panel->OnRewardToday_Click();
    // The second click must find the day already paid. Day 0 gives 100 coins, and the balance
    // rises by that once.
    panel->OnRewardToday_Click();
    EXPECT_EQ(CoinSystem::Coin(), coins + 100);
    EXPECT_FALSE(panel->TodayRewardButton->activeSelf());
    EXPECT_TRUE(panel->TodayCollectedMark->activeSelf());
    EXPECT_TRUE(m->IsTodayRewarded());
}
TEST_F(DailyChallengePanelTest, ADayCollectedInAnEarlierRunShowsTheCollectedMark) {
    // Day 0 is finished and collected on the first pass, so the later checks concern the same day
    // coming round again.
    m->FullToday();
    panel->Active();
    panel->OnRewardToday_Click();
    const int coins = CoinSystem::Coin();
    AdvanceDays(1);  // day 1 left unfinished: the series comes back to day 0
    AdvanceDays(1);
    m->CatchUpToNow();
    ASSERT_EQ(m->GetCurrentDayIndex(), 0);
    // The day is done a second time, but its reward is remembered by the day's place in the
    // series, not by the date, so the button stays hidden and a click pays nothing.
    m->FullToday();
    panel->Refresh();
    EXPECT_FALSE(panel->TodayRewardButton->activeSelf());
    EXPECT_TRUE(panel->TodayCollectedMark->activeSelf());
    panel->OnRewardToday_Click();
    EXPECT_EQ(CoinSystem::Coin(), coins);
}

TEST_F(DailyChallengePanelTest, AClockTurnedBackPaysTodayOnce) {
    m->FullToday();
    panel->Active();
    panel->OnRewardToday_Click();
    const int coins = CoinSystem::Coin();
    AdvanceDays(-1);
    // Open replaces the manager that the panel was showing, so Refresh has to work with the new
    // one. The collected state must come from the store.
    Open();
    panel->Refresh();
    EXPECT_TRUE(panel->TodayCollectedMark->activeSelf());
    panel->OnRewardToday_Click();
    EXPECT_EQ(CoinSystem::Coin(), coins);
}

TEST_F(DailyChallengePanelTest, TheSeriesRewardAddsTheFlyingCarAndSelectsIt) {
    ReachDay(3);
    // ReachDay stops with day 3 unfinished, so the last day is finished separately to complete the
    // series.
    m->FullToday();
    ASSERT_TRUE(m->IsSeriesComplete());
    panel->Active();
    EXPECT_TRUE(panel->FinishedView->activeSelf());
    EXPECT_FALSE(panel->TodayActiveView->activeSelf());
    EXPECT_TRUE(panel->SeriesRewardButton->activeSelf());
    // Counted beforehand, because the two clicks below must add one car between them.
    const std::size_t owned = PlayerCars::GetAllCars().size();
    panel->OnRewardSeries_Click();
    panel->OnRewardSeries_Click();
    EXPECT_EQ(PlayerCars::GetAllCars().size(), owned + 1);
    EXPECT_EQ(PlayerCars::GetCarEnum(PlayerCars::GetCurrentCar()), CarEnum::Peykan_Fly);
    EXPECT_TRUE(m->IsSeriesRewarded());
    EXPECT_EQ(PlayerSave::GetInt("TestSeriesDC_SERIES_REWARDED", 0), 1);
    EXPECT_FALSE(panel->SeriesRewardButton->activeSelf());
    EXPECT_TRUE(panel->SeriesCollectedMark->activeSelf());
}

TEST_F(DailyChallengePanelTest, AnOpenPanelShowsTheNextDayWhenItsCountdownRunsOut) {
    m->FullToday();
    Clock::SetNowForTesting(Clock::TicksOf(2026, 6, 11, 3, 59, 58));
    panel->Active();
    EXPECT_TRUE(panel->TodayDoneView->activeSelf());
    EXPECT_EQ(panel->ActiveCountdownText->text(), "0:02");
    // Game time and the wall clock run together in a drive.
    for (int i = 0; i < 150; ++i) {
        // The wall clock is moved by one frame's time along with each frame. With a fixed wall
        // clock the reset hour would not be reached, however many frames ran.
        Clock::AdvanceForTesting(kFrame);
        Frames(1);
    }
    EXPECT_EQ(m->GetCurrentDayIndex(), 1);
    EXPECT_TRUE(panel->TodayActiveView->activeSelf());
    // The 150 frames last 2.5 s, half a second past the reset, so the new countdown is close to a
    // full day of 86,400 seconds.
    EXPECT_GT(panel->Countdown(), 86000.0f);
}
}  // namespace

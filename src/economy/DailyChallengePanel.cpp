/*
 * Shows the manager's state and pays out its rewards. Refresh picks one of three views: series
 * finished, today open or today done. For the last two it starts a countdown that Update runs down
 * locally; at zero the manager is caught up and the panel is read afresh. The click handlers check
 * that a reward is due, record it as collected, pay it and refresh.
 */
#include "economy/DailyChallengePanel.h"

#include <cmath>

#include "core/MathHelper.h"
#include "core/PlayerSave.h"
#include "economy/CoinSystem.h"
#include "economy/DailyChallengeManager.h"
#include "economy/PlayerCars.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/time.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "text/PersianChar.h"

namespace {

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void SetText(engine::Text* t, std::string s) {
    if (t) t->SetText(std::move(s));
}

std::string Shaped(const std::string& plain) {
    static const PersianChar shaper;
    return shaper.UnityPersianText(plain);
}

}  // namespace

void DailyChallengePanel::Awake() {
    gameObject()->SetActive(false);
}

void DailyChallengePanel::Active() {
    gameObject()->SetActive(true);
    Refresh();
}

void DailyChallengePanel::Deactive() {
    _counting = false;
    gameObject()->SetActive(false);
}

void DailyChallengePanel::Refresh() {
    DailyChallengeManager* m = DailyChallengeManager::Instance();
    // Cleared first so that the early returns, with no manager or a finished series, leave no
    // countdown running.
    _counting = false;
    if (!m) return;
    if (OverallSlider) OverallSlider->SetValueWithoutNotify(m->GetAllProgress());
    if (m->IsSeriesComplete()) {
        Show(FinishedView, true);
        Show(TodayActiveView, false);
        Show(TodayDoneView, false);
        Show(SeriesRewardButton, !m->IsSeriesRewarded());
        Show(SeriesCollectedMark, m->IsSeriesRewarded());
        return;
    }
    Show(FinishedView, false);
    const bool done = m->IsTodayComplete();
    Show(TodayActiveView, !done);
    Show(TodayDoneView, done);
    // Read from the clock once per Refresh; from then on Update subtracts frame time.
    _countdown = static_cast<float>(m->GetTimeUntilNextChallenge());
    _counting = true;
    if (!done) {
        if (TodaySlider) TodaySlider->SetValueWithoutNotify(m->GetCurrentProgressRatio());
        SetText(TitleText, Shaped(m->GetTodayTitle()));
        SetText(RemainText, Shaped(m->GetTodayRemain()));
        if (const DailyChallengeDay* day = m->GetCurrentDay()) {
            std::string label = day->Reward.Type == RewardType::Gem ? kGemRewardText : kCoinRewardText;
            const std::size_t star = label.find('*');
            // Both reward texts must contain a "*": with none, find gives npos and replace throws
            // out_of_range.
            label.replace(star, 1, MathHelper::GetStringWithComma(day->Reward.Amount));
            SetText(RewardText, label);
        }
    } else {
        Show(TodayRewardButton, !m->IsTodayRewarded());
        Show(TodayCollectedMark, m->IsTodayRewarded());
    }
    ShowCountdown();
}

void DailyChallengePanel::ShowCountdown() {
    // Time left can be negative when a reset has just passed, so the display stops at 0.
    const double shown = std::max(0.0, std::nearbyint(static_cast<double>(_countdown)));  // halves to even
    const std::string text = MathHelper::GetTimeString(static_cast<int>(shown));
    SetText(ActiveCountdownText, text);
    SetText(DoneCountdownText, text);
}

void DailyChallengePanel::Update() {
    if (!_counting) return;
    _countdown -= engine::Time::deltaTime();
    if (_countdown <= 0.0f) {
        // Today has ended while the panel is open: move the series on before showing it again.
        if (DailyChallengeManager* m = DailyChallengeManager::Instance()) m->CatchUpToNow();
        // Refreshing after the catch-up picks up the new day and a new countdown. Refresh also
        // draws the time, hence the return.
        Active();
        return;
    }
    ShowCountdown();
}

void DailyChallengePanel::OnRewardToday_Click() {
    DailyChallengeManager* m = DailyChallengeManager::Instance();
    // A missing manager gives a null day too, so the single test of day below covers both before m
    // is used.
    const DailyChallengeDay* day = m ? m->GetCurrentDay() : nullptr;
    // Only a finished day pays, and only once: the flag is set before the wallet is touched.
    if (!day || m->IsTodayRewarded() || !m->IsTodayComplete()) return;
    // The amount and type are copied before any state changes, so the payment below does not
    // depend on the day still being current.
    const Reward reward = day->Reward;
    // Two marks are set: this one belongs to the day and outlasts resets, while the manager's
    // covers today only.
    PlayerSave::SetBool(DailyChallengeManager::DayRewardKey(*day), true);
    m->GrantDailyReward(reward);
    // Without a wallet object the stored balance is raised through the static functions, so the
    // reward is still paid.
    if (CoinSystem* wallet = CoinSystem::Instance()) {
        if (reward.Type == RewardType::Gem)
            wallet->AddGem(reward.Amount);
        else
            wallet->AddCoin(reward.Amount, false);
    } else if (reward.Type == RewardType::Gem) {
        CoinSystem::SetGem(CoinSystem::Gem() + reward.Amount);
    } else {
        CoinSystem::SetCoin(CoinSystem::Coin() + reward.Amount);
    }
    Refresh();
}

void DailyChallengePanel::OnRewardSeries_Click() {
    DailyChallengeManager* m = DailyChallengeManager::Instance();
    if (!m || m->IsSeriesRewarded() || !m->IsSeriesComplete()) return;
    // Marked before the car is added, so another click cannot add a second one.
    m->GrantSeriesReward();
    const std::string id = PlayerCars::AddNewCar(CarEnum::Peykan_Fly);
    // An empty id means no car was added, so there is nothing to select and the current choice
    // stays.
    if (id.empty())
        engine::Log::Error("[DailyChallengePanel] the series car could not be added");
    else
        PlayerCars::SelectCar(id);
    // Swaps the reward button for the collected mark.
    Refresh();
}

/*
 * Keeps the player's place in the series and moves it as days pass. Awake loads the series and
 * texts, then Load restores the stored state and catches up with the clock. CatchUpToNow carries
 * the series over passed resets; it runs on load, on return from the background, from Update once
 * the cached reset is reached, and before a late report is counted. ReportProgress raises today's
 * count, saves it and feeds the alert. The reward methods only record that something was
 * collected; paying is the caller's job.
 */
#include "economy/DailyChallengeManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/PlayerSave.h"
#include "economy/DailyChallengeAlert.h"
#include "platform/assets/resources.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/object.h"

using engine::Clock;

namespace {

// Replaces every "$", not just the first, so a template may show the count more than once or not
// at all.
std::string ReplaceDollars(const std::string& text, int count) {
    const std::string n = std::to_string(count);
    std::string out;
    for (char c : text) {
        if (c == '$')
            out += n;
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string DailyChallengeManager::ChallengeView::GetTitle(int count) const {
    return ReplaceDollars(Title, count);
}
std::string DailyChallengeManager::ChallengeView::GetRemain(int count) const {
    return ReplaceDollars(Remain, count);
}

std::optional<DailyChallengeManager::Tuning> DailyChallengeManager::Tuning::FromJson(
    const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    Tuning t;
    const nlohmann::json hour = json.value("ResetHour", nlohmann::json(4));
    if (!hour.is_number_integer() || hour.get<int>() < 0 || hour.get<int>() > 23) {
        engine::Log::Error("[DailyChallengeManager] ResetHour should be a whole hour 0..23");
        return std::nullopt;
    }
    t.ResetHour = hour.get<int>();
    t.ShowTime = json.value("ShowTime", 3.0f);
    // Written as a negated comparison so that NaN is rejected too.
    if (!(t.ShowTime > 0.0f)) {
        engine::Log::Error("[DailyChallengeManager] ShowTime should be more than 0 seconds");
        return std::nullopt;
    }
    const nlohmann::json views = json.value("Views", nlohmann::json::object());
    if (!views.is_object()) return std::nullopt;
    // Views are added in enum order, which is what lets a ChallengeType serve as the index later.
    // One missing deed rejects the whole tuning, since skipping it would shift all the texts after
    // it.
    for (int i = 0; i < kChallengeTypeCount; ++i) {
        ChallengeView v;
        const std::string name(ChallengeTypeName(static_cast<ChallengeType>(i)));
        if (!views.contains(name) || !views[name].is_object()) {
            engine::Log::Error("[DailyChallengeManager] no texts for the deed ", name);
            return std::nullopt;
        }
        v.Title = views[name].value("Title", std::string());
        v.Remain = views[name].value("Remain", std::string());
        t.Views.push_back(std::move(v));
    }
    return t;
}

const DailyChallengeManager::Tuning* DailyChallengeManager::Tuning::Get() {
    const Tuning* t = engine::Resources::LoadKept<Tuning>("Tuning/DailyChallenges");
    if (!t) engine::Log::Error("[DailyChallengeManager] the tuning could not be loaded");
    return t;
}

// Type and name come from the position in the list and overwrite whatever was there, so the order
// of Views decides which deed a text belongs to.
void DailyChallengeManager::ValidateViews() {
    for (std::size_t i = 0; i < Views.size(); ++i) {
        Views[i].Type = static_cast<ChallengeType>(i);
        Views[i].Name = std::string(ChallengeTypeName(Views[i].Type));
    }
}

void DailyChallengeManager::Awake() {
    // An object that fails to claim the instance stops here, before it can load or change any
    // stored state.
    if (!ClaimInstance()) return;
    engine::Object::DontDestroyOnLoad(gameObject());
    // A series or texts set beforehand are kept. If Views is already filled, the tuning is not
    // read and _resetHour keeps its value too.
    if (!_data) _data = DailyChallengeData::Load();
    if (Views.empty())
        if (const Tuning* t = Tuning::Get()) {
            Views = t->Views;
            _resetHour = t->ResetHour;
        }
    ValidateViews();
    // Must come last: the stored keys need the series name, and the catch-up needs the reset hour.
    Load();
}

void DailyChallengeManager::OnDestroy() {
    // Saving depends on still being the instance, so it has to come before the release. An object
    // that never claimed it must not write its default state over the real one.
    if (Instance() == this && _data) Save();
    ReleaseInstance();
}

void DailyChallengeManager::OnApplicationPause(bool paused) {
    if (!paused) CatchUpToNow();
}

void DailyChallengeManager::OnApplicationFocus(bool focused) {
    if (focused) CatchUpToNow();
}

void DailyChallengeManager::Update() {
    // A reset passed while the app stayed in front (a drive through the reset hour): catch up at once
    // rather than on the next return from the background.
    if (!_data || _seriesComplete) return;
    // Comparing with the cached tick keeps the per-frame cost to one clock read, with no calendar
    // arithmetic.
    if (Clock::UtcNowTicks() >= _nextReset) CatchUpToNow();
}

void DailyChallengeManager::Load() {
    if (!_data) return;
    const std::string p = Prefix();
    _currentDayIndex = PlayerSave::GetInt(DayIndexKey(p), 0);
    _currentProgress = std::max(0, PlayerSave::GetInt(TodayProgressKey(p), 0));
    _seriesComplete = PlayerSave::GetInt(SeriesCompleteKey(p), 0) == 1;
    _todayRewarded = PlayerSave::GetInt(TodayRewardedKey(p), 0) == 1;
    _seriesRewarded = PlayerSave::GetInt(SeriesRewardedKey(p), 0) == 1;
    const std::int64_t stored = PlayerSave::GetLong(LastResetKey(p), 0);
    if (stored > 0) {
        _lastReset = stored;
    } else {
        // Never set (or unreadable): today began at the latest reset boundary.
        const std::int64_t next = GetNextResetTimeUTC(Clock::UtcNowTicks());
        // With a reset hour of 4 at Tuesday 10:00, the next reset is Wednesday 04:00, so today
        // began Tuesday 04:00. The day is subtracted in local time so that the result stays on the
        // reset hour when the UTC offset changes overnight.
        _lastReset = Clock::LocalToUtc(Clock::UtcToLocal(next) - Clock::kTicksPerDay);
    }
    _nextReset = GetNextResetTimeUTC(_lastReset);
    CatchUpToNow();
}

void DailyChallengeManager::Save() const {
    if (!_data) return;
    const std::string p = Prefix();
    PlayerSave::SetInt(DayIndexKey(p), _currentDayIndex);
    PlayerSave::SetString(LastResetKey(p), std::to_string(_lastReset));
    PlayerSave::SetInt(SeriesCompleteKey(p), _seriesComplete ? 1 : 0);
    PlayerSave::SetInt(TodayProgressKey(p), _currentProgress);
    PlayerSave::SetInt(TodayRewardedKey(p), _todayRewarded ? 1 : 0);
    PlayerSave::SetInt(SeriesRewardedKey(p), _seriesRewarded ? 1 : 0);
}

// With a reset hour of 4, local 03:00 gives 04:00 the same day, while exactly 04:00 gives 04:00
// the next day. CatchUpToNow relies on this strictness: feeding a boundary back in must yield the
// following one, or its loop would not advance.
std::int64_t DailyChallengeManager::GetNextResetTimeUTC(std::int64_t utcRef) const {
    const std::int64_t local = Clock::UtcToLocal(utcRef);
    std::int64_t dayStart = local - local % Clock::kTicksPerDay;
    // In C++ the remainder of a negative number is negative, which would round up to the following
    // midnight; this steps back to the start of the day.
    if (local % Clock::kTicksPerDay < 0) dayStart -= Clock::kTicksPerDay;
    std::int64_t reset = dayStart + static_cast<std::int64_t>(_resetHour) * 3600 * Clock::kTicksPerSecond;
    if (local >= reset) reset += Clock::kTicksPerDay;
    return Clock::LocalToUtc(reset);
}

// Example: the day at index 2 is finished and three resets pass. The first moves to index 3 with a
// count of 0; the second finds that day unfinished and returns to index 0; the start then jumps to
// the latest boundary, which covers the third.
void DailyChallengeManager::CatchUpToNow() {
    if (!_data || _seriesComplete) return;
    const std::int64_t now = Clock::UtcNowTicks();
    if (now < _lastReset && !_warnedClockBack) {
        // The clock was turned back before today began. Today keeps its day, count and reward mark and
        // ends at the reset it always ended at, so putting the clock right again passes one reset, not
        // the days it went back; each day's reward is paid once by its own flag.
        engine::Log::Warning(
            "[DailyChallengeManager] the clock is before the start of today; today still ends at ",
            GetNextResetTimeUTC(_lastReset));
        _warnedClockBack = true;
    }
    while (true) {
        const std::int64_t b = GetNextResetTimeUTC(_lastReset);
        if (now < b) break;
        // Has to be read before the index and count change, as it judges the day that is ending.
        const bool done = _currentProgress >= GetCurrentRequired();
        _currentDayIndex = done ? _currentDayIndex + 1 : 0;
        _currentProgress = 0;
        _todayRewarded = false;
        // The index now lies past the last day, so GetCurrentDay returns null, and the completed
        // flag stops all later catch-ups.
        if (_currentDayIndex >= DayCount()) {
            _seriesComplete = true;
            break;
        }
        _lastReset = b;
        if (_currentDayIndex == 0) {
            // Back at the start: further missed days change nothing, so jump to the latest boundary.
            const std::int64_t next = GetNextResetTimeUTC(now);
            // The max keeps the start of the day from moving backwards.
            _lastReset =
                std::max(_lastReset, Clock::LocalToUtc(Clock::UtcToLocal(next) - Clock::kTicksPerDay));
        }
    }
    // The cache must follow every change of _lastReset, or Update would compare against an old
    // boundary.
    _nextReset = GetNextResetTimeUTC(_lastReset);
    Save();
}

void DailyChallengeManager::ReportProgress(ChallengeType type, int amount) {
    // A deed done after the reset but before the next Update has to count for the new day, not the
    // one that just ended.
    if (_data && !_seriesComplete && Clock::UtcNowTicks() >= _nextReset) CatchUpToNow();
    const DailyChallengeDay* day = GetCurrentDay();
    // Reports for another deed or a finished day are dropped without a save or an alert.
    if (_seriesComplete || !day || day->ChallengeType != type || IsTodayComplete()) return;
    const int required = day->RequiredCount;
    const int old = _currentProgress;
    // Added as long long so that a large amount cannot overflow. The result is held between 0 and
    // the required count: 4 plus 10 with 5 required gives 5, and a negative amount stops at 0.
    const long long sum = static_cast<long long>(old) + amount;
    _currentProgress = static_cast<int>(std::clamp<long long>(sum, 0, required));
    // Finishing the last day completes the series at once instead of at the next reset.
    if (_currentProgress >= required && !_todayRewarded && _currentDayIndex == DayCount() - 1 &&
        !_seriesRewarded)
        _seriesComplete = true;
    Save();
    // Both values are shares of the day's count: going from 2 to 3 of 4 runs the slider from 0.5
    // to 0.75.
    if (Alert)
        Alert->Show(GetTodayTitle(), static_cast<float>(old) / static_cast<float>(required),
                    static_cast<float>(_currentProgress) / static_cast<float>(required));
}

const DailyChallengeDay* DailyChallengeManager::GetCurrentDay() const {
    if (!_data || _currentDayIndex < 0 || _currentDayIndex >= DayCount()) return nullptr;
    return &_data->Days[static_cast<std::size_t>(_currentDayIndex)];
}

int DailyChallengeManager::GetCurrentRequired() const {
    const DailyChallengeDay* d = GetCurrentDay();
    return d ? d->RequiredCount : 0;
}

// Without a current day the required count is 0, so this returns true; callers that need a real
// day must check GetCurrentDay as well.
bool DailyChallengeManager::IsTodayComplete() const {
    return _currentProgress >= GetCurrentRequired();
}

float DailyChallengeManager::GetCurrentProgressRatio() const {
    const int r = GetCurrentRequired();
    return r > 0 ? static_cast<float>(_currentProgress) / static_cast<float>(r) : 0.0f;
}

float DailyChallengeManager::GetAllProgress() const {
    const int n = DayCount();
    if (n == 0) return 0.0f;
    // At index 2 of 10 with today finished, 3 days are done, giving 0.3. Past the last day the sum
    // exceeds the day count, and the clamp brings it back to 1.
    const int done = _currentDayIndex + (IsTodayComplete() ? 1 : 0);
    return std::clamp(static_cast<float>(done) / static_cast<float>(n), 0.0f, 1.0f);
}

// Reads the day's own stored flag, not _todayRewarded, which is cleared at each reset. A day
// replayed after the series fell back to its start therefore does not pay again. Having no day
// counts as rewarded, so nothing is offered.
bool DailyChallengeManager::IsTodayRewarded() const {
    const DailyChallengeDay* d = GetCurrentDay();
    return !d || PlayerSave::GetBool(DayRewardKey(*d), false);
}

std::string DailyChallengeManager::GetTodayTitle() const {
    const DailyChallengeDay* d = GetCurrentDay();
    // With no current day the index is set just out of range, so the bounds check below returns an
    // empty title.
    const auto i = d ? static_cast<std::size_t>(d->ChallengeType) : Views.size();
    return i < Views.size() ? Views[i].GetTitle(d->RequiredCount) : std::string();
}

std::string DailyChallengeManager::GetTodayRemain() const {
    const DailyChallengeDay* d = GetCurrentDay();
    return d ? GetRemain(d->ChallengeType, d->RequiredCount - _currentProgress) : std::string();
}

std::string DailyChallengeManager::GetRemain(ChallengeType type, int count) const {
    const auto i = static_cast<std::size_t>(type);
    return i < Views.size() ? Views[i].GetRemain(count) : std::string();
}

double DailyChallengeManager::GetTimeUntilNextChallenge() const {
    return static_cast<double>(GetNextResetTimeUTC(_lastReset) - Clock::UtcNowTicks()) /
           static_cast<double>(Clock::kTicksPerSecond);
}

void DailyChallengeManager::FullToday() {
    // Reports the full count whatever has been done already; the clamp in ReportProgress cuts off
    // the excess.
    if (const DailyChallengeDay* d = GetCurrentDay()) ReportProgress(d->ChallengeType, d->RequiredCount);
}

// Adds nothing to the wallet and does not set the day's own flag; the caller must do both.
void DailyChallengeManager::GrantDailyReward(const Reward& reward) {
    _todayRewarded = true;
    engine::Log::Info("Granted daily ", reward.Amount, " ", RewardTypeName(reward.Type));
    Save();
}

void DailyChallengeManager::GrantSeriesReward() {
    _seriesRewarded = true;
    Save();
}

#pragma once
// The daily challenges: today's deed and its count, the day of the series, the reset boundary that
// started today, and the rewards collected. Gameplay code everywhere reports deeds through
// ReportProgress; only today's deed counts. A day runs until the next reset at a fixed local hour; a day
// not finished by then sends the series back to its first day. Survives scene loads.
//
// Stored (through PlayerSave), P being the series asset's name: P + "DC_DAY_INDEX",
// P + "DC_LAST_RESET_TICKS" (ticks as decimal text, "0" = never), P + "DC_SERIES_COMPLETE",
// P + "DC_TODAY_PROGRESS", P + "DC_TODAY_REWARDED", P + "DC_SERIES_REWARDED" (ints, 1 = true), and
// "DailyReward-" + a day's SaveName (bool) once that day's reward is collected.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/DailyChallengeData.h"
#include "platform/object/component.h"
#include "platform/object/singleton.h"

class DailyChallengeAlert;

class DailyChallengeManager : public engine::Component, public engine::Singleton<DailyChallengeManager> {
  public:
    // The texts of one deed; "$" in a template stands for the count.
    struct ChallengeView {
        std::string Name;  // the deed's name, set by validation
        ChallengeType Type = ChallengeType::Deliver_Passenger;
        std::string Title;
        std::string Remain;
        std::string GetTitle(int count) const;
        std::string GetRemain(int count) const;
    };

    // The reset hour, how long the alert stays down and the texts of the thirteen deeds, from
    // "Tuning/DailyChallenges".
    struct Tuning {
        int ResetHour = 4;
        float ShowTime = 3.0f;
        std::vector<ChallengeView> Views;
        static std::optional<Tuning> FromJson(const nlohmann::json& json);
        static const Tuning* Get();  // nullptr (logged) when it cannot be read
    };

    std::shared_ptr<const DailyChallengeData> _data;
    int _resetHour = 4;
    DailyChallengeAlert* Alert = nullptr;
    std::vector<ChallengeView> Views;  // indexed by ChallengeType; names and types set by ValidateViews

    void ValidateViews();

    // The stored keys, for the series asset named `prefix`.
    static std::string DayIndexKey(const std::string& prefix) { return prefix + "DC_DAY_INDEX"; }
    static std::string LastResetKey(const std::string& prefix) { return prefix + "DC_LAST_RESET_TICKS"; }
    static std::string SeriesCompleteKey(const std::string& prefix) { return prefix + "DC_SERIES_COMPLETE"; }
    static std::string TodayProgressKey(const std::string& prefix) { return prefix + "DC_TODAY_PROGRESS"; }
    static std::string TodayRewardedKey(const std::string& prefix) { return prefix + "DC_TODAY_REWARDED"; }
    static std::string SeriesRewardedKey(const std::string& prefix) { return prefix + "DC_SERIES_REWARDED"; }
    static std::string DayRewardKey(const DailyChallengeDay& day) { return "DailyReward-" + day.SaveName; }

    void ReportProgress(ChallengeType type, int amount);

    const DailyChallengeDay* GetCurrentDay() const;
    bool IsTodayComplete() const;
    int GetCurrentProgress() const { return _currentProgress; }
    int GetCurrentRequired() const;
    float GetCurrentProgressRatio() const;
    float GetAllProgress() const;
    bool IsSeriesComplete() const { return _seriesComplete; }
    bool IsSeriesRewarded() const { return _seriesRewarded; }
    bool IsTodayRewarded() const;
    int GetCurrentDayIndex() const { return _currentDayIndex; }
    std::string GetTodayTitle() const;
    std::string GetTodayRemain() const;
    std::string GetRemain(ChallengeType type, int count) const;
    // Seconds from now to the reset after today's start (negative once it has passed).
    double GetTimeUntilNextChallenge() const;
    // The first reset hour, local time, strictly after utcRef (ticks).
    std::int64_t GetNextResetTimeUTC(std::int64_t utcRef) const;
    std::int64_t LastResetTicks() const { return _lastReset; }

    void FullToday();
    void GrantDailyReward(const Reward& reward);
    void GrantSeriesReward();

    // Moves the series over every reset that has passed since today began, then saves.
    void CatchUpToNow();
    void Save() const;
    // Reads the stored values and catches up (done when the manager wakes; tests call it again).
    void Load();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

  private:
    std::string Prefix() const { return _data ? _data->name : std::string(); }
    int DayCount() const { return _data ? static_cast<int>(_data->Days.size()) : 0; }

    int _currentDayIndex = 0;
    int _currentProgress = 0;
    std::int64_t _lastReset = 0;  // ticks, UTC
    bool _seriesComplete = false;
    bool _todayRewarded = false;
    bool _seriesRewarded = false;
    bool _warnedClockBack = false;
    std::int64_t _nextReset = 0;  // cached reset after _lastReset, for the cheap per-frame check
};

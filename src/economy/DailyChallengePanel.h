#pragma once
// The challenge panel: the share of the series done, today's deed with its slider, count left and
// reward, or today's collect button once it is done, or the series' car once the series is finished;
// and the time to the next reset, counted down every frame.
#include <string>

#include "platform/object/component.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

class DailyChallengePanel : public engine::Component {
  public:
    // Shaped reward labels: "*" stands for the amount with thousands separators.
    static constexpr const char* kCoinRewardText = "ﻪﮑﺳ *";
    static constexpr const char* kGemRewardText = "ﺱﺎﻤﻟﺍ *";

    engine::Slider* OverallSlider = nullptr;
    engine::GameObject* TodayActiveView = nullptr;
    engine::GameObject* TodayDoneView = nullptr;
    engine::GameObject* FinishedView = nullptr;
    engine::Slider* TodaySlider = nullptr;
    engine::Text* TitleText = nullptr;
    engine::Text* RemainText = nullptr;
    engine::Text* RewardText = nullptr;
    engine::Text* ActiveCountdownText = nullptr;
    engine::Text* DoneCountdownText = nullptr;
    engine::GameObject* TodayRewardButton = nullptr;
    engine::GameObject* TodayCollectedMark = nullptr;
    engine::GameObject* SeriesRewardButton = nullptr;
    engine::GameObject* SeriesCollectedMark = nullptr;

    void Active();
    void Deactive();
    void Refresh();
    void OnRewardToday_Click();
    void OnRewardSeries_Click();

    bool IsCounting() const { return _counting; }
    float Countdown() const { return _countdown; }

    void Awake() override;
    void Update() override;

  private:
    void ShowCountdown();
    bool _counting = false;
    float _countdown = 0.0f;
};

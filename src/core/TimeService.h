#pragma once
// The one way game time is slowed: eases the time scale towards a target over real time, so pauses and
// pop-ups can freeze the game and still animate themselves. Lives for the whole run.
#include <functional>

#include "platform/object/component.h"
#include "platform/object/singleton.h"
#include "platform/routine.h"

class TimeService : public engine::Component, public engine::Singleton<TimeService> {
  public:
    float defaultDuration = 1.0f;  // seconds of real time per ease
    engine::RoutineId currentRoutine;
    bool IsFreeze = false;

    void Awake() override;
    void OnDestroy() override;

    // Eases from the current scale to targetScale over defaultDuration of real time; the last request wins.
    void LerpTimeScale(float targetScale, std::function<void()> onComplete = nullptr);
    void ResetTimeScale();

  private:
    engine::Routine Ease(float target, float duration, std::function<void()> onComplete);
};

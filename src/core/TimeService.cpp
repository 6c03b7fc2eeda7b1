#include "core/TimeService.h"

#include <algorithm>

#include "platform/object/game_object.h"
#include "platform/object/singleton.h"
#include "platform/time.h"

using engine::Time;

void TimeService::Awake() {
    if (!ClaimInstance()) return;
    engine::Object::DontDestroyOnLoad(gameObject());
}

void TimeService::OnDestroy() {
    ReleaseInstance();
}

void TimeService::LerpTimeScale(float targetScale, std::function<void()> onComplete) {
    IsFreeze = targetScale <= 0.01f;
    StopRoutine(currentRoutine);
    currentRoutine = {};
    currentRoutine = StartRoutine(Ease(targetScale, defaultDuration, std::move(onComplete)));
}

void TimeService::ResetTimeScale() {
    Time::SetTimeScale(1.0f);
    StopRoutine(currentRoutine);
    currentRoutine = {};
    IsFreeze = false;
}

engine::Routine TimeService::Ease(float target, float duration, std::function<void()> onComplete) {
    const float start = Time::timeScale();
    double elapsed = 0.0;
    for (;;) {
        const double t = duration > 0.0f ? std::clamp(elapsed / duration, 0.0, 1.0) : 1.0;
        // Frame times do not sum exactly; a millionth of the ease is close enough to its end.
        if (t >= 1.0 - 1e-6) break;
        Time::SetTimeScale(std::max(0.0f, start + (target - start) * static_cast<float>(t)));
        co_await engine::NextFrame();
        // Real time, so an ease towards zero still finishes while the game stands still.
        elapsed += Time::unscaledDeltaTime();
    }
    Time::SetTimeScale(std::max(0.0f, target));
    currentRoutine = {};
    if (onComplete) onComplete();
}

/*
 * Passes a component's enable changes, routines and timed calls on to the current engine. Invoke
 * and InvokeRepeating wrap their function in a small coroutine and start it with an extra true,
 * the same flag CancelInvoke passes when it stops them.
 */
#include "platform/object/component.h"

#include "platform/engine.h"
#include "platform/object/game_object.h"

namespace engine {

void Component::SetEnabled(bool value) {
    if (state_.enabled == value) return;
    state_.enabled = value;
    // Before the component is attached only the flag changes, and the engine is not told.
    if (gameObject_) Engine::Current().ComponentEnabledChanged(this, value);
}

bool Component::isActiveAndEnabled() const {
    return state_.enabled && gameObject_ && gameObject_->activeInHierarchy() && !state_.destroyPending;
}

RoutineId Component::StartRoutine(Routine routine) {
    return Engine::Current().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    Engine::Current().StopRoutine(this, id);
}

void Component::StopAllRoutines() {
    Engine::Current().StopRoutines(this);
}

namespace {

// Taking fn by value keeps it in the coroutine's own frame; a reference could dangle during the
// wait, after Invoke has returned.
Routine InvokeAfter(std::function<void()> fn, float delay) {
    co_await Seconds(delay);
    fn();
}

// With delay 2 and rate 0.5, fn runs at about 2, 2.5 and 3 seconds; each wait begins after fn
// returns.
Routine InvokeEvery(std::function<void()> fn, float delay, float rate) {
    co_await Seconds(delay);
    for (;;) {
        fn();
        // A rate of zero would fire every frame forever; one frame is the least we wait.
        if (rate > 0.0f)
            co_await Seconds(rate);
        else
            co_await NextFrame();
    }
}

}  // namespace

RoutineId Component::Invoke(std::function<void()> fn, float delay) {
    return Engine::Current().StartRoutine(this, InvokeAfter(std::move(fn), delay), true);
}

RoutineId Component::InvokeRepeating(std::function<void()> fn, float delay, float rate) {
    return Engine::Current().StartRoutine(this, InvokeEvery(std::move(fn), delay, rate), true);
}

void Component::CancelInvoke() {
    Engine::Current().StopRoutines(this, true);
}

}  // namespace engine

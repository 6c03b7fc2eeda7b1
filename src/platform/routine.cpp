/*
 * Stores a wait on the outermost routine's root, and turns an escaped exception into a log line
 * and a failed root.
 */
#include "platform/routine.h"

#include "platform/log.h"
#include "platform/time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // Game code does not throw; a routine that does is ended and reported, never left half-run.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("[Routine] stopped by an exception: ", e.what());
    } catch (...) {
        Log::Error("[Routine] stopped by an unknown exception");
    }
    // FinalAwaiter then marks the root done instead of resuming the awaiting parent.
    if (root) root->failed = true;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineRoot* root = h.promise().root;
    if (!root) return;
    root->wait = kind;
    // h may be a nested routine, so resuming it continues where the wait was asked for.
    root->resumePoint = h;
    root->suspendFrame = Time::frameCount();
    root->suspendFixedStep = Time::fixedStepCount();
    switch (kind) {
        case WaitKind::Seconds:
            // A deadline, not a duration.
            root->until = Time::time() + amount;
            break;
        case WaitKind::RealSeconds:
            root->until = Time::unscaledTime() + amount;
            break;
        case WaitKind::Until:
            root->predicate = std::move(predicate);
            break;
        default:
            break;
    }
}

}  // namespace engine

/*
 * Guarded setters for the shared time state: a value that is not finite or lies out of range is
 * logged and dropped, so the previous setting stays in force.
 */
#include "platform/time.h"

#include <cmath>

#include "platform/log.h"

namespace engine {

void Time::SetTimeScale(float scale) {
    // Zero is accepted here, unlike in the two setters below.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Error("[Time] time scale must be finite and not negative, got ", scale);
        return;
    }
    s_.timeScale = scale;
}

void Time::SetFixedDeltaTime(float dt) {
    if (!std::isfinite(dt) || dt <= 0.0f) {
        Log::Error("[Time] fixed step must be positive, got ", dt);
        return;
    }
    s_.fixedDeltaTime = dt;
}

void Time::SetMaximumDeltaTime(float dt) {
    if (!std::isfinite(dt) || dt <= 0.0f) {
        Log::Error("[Time] maximum frame time must be positive, got ", dt);
        return;
    }
    s_.maximumDeltaTime = dt;
}

}  // namespace engine

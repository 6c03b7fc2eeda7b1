/*
 * Computes pixels per canvas unit, either as a fixed factor or from the screen's ratio to a
 * reference size.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFor(glm::ivec2 screenSize) const {
    float s = scaleFactor;
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize) {
        const glm::vec2 ref = glm::max(referenceResolution, glm::vec2(1.0f));
        const glm::vec2 screen = glm::max(glm::vec2(screenSize), glm::vec2(1.0f));
        const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        const float logW = std::log2(screen.x / ref.x);
        const float logH = std::log2(screen.y / ref.y);
        // A 1600 by 600 screen against 800 by 600 has logs 1 and 0, so a match of 0.5 gives 2^0.5,
        // about 1.41.
        s = std::exp2(logW + (logH - logW) * match);
    }
    return std::isfinite(s) && s > 1e-4f ? s : 1.0f;
}

}  // namespace engine

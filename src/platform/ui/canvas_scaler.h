#pragma once
// How big a canvas unit is on this screen. Screens are laid out for a reference resolution and
// scaled to the actual one, matching its width, its height, or a blend of the two (on a log scale,
// so that a screen twice as wide and half as high as the reference comes out at scale 1 with 0.5).
#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace engine {

class CanvasScaler final : public ClonableComponent<CanvasScaler> {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f;  // ConstantPixelSize
    glm::vec2 referenceResolution{800.0f, 600.0f};
    float matchWidthOrHeight = 0.0f;  // 0 width, 1 height

    // The scale for a screen of this size; always positive.
    float ScaleFor(glm::ivec2 screenSize) const;
};

}  // namespace engine

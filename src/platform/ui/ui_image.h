#pragma once
// A coloured rectangle, optionally showing a sprite, optionally only partly filled (gauges, timers,
// radial cooldowns). Named UiImage because engine::Image is the CPU picture type.
#include "platform/ui/graphic.h"
#include "platform/ui/ui_sprite.h"

namespace engine {

class UiImage final : public ClonableComponent<UiImage, Graphic> {
  public:
    // Sliced: the sprite's border stays at its pixel size (one canvas unit per pixel) and the middle
    // stretches, for panels and buttons with rounded corners.
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    using FillOrigin = int;

    UiSprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = 0;
    float fillAmount = 1.0f;  // 0..1
    bool fillClockwise = true;
    // Shrinks the drawn rect to the sprite's aspect, centred.
    bool preserveAspect = false;

    void Populate(UiMeshBuilder& mesh, const UiRect& rect) override;

    // The rect the picture covers inside `rect` (smaller than it with preserveAspect).
    UiRect DrawRect(const UiRect& rect) const;

  private:
    void PopulateSliced(UiMeshBuilder& mesh, const UiRect& r, glm::vec2 uvLo, glm::vec2 uvHi,
                        glm::vec4 c) const;
    void PopulateRadial(UiMeshBuilder& mesh, const UiRect& r, glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 c,
                        float amount) const;
};

}  // namespace engine

#pragma once
// One piece of confetti: thrown up and sideways, pulled down, faded out after its lifetime, in real
// time so a burst plays while the game is frozen behind a shop page.
#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/ui/ui_sprite.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class UiImage;
}  // namespace engine
class ConfettiSpawner;

class ConfettiParticle : public engine::Component {
  public:
    static constexpr float kGravity = 900;  // UI units per second squared

    engine::UiImage* IconImage = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    glm::vec3 velocity{0.0f};  // UI units per second
    float fadeDuration = 1.5f;
    float lifetime = 2.0f;
    float timer = 0;
    ConfettiSpawner* spawner = nullptr;

    void Launch(glm::vec2 anchoredPosition, const engine::UiSprite& icon);
    void Update() override;
};

/*
 * Moves a single piece each frame through launch, flight under gravity, fade and return to the
 * spawner's pool. Pieces are reused, so Launch resets the velocity, timer and alpha that the last
 * flight left behind.
 */
#include "menus/ConfettiParticle.h"

#include "menus/ConfettiSpawner.h"
#include "platform/object/game_object.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

void ConfettiParticle::Launch(glm::vec2 anchoredPosition, const engine::UiSprite& icon) {
    if (auto* rt = GetComponent<engine::RectTransform>()) rt->anchoredPosition = anchoredPosition;
    if (IconImage && icon) IconImage->sprite = icon;
    velocity = {engine::Random::Range(-100.0f, 100.0f), engine::Random::Range(200.0f, 400.0f), 0.0f};
    timer = 0;
    if (canvasGroup) canvasGroup->alpha = 1;
}

void ConfettiParticle::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    velocity += glm::vec3(0, -kGravity, 0) * dt;
    if (auto* rt = GetComponent<engine::RectTransform>()) rt->anchoredPosition += glm::vec2(velocity) * dt;
    timer += dt;
    if (timer > lifetime && canvasGroup) canvasGroup->alpha -= dt / fadeDuration;
    // With the defaults alpha drops from 2 s and reaches 0 near 3.5 s; without a canvas group the
    // timer ends the flight at that point.
    const bool faded = canvasGroup ? canvasGroup->alpha <= 0 : timer >= lifetime + fadeDuration;
    if (!faded) return;
    gameObject()->SetActive(false);
    if (spawner) spawner->ReturnToPool(this);
}

/*
 * Keeps an object turned towards a target, ignoring any difference in height.
 */
#include "taxi/NavArrow.h"

#include "platform/math/math.h"
#include "platform/object/transform.h"
#include "platform/time.h"

void NavArrow::Update() {
    if (!player || !targetPosition) return;
    glm::vec3 offset = targetPosition->position() - player->position();
    offset.y = 0;
    // The length is squared, so this stops within 0.1 units, before normalize could meet a zero
    // vector.
    if (glm::dot(offset, offset) <= 0.01f) return;
    const glm::quat want = engine::LookRotation(glm::normalize(offset));
    transform()->SetRotation(
        engine::Slerp(transform()->rotation(), want, arrowSpeed * engine::Time::deltaTime()));
}

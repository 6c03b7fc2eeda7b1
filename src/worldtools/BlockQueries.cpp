/*
 * Answers size and occupancy questions from colliders and works out evenly spaced grid points by
 * arithmetic alone.
 */
#include "worldtools/BlockQueries.h"

#include "platform/object/game_object.h"
#include "platform/physics/collider.h"

namespace blockqueries {

namespace {
constexpr float kTouch = 0.01f;
}

std::optional<engine::Bounds> ColliderBounds(const engine::GameObject& root) {
    std::optional<engine::Bounds> out;
    for (const engine::Collider* c : root.GetComponentsInChildren<engine::Collider>(true)) {
        const engine::Bounds b = c->bounds();
        // The first box seeds the result; starting from an empty box would wrongly pull in the
        // origin.
        if (!out)
            out = b;
        else
            out->Encapsulate(b);
    }
    return out;
}

bool BoxTaken(glm::vec3 centre, glm::vec3 halfExtents, glm::quat rotation, std::uint32_t layerMask,
              engine::QueryTriggerInteraction triggers) {
    // Clamped at zero so that a box thinner than the shrink does not get negative extents.
    const glm::vec3 half = glm::max(halfExtents - glm::vec3(kTouch), glm::vec3(0.0f));
    return !engine::Physics::OverlapBox(centre, half, rotation, layerMask, triggers).empty();
}

std::vector<glm::vec3> CentreGrid(glm::vec2 areaSize, float step) {
    constexpr float kFit = 1e-4f;  // a row that ends exactly on the margin is kept
    const float hx = areaSize.x / 2.0f, hz = areaSize.y / 2.0f;
    std::vector<glm::vec3> out;
    for (int i = 0;; ++i) {
        // On a 10 m side, step 2 gives -3, -1, 1, 3, while step 4 gives only -1. A step of 0 would
        // never pass the limit, so callers must rule it out.
        const float x = step - hx + step * static_cast<float>(i);
        if (x > hx - step + kFit) break;
        for (int k = 0;; ++k) {
            const float z = step - hz + step * static_cast<float>(k);
            if (z > hz - step + kFit) break;
            out.push_back({x, 0.0f, z});
        }
    }
    return out;
}

}  // namespace blockqueries

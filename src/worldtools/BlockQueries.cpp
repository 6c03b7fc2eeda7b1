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
        if (!out)
            out = b;
        else
            out->Encapsulate(b);
    }
    return out;
}

bool BoxTaken(glm::vec3 centre, glm::vec3 halfExtents, glm::quat rotation, std::uint32_t layerMask,
              engine::QueryTriggerInteraction triggers) {
    const glm::vec3 half = glm::max(halfExtents - glm::vec3(kTouch), glm::vec3(0.0f));
    return !engine::Physics::OverlapBox(centre, half, rotation, layerMask, triggers).empty();
}

}  // namespace blockqueries

#pragma once
// What the block fillers ask the physics world: how big a template's colliders are, and whether a
// spot is already taken.
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/math/bounds.h"
#include "platform/physics/physics.h"

namespace engine {
class GameObject;
}

namespace blockqueries {

// Merged world bounds of every collider under root, inactive ones included (templates are often
// parked inactive); nothing when there is none.
std::optional<engine::Bounds> ColliderBounds(const engine::GameObject& root);

// Whether a collider on layerMask overlaps the box. Buildings laid edge to edge only touch, so the
// box is shrunk by a centimetre per side first: touching is not taken.
bool BoxTaken(glm::vec3 centre, glm::vec3 halfExtents, glm::quat rotation, std::uint32_t layerMask,
              engine::QueryTriggerInteraction triggers);

// The middle of a block: points every `step` metres (above 0) across an area centred on the origin,
// `step` in from its edges; x outer, z inner.
std::vector<glm::vec3> CentreGrid(glm::vec2 areaSize, float step);

}  // namespace blockqueries

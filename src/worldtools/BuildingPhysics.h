#pragma once
// The physics questions the block layout tools ask: how big a template's colliders are, and whether
// a spot is already taken. The physics world answers them once it is connected (SetCurrent); a tool
// can also be given its own answerer. With nothing connected the tools treat templates as having no
// colliders and every spot as free, and say so in the log.
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/math/bounds.h"

namespace engine {
class GameObject;
}

class BuildingPhysics {
  public:
    virtual ~BuildingPhysics() = default;

    // Merged world bounds of every collider in the tree under root; nothing when it has none.
    virtual std::optional<engine::Bounds> ColliderBounds(const engine::GameObject& root) = 0;
    // Whether a collider on one of the layers in layerMask lies within radius of centre.
    virtual bool CheckSphere(glm::vec3 centre, float radius, int layerMask) = 0;
    // Whether a collider on one of the layers in layerMask overlaps the (rotated) box.
    virtual bool CheckBox(glm::vec3 centre, glm::vec3 halfExtents, glm::quat rotation, int layerMask,
                          bool includeTriggers) = 0;
    // The block's own box collider: when enabled, added if missing and switched on; otherwise an
    // existing one is switched off. Sized when size is given.
    virtual void SetBlockBox(engine::GameObject& block, bool enabled, const glm::vec3* size) = 0;

    static BuildingPhysics* Current() { return current_; }
    static void SetCurrent(BuildingPhysics* physics) { current_ = physics; }

  private:
    static inline BuildingPhysics* current_ = nullptr;
};

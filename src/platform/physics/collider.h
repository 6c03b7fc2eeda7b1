#pragma once
// Base of the collision shapes. A collider belongs to the nearest Rigidbody on its object or above
// it (several colliders under one body make one compound shape); without one it is static.
//
// Sizes are in the object's local space and follow its scale. Colliders join the physics world of
// their scene when enabled on an active object and leave it when disabled, deactivated or destroyed.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/math/bounds.h"
#include "platform/object/component.h"

namespace engine {

class Rigidbody;
class Mesh;
namespace physics {
struct ColliderRec;
}

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

// The shape in the collider's object's local space, before scale.
struct ColliderShapeDesc {
    ColliderShape kind = ColliderShape::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // box: full size
    float radius = 0.5f;   // sphere, capsule
    float height = 2.0f;   // capsule: end to end, caps included
    int direction = 1;     // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const Mesh> mesh;
};

class Collider : public Component {
  public:
    Collider() = default;
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);

    // The axis-aligned world box around the shape as it stands now.
    Bounds bounds() const;
    // The body this collider moves with, or null when static or not in a world.
    Rigidbody* attachedRigidbody() const;

    virtual ColliderShapeDesc Describe() const = 0;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

    // Registration order in its world; orders events and query results.
    std::uint64_t physicsId() const { return physicsId_; }

  protected:
    // Shape setters call this so the world rebuilds the shape before the next query or step.
    void ShapeChanged();

  private:
    friend struct physics::ColliderRec;
    friend class PhysicsWorldAccess;
    bool isTrigger_ = false;
    physics::ColliderRec* rec_ = nullptr;
    std::uint64_t physicsId_ = 0;
};

}  // namespace engine

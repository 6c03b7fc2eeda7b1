#pragma once
#include "platform/physics/collider.h"

namespace engine {

// The radius scales with the largest axis of the object's scale.
class SphereCollider final : public ClonableComponent<SphereCollider, Collider> {
  public:
    glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 c);
    float radius() const { return radius_; }
    void SetRadius(float r);  // negative taken as its magnitude

    ColliderShapeDesc Describe() const override;

  private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
};

}  // namespace engine

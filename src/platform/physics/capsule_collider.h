#pragma once
#include "platform/physics/collider.h"

namespace engine {

// A cylinder with round caps along one local axis; height is end to end, never less than 2 × radius.
class CapsuleCollider final : public ClonableComponent<CapsuleCollider, Collider> {
  public:
    glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    void SetDirection(int axis);  // 0 x, 1 y, 2 z; others refused with an error log

    ColliderShapeDesc Describe() const override;

  private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine

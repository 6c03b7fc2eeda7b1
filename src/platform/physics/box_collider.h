/*
 * Declares a box shape that starts as a unit cube centred on the object's origin; its setters
 * notify the base after each edit.
 */
#pragma once
#include "platform/physics/collider.h"

namespace engine {

class BoxCollider final : public ClonableComponent<BoxCollider, Collider> {
  public:
    glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 c);
    glm::vec3 size() const { return size_; }
    // Negative sizes are taken as their magnitude.
    void SetSize(glm::vec3 s);

    ColliderShapeDesc Describe() const override;

  private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

}  // namespace engine

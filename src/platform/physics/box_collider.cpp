/*
 * Holds a box's centre and full size in local space, reports each edit through ShapeChanged and
 * copies both out in Describe.
 */
#include "platform/physics/box_collider.h"

#include <glm/glm.hpp>

namespace engine {

void BoxCollider::SetCenter(glm::vec3 c) {
    center_ = c;
    ShapeChanged();
}

void BoxCollider::SetSize(glm::vec3 s) {
    size_ = glm::abs(s);
    ShapeChanged();
}

ColliderShapeDesc BoxCollider::Describe() const {
    ColliderShapeDesc d;
    d.kind = ColliderShape::Box;
    d.center = center_;
    d.size = size_;
    return d;
}

}  // namespace engine

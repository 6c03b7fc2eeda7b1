/*
 * Keeps a capsule's local dimensions, notifies the base after each accepted edit and settles
 * height against radius only when described.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace engine {

void CapsuleCollider::SetCenter(glm::vec3 c) {
    center_ = c;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = std::fabs(r);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = std::fabs(h);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error("[CapsuleCollider] direction ", axis, " is not an axis (0, 1 or 2)");
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

ColliderShapeDesc CapsuleCollider::Describe() const {
    ColliderShapeDesc d;
    d.kind = ColliderShape::Capsule;
    d.center = center_;
    d.radius = radius_;
    // The limit is applied here, so height_ keeps the caller's value and setter order doesn't
    // matter: radius 1.5 with height 2 reports 3.
    d.height = std::max(height_, 2.0f * radius_);
    d.direction = direction_;
    return d;
}

}  // namespace engine

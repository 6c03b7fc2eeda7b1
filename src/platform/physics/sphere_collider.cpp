/*
 * Holds a sphere's centre and radius; both setters report a shape change, and Describe packs the
 * current values into a shape description.
 */
#include "platform/physics/sphere_collider.h"

#include <cmath>

namespace engine {

void SphereCollider::SetCenter(glm::vec3 c) {
    center_ = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    radius_ = std::fabs(r);
    ShapeChanged();
}

ColliderShapeDesc SphereCollider::Describe() const {
    ColliderShapeDesc d;
    d.kind = ColliderShape::Sphere;
    d.center = center_;
    d.radius = radius_;
    return d;
}

}  // namespace engine

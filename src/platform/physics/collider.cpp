/*
 * Ties a shape component to its physics world and computes its world bounds. OnEnable adds the
 * collider to the world; OnDisable, OnDestroy and the destructor take it out through rec_, which
 * is null while it has no record. Setters pass edits to the world the same way, so edits made
 * outside a world are only stored.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/mesh.h"
#include "platform/object/game_object.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace engine {

GameObject* Collision::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}
Transform* Collision::transform() const {
    return collider ? collider->transform() : nullptr;
}

// Only the trigger flag is copied; rec_ and physicsId_ keep their defaults, so a copy never shares
// the source's registration.
Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
    if (rec_) rec_->world->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    if (rec_) rec_->world->ColliderChanged(*rec_);
}

void Collider::ShapeChanged() {
    if (rec_) rec_->world->ColliderChanged(*rec_);
}

Rigidbody* Collider::attachedRigidbody() const {
    return rec_ && rec_->owner ? rec_->owner->rb : nullptr;
}

void Collider::OnEnable() {
    if (auto* sys = physics::PhysicsSystem::Current(true)) sys->world(true)->AddCollider(this);
}

void Collider::OnDisable() {
    if (rec_) rec_->world->RemoveCollider(this);
}

void Collider::OnDestroy() {
    if (rec_) rec_->world->RemoveCollider(this);
}

Bounds Collider::bounds() const {
    const Transform* t = transform();
    if (!t) return {};
    const ColliderShapeDesc d = Describe();
    const glm::mat4& m = t->localToWorldMatrix();
    const glm::mat3 r(m);
    // Column lengths give the scale along each local axis without its sign, so a mirrored object
    // still gets positive extents.
    const glm::vec3 scale(glm::length(r[0]), glm::length(r[1]), glm::length(r[2]));
    Bounds b;
    switch (d.kind) {
        case ColliderShape::Box:
            return Bounds(d.center, glm::abs(d.size)).Transformed(m);
        case ColliderShape::Sphere:
            b.center = glm::vec3(m * glm::vec4(d.center, 1.0f));
            b.extents = glm::vec3(std::fabs(d.radius) * std::max({scale.x, scale.y, scale.z}));
            break;
        case ColliderShape::Capsule: {
            const int ax = std::clamp(d.direction, 0, 2);
            // The two axes across the capsule set its radius. With direction 1, radius 0.5, height
            // 2 and scale (1, 2, 3), radius is 1.5, half is 2 and the unrotated extents are (1.5,
            // 2, 1.5).
            const float radius = std::fabs(d.radius) * std::max(scale[(ax + 1) % 3], scale[(ax + 2) % 3]);
            const float half = std::max(std::fabs(d.height) * scale[ax] * 0.5f, radius);
            const glm::vec3 c = glm::vec3(m * glm::vec4(d.center, 1.0f));
            // An axis scaled to zero has no direction to normalise; the zero vector avoids
            // dividing by zero and leaves extents of radius.
            const glm::vec3 axis = scale[ax] > 0.0f ? r[ax] / scale[ax] : glm::vec3(0.0f);
            const glm::vec3 e = glm::abs(axis) * (half - radius) + glm::vec3(radius);
            b.center = c;
            b.extents = e;
            break;
        }
        case ColliderShape::Mesh:
            if (d.mesh) return d.mesh->bounds.Transformed(m);
            b.center = t->position();
            break;
    }
    return b;
}

}  // namespace engine

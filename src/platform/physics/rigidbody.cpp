/*
 * Holds a body's settings and passes them to the physics world it is registered in. OnEnable
 * registers the component, and OnDisable, OnDestroy or the destructor takes it out; rec_ is
 * non-null only in between. With a record, velocities are read from and written to the Bullet
 * body; without one, the stored fields answer and forces are dropped. Lasting forces pile up in
 * the record for the next step, while impulses change the Bullet velocity at once.
 */
#include "platform/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/physics/physics_world.h"

namespace engine {

namespace {
btVector3 Bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
glm::vec3 Gl(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
}  // namespace

physics::BodyRec* PhysicsWorldAccess::Rec(const Rigidbody& rb) {
    return rb.rec_;
}
void PhysicsWorldAccess::SetRec(Rigidbody& rb, physics::BodyRec* r) {
    rb.rec_ = r;
}
glm::vec3& PhysicsWorldAccess::StoredVelocity(Rigidbody& rb) {
    return rb.velocity_;
}
glm::vec3& PhysicsWorldAccess::StoredAngularVelocity(Rigidbody& rb) {
    return rb.angularVelocity_;
}
// Writes out even when it returns false, so only the return value tells whether the centre was set
// by hand.
bool PhysicsWorldAccess::CenterOfMassOverride(const Rigidbody& rb, glm::vec3& out) {
    out = rb.centerOfMass_;
    return rb.centerOfMassSet_;
}

// Leaves rec_ null and both velocities zero, so a clone starts at rest and outside any world.
// Copying rec_ would make two components share one body.
Rigidbody::Rigidbody(const Rigidbody& o)
    : ClonableComponent<Rigidbody>(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      constraints_(o.constraints_),
      maxAngularVelocity_(o.maxAngularVelocity_),
      centerOfMassSet_(o.centerOfMassSet_),
      centerOfMass_(o.centerOfMass_) {}

// The record holds a raw pointer back to this component, so it must leave the world before the
// memory goes.
Rigidbody::~Rigidbody() {
    if (rec_) rec_->world->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    // Both arguments ask for creation on demand. If there is still no system, the body stays
    // unregistered and the setters only store their values.
    if (auto* sys = physics::PhysicsSystem::Current(true)) sys->world(true)->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (rec_) rec_->world->RemoveBody(this);
}

void Rigidbody::OnDestroy() {
    if (rec_) rec_->world->RemoveBody(this);
}

void Rigidbody::PropertiesChanged() {
    if (rec_) rec_->world->BodyChanged(*rec_);
}

void Rigidbody::SetMass(float kg) {
    // NaN would pass std::max and poison the body's inverse mass for good.
    if (!std::isfinite(kg)) {
        Log::Error("[Rigidbody] ", gameObject() ? gameObject()->name() : std::string("?"), ": mass ", kg,
                   " is not finite; it stays ", mass_);
        return;
    }
    // Zero and negative masses end up at 1e-7, which keeps the divisions by mass_ in AddForce away
    // from zero.
    mass_ = std::max(kg, 1e-7f);
    PropertiesChanged();
}

void Rigidbody::SetDrag(float d) {
    // The argument order matters: with 0 first, std::max returns 0 for NaN as well as for negative
    // values.
    drag_ = std::max(0.0f, d);
}
void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
}

void Rigidbody::SetUseGravity(bool g) {
    useGravity_ = g;
    // Bullet does not move a sleeping body, so without this one that fell asleep unsupported would
    // keep hanging after gravity is turned on.
    WakeUp();
}

void Rigidbody::SetIsKinematic(bool k) {
    if (isKinematic_ == k) return;
    isKinematic_ = k;
    PropertiesChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    PropertiesChanged();
}

void Rigidbody::SetMaxAngularVelocity(float r) {
    maxAngularVelocity_ = std::max(0.0f, r);
}

glm::vec3 Rigidbody::velocity() const {
    return rec_ ? Gl(rec_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(glm::vec3 v) {
    // Stored even while registered, though velocity() reads Bullet then; the field answers once
    // there is no record.
    velocity_ = v;
    if (!rec_) return;
    rec_->body->setLinearVelocity(Bt(v));
    WakeUp();
}

glm::vec3 Rigidbody::angularVelocity() const {
    return rec_ ? Gl(rec_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 w) {
    angularVelocity_ = w;
    if (!rec_) return;
    rec_->body->setAngularVelocity(Bt(w));
    WakeUp();
}

glm::vec3 Rigidbody::GetPointVelocity(glm::vec3 p) const {
    // Spin adds w × r to the velocity of the centre of mass. With w = (0, 0, 2) and a point 3 m
    // along +x from the centre, that is (0, 6, 0) m/s.
    return velocity() + glm::cross(angularVelocity(), p - worldCenterOfMass());
}

glm::vec3 Rigidbody::centerOfMass() const {
    if (centerOfMassSet_ || !rec_) return centerOfMass_;
    // com may be stale while the shape is dirty, so this getter can push pending transform changes
    // into Bullet.
    if (rec_->shapeDirty) rec_->world->Sync(false);
    return rec_->com;
}

void Rigidbody::SetCenterOfMass(glm::vec3 local) {
    centerOfMass_ = local;
    centerOfMassSet_ = true;
    PropertiesChanged();
}

void Rigidbody::ResetCenterOfMass() {
    // Zeroed as well as unflagged, because centerOfMass() returns this field when there is no
    // record.
    centerOfMass_ = glm::vec3(0.0f);
    centerOfMassSet_ = false;
    PropertiesChanged();
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    const Transform* t = transform();
    // The local centre is rotated and moved but not scaled.
    return t->position() + t->rotation() * centerOfMass();
}

glm::vec3 Rigidbody::position() const {
    return transform()->position();
}
glm::quat Rigidbody::rotation() const {
    return transform()->rotation();
}

void Rigidbody::AddForce(glm::vec3 f, ForceMode mode) {
    if (!rec_ || isKinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            // Only accumulates, so several calls before a step add up: 10 N on 2 kg adds 5 m/s²
            // each time.
            rec_->linAccel += f / mass_;
            break;
        case ForceMode::Acceleration:
            rec_->linAccel += f;
            break;
        case ForceMode::Impulse:
            // Takes effect at once, so Bullet's per-axis linear factor is applied here; an axis
            // with factor 0 gains no speed. 6 N·s on 2 kg gives 3 m/s.
            rec_->body->setLinearVelocity(rec_->body->getLinearVelocity() +
                                          Bt(f / mass_) * rec_->body->getLinearFactor());
            break;
        case ForceMode::VelocityChange:
            rec_->body->setLinearVelocity(rec_->body->getLinearVelocity() +
                                          Bt(f) * rec_->body->getLinearFactor());
            break;
    }
    // A sleeping body would otherwise not respond to the push.
    rec_->world->Wake(*rec_);
}

void Rigidbody::AddRelativeForce(glm::vec3 f, ForceMode mode) {
    AddForce(transform()->rotation() * f, mode);
}

void Rigidbody::AddForceAtPosition(glm::vec3 f, glm::vec3 p, ForceMode mode) {
    if (!rec_ || isKinematic_) return;
    AddForce(f, mode);
    // The lever arm runs from the centre of mass to p. A force of (0, 3, 0) applied 2 m along +x
    // gives a torque of (0, 0, 6); a force through the centre gives none.
    AddTorque(glm::cross(p - worldCenterOfMass(), f), mode);
}

// Mirrors AddForce with inertia in place of mass: Force and Impulse go through ApplyInvInertia,
// while the other two modes take t as the change in spin itself.
void Rigidbody::AddTorque(glm::vec3 t, ForceMode mode) {
    if (!rec_ || isKinematic_) return;
    physics::World& w = *rec_->world;
    switch (mode) {
        case ForceMode::Force:
            rec_->angAccel += w.ApplyInvInertia(*rec_, t);
            break;
        case ForceMode::Acceleration:
            rec_->angAccel += t;
            break;
        case ForceMode::Impulse:
            rec_->body->setAngularVelocity(rec_->body->getAngularVelocity() +
                                           Bt(w.ApplyInvInertia(*rec_, t)));
            break;
        case ForceMode::VelocityChange:
            rec_->body->setAngularVelocity(rec_->body->getAngularVelocity() +
                                           Bt(t) * rec_->body->getAngularFactor());
            break;
    }
    w.Wake(*rec_);
}

void Rigidbody::MovePosition(glm::vec3 p) {
    if (rec_ && isKinematic_) {
        // Only records the target for the step; a later call before then replaces it. Position and
        // rotation have separate flags, so either can be moved alone.
        rec_->hasMovePos = true;
        rec_->movePos = p;
        return;
    }
    transform()->SetPosition(p);
}

void Rigidbody::MoveRotation(glm::quat q) {
    if (rec_ && isKinematic_) {
        rec_->hasMoveRot = true;
        rec_->moveRot = glm::normalize(q);
        return;
    }
    transform()->SetRotation(q);
}

bool Rigidbody::IsSleeping() const {
    return rec_ && !isKinematic_ && rec_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!rec_ || isKinematic_) return;
    // Cleared first so that the body does not resume its old motion when woken.
    rec_->body->setLinearVelocity(btVector3(0, 0, 0));
    rec_->body->setAngularVelocity(btVector3(0, 0, 0));
    rec_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (rec_) rec_->world->Wake(*rec_);
}

}  // namespace engine

#pragma once
// Inside the physics layer only: Bullet headers and the small conversions the world's files share.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/physics_world.h"

namespace engine::physics {

inline btVector3 Bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

inline glm::vec3 Gl(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

inline btQuaternion Bt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}

inline glm::quat Gl(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

inline btTransform Pose(glm::vec3 p, glm::quat q) {
    return btTransform(Bt(q), Bt(p));
}

inline const PhysObj* Phys(const btCollisionObject* o) {
    return o ? static_cast<const PhysObj*>(o->getUserPointer()) : nullptr;
}

inline glm::vec3 ColumnLengths(const glm::mat4& m) {
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

inline bool FinitePose(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    for (float v : {o.x(), o.y(), o.z(), q.x(), q.y(), q.z(), q.w()})
        if (!std::isfinite(v)) return false;
    return true;
}

// A transform that went to NaN or infinity would poison the broadphase; the object keeps its last
// good pose instead.
inline void WarnBadPose(std::uint32_t& warned, const GameObject* obj) {
    if (warned & 2u) return;
    warned |= 2u;
    Log::Warning("[Physics] ", obj ? obj->name() : std::string("?"),
                 " has a position or rotation that is not finite; its collider keeps its last pose");
}

// Inverse of a rotation-and-translation matrix.
inline glm::mat4 RigidInverse(const glm::mat4& m) {
    const glm::mat3 rt = glm::transpose(glm::mat3(m));
    glm::mat4 out(rt);
    out[3] = glm::vec4(-(rt * glm::vec3(m[3])), 1.0f);
    return out;
}

// Bullet adds an object with its bare bounds and pads them by the contact margin when it next updates
// them. Only awake objects are updated each step; an object marked here is updated at the next step
// too, in the world's order, as it was when every object's bounds were refreshed each step.
constexpr int kPadBounds = 1;
inline void PadBoundsAtStep(btCollisionObject* o) {
    o->setUserIndex2(kPadBounds);
}

inline std::uintptr_t ChainHash(const Transform* t) {
    std::uintptr_t h = 0;
    for (const Transform* p = t->parent(); p; p = p->parent())
        h = h * 1000003u ^ reinterpret_cast<std::uintptr_t>(p);
    return h;
}

}  // namespace engine::physics

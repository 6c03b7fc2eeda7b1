// Scene queries: ray casts and overlaps.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/physics_bullet.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics {

namespace {

// The layer is read from the game object at the time of the query, not from the cached record. The
// mask has one bit per layer: layer 3 passes a mask of 8, since 8 >> 3 is 1.
bool Passes(const ColliderRec* c, std::uint32_t mask, bool hitTriggers) {
    if (!c || !c->collider->IsAlive()) return false;
    if (c->trigger && !hitTriggers) return false;
    return (mask >> (c->collider->gameObject()->layer() & 31)) & 1u;
}

// A hit in world terms: t is the distance along the ray, provided the direction has unit length,
// and the normal is already rotated out of the shape's space.
struct LeafHit {
    float t = 0.0f;
    glm::vec3 normal{0.0f};
};

// Rays against the primitive shapes are solved in closed form: much cheaper than a general convex
// cast, and exact. A ray that starts inside a shape does not hit it.
bool RayLeaf(const btCollisionShape* shape, const btTransform& pose, glm::vec3 origin, glm::vec3 dir,
             float maxT, LeafHit& out) {
    // The ray is moved into the shape's space. The transposed basis undoes the rotation without
    // changing lengths, so t found here is also the world distance. The sphere and capsule
    // formulas need a direction of unit length.
    const glm::vec3 o = Gl(pose.invXform(Bt(origin)));
    const glm::vec3 d = Gl(pose.getBasis().transpose() * Bt(dir));
    const glm::mat3 basis(Gl(pose.getBasis().getColumn(0)), Gl(pose.getBasis().getColumn(1)),
                          Gl(pose.getBasis().getColumn(2)));
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const glm::vec3 h = Gl(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
            // Slab test: the ray is inside the box while it is between both planes on all three
            // axes, so the latest entry and the earliest exit decide. From x = -3 along +x against
            // a half extent of 1, the x slab gives t1 = 2 and t2 = 4.
            float tmin = -std::numeric_limits<float>::infinity(),
                  tmax = std::numeric_limits<float>::infinity();
            int axis = -1;
            for (int i = 0; i < 3; ++i) {
                // A ray parallel to a slab would divide by almost zero. Outside the slab it can
                // never enter; inside, the slab sets no limit.
                if (std::fabs(d[i]) < 1e-12f) {
                    if (o[i] < -h[i] || o[i] > h[i]) return false;
                    continue;
                }
                float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
                if (t1 > t2) std::swap(t1, t2);
                // The axis entered last is the face that is hit, so it is kept for the normal.
                if (t1 > tmin) {
                    tmin = t1;
                    axis = i;
                }
                tmax = std::min(tmax, t2);
            }
            // A negative tmin means that the start is inside the box or past it; tmin beyond tmax
            // means that the slabs are never all entered at once. No axis at all is left when the
            // direction is close to zero.
            if (axis < 0 || tmin < 0.0f || tmin > tmax || tmin > maxT) return false;
            glm::vec3 n(0.0f);
            n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
            out.t = tmin;
            out.normal = basis * n;
            return true;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape*>(shape)->getRadius();
            // With a unit direction the quadratic's leading factor is 1 and b is half the usual
            // middle term. For r = 1, a start at x = -3 and direction +x: b = -3, c = 8, disc = 1,
            // so t = 3 - 1 = 2.
            const float b = glm::dot(o, d), c = glm::dot(o, o) - r * r;
            if (c <= 0.0f) return false;  // starts inside
            const float disc = b * b - c;
            // The start is outside by now, so a positive b means that the sphere lies behind the
            // ray.
            if (disc < 0.0f || b > 0.0f) return false;
            const float t = -b - std::sqrt(disc);
            if (t < 0.0f || t > maxT) return false;
            out.t = t;
            out.normal = basis * glm::normalize(o + d * t);
            return true;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            const int ax = cap->getUpAxis();
            // Bullet's half height runs from the middle to a cap's centre and leaves out the round
            // ends, so pa and pb are the centres of the caps.
            const float r = cap->getRadius(), hh = cap->getHalfHeight();
            glm::vec3 pa(0.0f), pb(0.0f);
            pa[ax] = -hh;
            pb[ax] = hh;
            auto closestOnSegment = [&](glm::vec3 p) {
                glm::vec3 q(0.0f);
                q[ax] = std::clamp(p[ax], -hh, hh);
                return q;
            };
            if (glm::length(o - closestOnSegment(o)) < r) return false;  // starts inside
            float best = std::numeric_limits<float>::infinity();
            // The cylinder between the caps.
            const glm::vec3 ba = pb - pa, oa = o - pa;
            const float baba = glm::dot(ba, ba), bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
            // Becomes zero when the ray runs along the capsule's axis; the side cannot be entered
            // then and the caps alone decide.
            const float a = baba - bard * bard;
            if (a > 1e-12f) {
                // The quadratic for an endless cylinder, multiplied through by baba to avoid a
                // division. With half height 1 and radius 0.5 on y, a start at x = -2 and
                // direction +x: a = 4, bq = -8, cq = 15, hq = 4, so t = (8 - 2) / 4 = 1.5.
                const float bq = baba * glm::dot(d, oa) - baoa * bard;
                const float cq = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
                const float hq = bq * bq - a * cq;
                if (hq >= 0.0f) {
                    const float t = (-bq - std::sqrt(hq)) / a;
                    // Position of the hit along the axis, scaled by baba: between 0 and baba it is
                    // on the side, beyond that it belongs to a cap. In the example above y is 2
                    // out of 4.
                    const float y = baoa + t * bard;
                    if (t >= 0.0f && y > 0.0f && y < baba) best = t;
                }
            }
            // The two round caps.
            for (const glm::vec3& cc : {pa, pb}) {
                // Each cap is tested as a full sphere. The half hidden inside the capsule does no
                // harm, since a ray from outside has to enter through another part earlier and the
                // smallest t wins.
                const glm::vec3 oc = o - cc;
                const float b = glm::dot(d, oc), c = glm::dot(oc, oc) - r * r;
                const float disc = b * b - c;
                if (disc < 0.0f) continue;
                const float t = -b - std::sqrt(disc);
                if (t >= 0.0f && t < best) best = t;
            }
            // Written as a negated comparison so that a miss, where best is still infinity, and a
            // NaN are both turned away.
            if (!(best <= maxT)) return false;
            const glm::vec3 p = o + d * best;
            out.t = best;
            out.normal = basis * glm::normalize(p - closestOnSegment(p));
            return true;
        }
        default:
            return false;
    }
}

// Whether a query looks behind this broadphase proxy at all; layers are checked per collider on the
// leaf, as a cached layer may be stale.
bool ProxyWanted(const btBroadphaseProxy* proxy, bool triggers) {
    // Proxies whose object has no PhysObj are refused here; ForEachLeaf uses the pointer without
    // checking it, so this test has to run first.
    const PhysObj* p = Phys(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return p && (triggers || !p->trigger);
}

// Every collider behind a broadphase proxy with its world pose: the collider itself, or each child of
// a body's compound shape.
template <typename Fn>
void ForEachLeaf(const btBroadphaseProxy* proxy, Fn&& fn) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const PhysObj* p = Phys(o);
    if (p->collider) {
        fn(p->collider, o->getWorldTransform());
    } else if (p->body) {
        // A child's world pose is the body's pose times the child's own. A child shape without a
        // user pointer arrives as null and is dropped by LeafWalk.
        const btCompoundShape* cs = p->body->compound.get();
        for (int i = 0; i < cs->getNumChildShapes(); ++i)
            fn(static_cast<ColliderRec*>(cs->getChildShape(i)->getUserPointer()),
               o->getWorldTransform() * cs->getChildTransform(i));
    }
}

// The one broadphase walk of the queries: each leaf collider that the proxies along a ray or inside a
// box lead to and that passes the query's layer mask and trigger choice, with its world pose.
template <typename Base, typename Fn>
struct LeafWalk final : Base {
    // The walk returns nothing itself: fn is held by value and hands results out through what it
    // captures. Leaves come in the broadphase's order, not by distance, so fn has to compare hits
    // itself.
    std::uint32_t mask;
    bool triggers;
    Fn fn;
    LeafWalk(std::uint32_t m, bool t, Fn f) : mask(m), triggers(t), fn(std::move(f)) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (!ProxyWanted(proxy, triggers)) return true;
        ForEachLeaf(proxy, [this](ColliderRec* c, const btTransform& pose) {
            if (c && c->shape && Passes(c, mask, triggers)) fn(c, pose);
        });
        return true;
    }
};

// Bullet's ray callback expects its inverse direction, signs and maximum length to be filled in by
// whoever calls rayTest. The length is fixed for the whole walk; a closer hit found on the way
// does not shorten it.
template <typename Fn>
void WalkRay(btBroadphaseInterface& broadphase, glm::vec3 origin, glm::vec3 dir, float length,
             std::uint32_t mask, bool triggers, Fn&& fn) {
    LeafWalk<btBroadphaseRayCallback, std::decay_t<Fn>> walk(mask, triggers, std::forward<Fn>(fn));
    for (int i = 0; i < 3; ++i) {
        // A zero component gets a huge number in place of a division by zero. A component of -0.5
        // gives an inverse of -2 and a sign of 1, which tells Bullet which side of a box is
        // reached first.
        walk.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
        walk.m_signs[i] = walk.m_rayDirectionInverse[i] < 0.0 ? 1 : 0;
    }
    walk.m_lambda_max = length;
    broadphase.rayTest(Bt(origin), Bt(origin + dir * length), walk);
}

// Compares bounding boxes only, so what fn receives are candidates that still need an exact test.
template <typename Fn>
void WalkBox(btBroadphaseInterface& broadphase, glm::vec3 min, glm::vec3 max, std::uint32_t mask,
             bool triggers, Fn&& fn) {
    LeafWalk<btBroadphaseAabbCallback, std::decay_t<Fn>> walk(mask, triggers, std::forward<Fn>(fn));
    broadphase.aabbTest(Bt(min), Bt(max), walk);
}

}  // namespace

// Finds the closest hit by letting best shrink as leaves are tested. dir must have unit length, as
// best serves both as a distance and as a factor of dir. On a miss hit is left untouched.
bool World::Raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance, std::uint32_t mask, bool hitTriggers,
                    RaycastHit& hit) {
    Sync(false);
    // The cap keeps an infinite maxDistance from producing infinite or NaN end points in dir *
    // best.
    float best = std::min(maxDistance, 1e5f);
    LeafHit bestHit;
    ColliderRec* found = nullptr;
    WalkRay(*broadphase_, origin, dir, best, mask, hitTriggers, [&](ColliderRec* c, const btTransform& pose) {
        LeafHit h;
        if (c->shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            // Meshes go through Bullet's own triangle tree; back faces do not count.
            btCollisionWorld::ClosestRayResultCallback rc(Bt(origin), Bt(origin + dir * best));
            // The segment ends at the best distance so far, so triangles farther away are not
            // reported. The fraction is relative to that segment: 0.2 with best at 50 is a
            // distance of 10.
            rc.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
            btTransform from(btQuaternion::getIdentity(), Bt(origin)),
                to(btQuaternion::getIdentity(), Bt(origin + dir * best));
            btCollisionWorld::rayTestSingle(from, to, c->object.get(), c->shape.get(), pose, rc);
            if (!rc.hasHit()) return;
            h.t = rc.m_closestHitFraction * best;
            h.normal = glm::normalize(Gl(rc.m_hitNormalWorld));
        } else if (!RayLeaf(c->shape.get(), pose, origin, dir, best, h)) {
            return;
        }
        // A tie replaces the earlier hit, so of two leaves at the same distance the one walked
        // later is kept.
        if (h.t > best) return;
        best = h.t;
        bestHit = h;
        found = c;
    });
    if (!found) return false;
    hit.distance = best;
    hit.point = origin + dir * best;
    hit.normal = bestHit.normal;
    hit.collider = found->collider;
    hit.rigidbody = found->owner ? found->owner->rb : nullptr;
    return true;
}

namespace {

// Distance from a point to a primitive leaf shape at `pose` (0 inside); negative when not a primitive.
float PointDistance(const btCollisionShape* shape, const btTransform& pose, glm::vec3 p) {
    // Distances are measured in the shape's space, where the nearest point is a clamp: a point at
    // x = 3 against a half extent of 1 clamps to 1 and is 2 away.
    const glm::vec3 q = Gl(pose.invXform(Bt(p)));
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const glm::vec3 h = Gl(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
            return glm::length(q - glm::clamp(q, -h, h));
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return std::max(0.0f, glm::length(q) - static_cast<const btSphereShape*>(shape)->getRadius());
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            glm::vec3 s(0.0f);
            s[cap->getUpAxis()] =
                std::clamp(q[cap->getUpAxis()], -cap->getHalfHeight(), cap->getHalfHeight());
            return std::max(0.0f, glm::length(q - s) - cap->getRadius());
        }
        default:
            return -1.0f;
    }
}

}  // namespace

// Adds to out without clearing or sorting it and does not call Sync; Overlap takes care of both
// the Sync and the order.
void World::OverlapSphereExact(glm::vec3 center, float radius, std::uint32_t mask, bool hitTriggers,
                               std::vector<ColliderRec*>& out) {
    // The box is widened by the same tolerance as the test below; otherwise a collider just within
    // tolerance could be missed by the walk.
    const glm::vec3 e(radius + kTouchTolerance);
    WalkBox(*broadphase_, center - e, center + e, mask, hitTriggers,
            [&](ColliderRec* c, const btTransform& pose) {
                const float d = PointDistance(c->shape.get(), pose, center);
                bool touches = false;
                if (d >= 0.0f) {
                    touches = d <= radius + kTouchTolerance;
                } else if (c->object) {
                    // PointDistance returned a negative value, so the shape has no closed form, as
                    // with a mesh, and Bullet's pair test decides using the collider's own object.
                    touches = SphereTouchesObject(center, radius, c->object.get());
                }
                if (touches && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
            });
}

// Uses the shared querySphere_ and queryObject_, so calls must not overlap, and whatever pose or
// shape queryObject_ had before is lost.
bool World::SphereTouchesObject(glm::vec3 center, float radius, btCollisionObject* obj) {
    querySphere_->setUnscaledRadius(std::max(radius, 1e-5f));
    queryObject_->setCollisionShape(querySphere_.get());
    queryObject_->setWorldTransform(Pose(center, glm::quat(1, 0, 0, 0)));
    struct Cb : btCollisionWorld::ContactResultCallback {
        bool hit = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (cp.getDistance() <= kTouchTolerance) hit = true;
            return 0;
        }
    } cb;
    // Bullet's default threshold is zero, which would drop points that are slightly apart but
    // still within the tolerance.
    cb.m_closestDistanceThreshold = kTouchTolerance;
    world_->contactPairTest(queryObject_.get(), obj, cb);
    return cb.hit;
}

void World::Overlap(bool sphere, glm::vec3 center, glm::vec3 halfExtents, float radius, glm::quat rotation,
                    std::uint32_t mask, bool hitTriggers, std::vector<ColliderRec*>& out) {
    Sync(false);
    if (sphere) {
        OverlapSphereExact(center, std::max(radius, 0.0f), mask, hitTriggers, out);
        // Sorting by id makes the result independent of the order in which the broadphase tree is
        // walked.
        std::sort(out.begin(), out.end(), [](auto* x, auto* y) { return x->id < y->id; });
        return;
    }
    // Negative extents are mirrored and flat ones get a minimum thickness, so the box is never
    // degenerate.
    halfExtents = glm::max(glm::abs(halfExtents), glm::vec3(1e-5f));
    btBoxShape box(Bt(halfExtents));
    // The margin has to stay well below the thinnest side: half extents of (0.01, 1, 1) give
    // 0.001, while a box of half extent 1 is limited to 0.004.
    box.setMargin(std::min(0.004f, 0.1f * std::min({halfExtents.x, halfExtents.y, halfExtents.z})));
    queryObject_->setCollisionShape(&box);
    queryObject_->setWorldTransform(Pose(center, rotation));
    struct Cb : btCollisionWorld::ContactResultCallback {
        std::uint32_t mask = 0;
        bool triggers = false;
        const World* world = nullptr;
        const btCollisionObject* self = nullptr;
        std::vector<ColliderRec*>* out = nullptr;
        // Replaces Bullet's default group and mask test, so that triggers are let in or left out
        // by the query's own choice.
        bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyWanted(proxy, triggers); }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            if (cp.getDistance() > kTouchTolerance) return 0;
            // Bullet may report the pair either way round, so the side that is not the query
            // object has to be found before its PhysObj and child index are read.
            const bool firstIsSelf = w0->getCollisionObject() == self;
            const PhysObj* p = Phys(firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject());
            ColliderRec* c = world->ResolveCollider(p, firstIsSelf ? i1 : i0);
            if (!Passes(c, mask, triggers)) return 0;
            // One collider can yield several contact points but is listed once.
            if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
            return 0;
        }
    } cb;
    cb.mask = mask;
    cb.triggers = hitTriggers;
    cb.world = this;
    cb.self = queryObject_.get();
    cb.out = &out;
    cb.m_closestDistanceThreshold = kTouchTolerance;
    world_->contactTest(queryObject_.get(), cb);
    // box lives on this function's stack; queryObject_ must not keep pointing at it after the
    // return.
    queryObject_->setCollisionShape(querySphere_.get());
    std::sort(out.begin(), out.end(), [](auto* x, auto* y) { return x->id < y->id; });
}

}  // namespace engine::physics

/*
 * Front door for scene queries and project-wide physics settings. Gravity, the layer matrix and
 * its version sit in one Settings object, written by Physics and read through the functions in the
 * physics namespace. Queries reject unusable positions and sizes, resolve the trigger option to a
 * bool and hand the work to the current world; without a world they find nothing. Overlap queries
 * collect records first, then copy out their colliders.
 */
#include "platform/physics/physics.h"

#include <array>
#include <cmath>

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/physics/physics_world.h"

namespace engine {

namespace {
struct Settings {
    std::array<std::uint32_t, 32> rows;
    std::uint64_t version = 1;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // Every bit set means every layer pair collides until IgnoreLayerCollision clears one.
    Settings() { rows.fill(0xFFFFFFFFu); }
};
Settings& S() {
    static Settings s;
    return s;
}

bool HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// Passes false to both lookups, where Collider::OnEnable passes true, and returns null when there
// is no system; callers must test the result.
physics::World* QueryWorld() {
    auto* sys = physics::PhysicsSystem::Current(false);
    return sys ? sys->world(false) : nullptr;
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

namespace physics {
std::uint32_t CollisionRow(int layer) {
    // Masking keeps the index inside the array: layer 33 reads row 1 instead of running past the
    // end.
    return S().rows[static_cast<std::size_t>(layer & 31)];
}
std::uint64_t MatrixVersion() {
    return S().version;
}
glm::vec3 Gravity() {
    return S().gravity;
}
}  // namespace physics

bool Physics::queriesHitTriggers = true;

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

glm::vec3 Physics::gravity() {
    return S().gravity;
}
void Physics::SetGravity(glm::vec3 g) {
    S().gravity = g;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Error("[Physics] IgnoreLayerCollision: layers ", a, " and ", b, " must be 0..31");
        return;
    }
    auto& rows = S().rows;
    // Each pair is stored twice, as bit b of row a and bit a of row b, and both must change
    // together so either row gives the same answer. Ignoring 11 and 13 clears bit 13 of row 11 and
    // bit 11 of row 13.
    const std::uint32_t ba = 1u << a, bb = 1u << b;
    if (ignore) {
        rows[static_cast<std::size_t>(a)] &= ~bb;
        rows[static_cast<std::size_t>(b)] &= ~ba;
    } else {
        rows[static_cast<std::size_t>(a)] |= bb;
        rows[static_cast<std::size_t>(b)] |= ba;
    }
    // Advances on every accepted call, even one that changes no bit, so a reader comparing
    // MatrixVersion can tell that the rows may differ.
    S().version++;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // Out-of-range layers count as not ignored here, yet GetLayerCollisionMask gives them an empty
    // mask.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return !((S().rows[static_cast<std::size_t>(a)] >> b) & 1u);
}

std::uint32_t Physics::GetLayerCollisionMask(int layer) {
    if (layer < 0 || layer >= 32) return 0;
    return S().rows[static_cast<std::size_t>(layer)];
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    const float len = glm::length(direction);
    // Writing the distance test as a negation also rejects NaN, while infinity passes. The length
    // test keeps the division below away from zero, and hit is left untouched on this return.
    if (!Finite(origin) || !std::isfinite(len) || len < 1e-12f || !(maxDistance > 0.0f)) return false;
    physics::World* w = QueryWorld();
    // Normalising makes maxDistance a world length whatever the direction's magnitude: direction
    // (0, 0, 5) with maxDistance 10 reaches 10 units, not 50.
    return w && w->Raycast(origin, direction / len, maxDistance, layerMask, HitsTriggers(triggers), hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& results,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Cleared before the checks, so a refused query can't leave an earlier call's colliders in the
    // caller's vector.
    results.clear();
    physics::World* w = QueryWorld();
    if (!w || !Finite(center) || !std::isfinite(radius) || radius < 0.0f) return 0;
    // Scratch kept between calls, so that a caller reusing its results vector allocates nothing.
    static thread_local std::vector<physics::ColliderRec*> recs;
    // The scratch outlives the call, so records from the previous query on this thread must be
    // dropped first.
    recs.clear();
    w->Overlap(true, center, glm::vec3(0.0f), radius, glm::quat(1, 0, 0, 0), layerMask,
               HitsTriggers(triggers), recs);
    for (auto* r : recs) results.push_back(r->collider);
    return static_cast<int>(results.size());
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask, triggers);
    return out;
}

int Physics::OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat orientation,
                        std::vector<Collider*>& results, std::uint32_t layerMask,
                        QueryTriggerInteraction triggers) {
    results.clear();
    physics::World* w = QueryWorld();
    if (!w || !Finite(center) || !Finite(halfExtents)) return 0;
    static thread_local std::vector<physics::ColliderRec*> recs;
    recs.clear();
    // The orientation may have any non-zero length, since it is normalised here; unlike the centre
    // and extents, it isn't checked for finite values.
    w->Overlap(false, center, halfExtents, 0.0f, glm::normalize(orientation), layerMask,
               HitsTriggers(triggers), recs);
    for (auto* r : recs) results.push_back(r->collider);
    return static_cast<int>(results.size());
}

std::vector<Collider*> Physics::OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat orientation,
                                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    OverlapBox(center, halfExtents, orientation, out, layerMask, triggers);
    return out;
}

bool Physics::CheckSphere(glm::vec3 center, float radius, std::uint32_t layerMask,
                          QueryTriggerInteraction triggers) {
    // Runs the full overlap query and tests the count, so it gathers every match into a temporary
    // vector instead of stopping at the first.
    std::vector<Collider*> out;
    return OverlapSphere(center, radius, out, layerMask, triggers) > 0;
}

void Physics::SyncTransforms() {
    // Does nothing when no world exists yet.
    if (physics::World* w = QueryWorld()) w->Sync(true);
}

}  // namespace engine

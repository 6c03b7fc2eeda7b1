#pragma once
// Scene queries and project-wide physics settings. Queries see every loaded scene and the current
// pose of every collider (transforms moved since the last step included).
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/math/geometry.h"
#include "platform/physics/layer_mask.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction {
    UseGlobal,  // Physics::queriesHitTriggers decides
    Ignore,
    Collide,
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, null for a static collider
    Transform* transform() const;    // the collider's object's transform
};

class Physics {
  public:
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);  // all but "Ignore Raycast"
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Whether UseGlobal queries see triggers. Default true.
    static bool queriesHitTriggers;

    static glm::vec3 gravity();
    static void SetGravity(glm::vec3 g);

    // The collision matrix: pairs of layers that never touch (no contacts, no trigger events).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Layers that layer collides with.
    static std::uint32_t GetLayerCollisionMask(int layer);

    // First hit along the ray within maxDistance; a ray that starts inside a shape does not hit it.
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders that overlap or touch the shape (to within a millimetre), in the order they joined
    // the world. The out-parameter forms reuse the caller's vector and return the count.
    static std::vector<Collider*> OverlapSphere(
        glm::vec3 center, float radius, std::uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& results,
                             std::uint32_t layerMask = kAllLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(
        glm::vec3 center, glm::vec3 halfExtents, glm::quat orientation = glm::quat(1, 0, 0, 0),
        std::uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat orientation,
                          std::vector<Collider*>& results, std::uint32_t layerMask = kAllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(glm::vec3 center, float radius, std::uint32_t layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Pushes every transform change into the physics worlds now (queries and steps do it themselves).
    static void SyncTransforms();
};

}  // namespace engine

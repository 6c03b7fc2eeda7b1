#pragma once
// Drives a rigid body from point to point of a plain path, with one ray ahead and a choice of what
// to do when it hits something.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/physics/physics.h"

namespace engine {
class Rigidbody;
}
class PathWay;

class PathWayFollower : public engine::ClonableComponent<PathWayFollower> {
  public:
    enum class BlockBehavior { Stop = 0, Avoid = 1, Rage = 2 };

    PathWay* pathWay = nullptr;
    float maxSpeed = 5.0f;
    float brakeSpeed = 10.0f;  // largest velocity change per physics step, m/s
    float rageSpeed = 12.0f;
    float reachOffset = 1.0f;
    float obstacleDetectionDistance = 2.0f;
    float lookAheadDistance = 2.0f;  // kept for the scene values; the step does not read it
    std::uint32_t obstacleLayer = engine::Physics::kDefaultRaycastLayers;
    BlockBehavior blockBehavior = BlockBehavior::Stop;

    // State.
    glm::vec3 currentTarget{0.0f};
    bool hasTarget = false;

    void Start() override;
    void FixedUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override;

  private:
    bool Cast(glm::vec3 origin, glm::vec3 direction, float length);

    engine::Rigidbody* rb = nullptr;
    engine::RaycastHit hit_{};
};

#pragma once
// A minimal lane-path driver: forward speed plus a turn towards the next control point, slowing for
// anything ahead and whenever it is not between two walls of the lane.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/physics/physics.h"

namespace engine {
class Rigidbody;
}
class PathWay_CatmullRom;

class SimplePathFollower : public engine::ClonableComponent<SimplePathFollower> {
  public:
    static constexpr const char* kNoPathLog = "Pathway not assigned!";

    PathWay_CatmullRom* path = nullptr;
    float maxSpeed = 10.0f;
    float acceleration = 5.0f;
    float brakeForce = 10.0f;  // speed lost per second
    float steeringSensitivity = 1.0f;
    float checkDistance = 5.0f;
    float rayLength = 5.0f;
    std::uint32_t obstacleLayer = engine::Physics::kDefaultRaycastLayers;

    // State.
    float currentSpeed = 0.0f;
    float currentSteering = 0.0f;  // -1..1, for display only
    int currentPathIndex = 0;
    glm::vec3 targetPoint{0.0f};

    void Start() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

  private:
    bool Cast(glm::vec3 origin, glm::vec3 direction, float length);
    void SlowDown(float dt);

    engine::Rigidbody* rb = nullptr;
    bool ready_ = false;
    engine::RaycastHit hit_{};
};

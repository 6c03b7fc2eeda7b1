#pragma once
// Drives a rigid body along a lane path: an aim point runs along the spline ahead of the body, a
// sideways offset keeps the car somewhere inside the lane, and rays ahead, at the front corners and
// at the sides brake it when something is in the way. What happens on a block ahead is chosen per car.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/physics/physics.h"

namespace engine {
class Rigidbody;
}
class PathWay_CatmullRom;
class CarSensor;

class PathFollower_CatmullRom : public engine::ClonableComponent<PathFollower_CatmullRom> {
  public:
    enum class BlockBehavior { Stop = 0, Avoid = 1, Rage = 2 };

    static constexpr const char* kLeftCornerLog = "Obstacle detected at left front corner";
    static constexpr const char* kRightCornerLog = "Obstacle detected at right front corner";
    static constexpr const char* kLeftSideLog = "Obstacle detected on left side";
    static constexpr const char* kRightSideLog = "Obstacle detected on right side";

    PathWay_CatmullRom* pathWay = nullptr;
    float maxSpeed = 5.0f;
    float brakeSpeed = 10.0f;  // share of the velocity removed per second
    float rageSpeed = 12.0f;
    float reachOffset = 1.0f;
    float obstacleDetectionDistance = 2.0f;
    float veryCloseObstacleDistance = 1.0f;
    float lookAheadDistance = 2.0f;  // kept for the scene values; the step does not read it
    float rotationSpeed = 2.0f;      // kept for the scene values; the step does not read it
    float maxSteeringAngle = 45.0f;  // degrees per second
    bool limitSteering = true;
    bool smoothAcceleration = true;  // kept for the scene values; the step does not read it
    bool driftMode = false;          // kept for the scene values; the step does not read it
    float blockBrakeFactor = 0.9f;
    bool prioritizeLaneAlignment = false;
    float laneAlignmentStrength = 2.0f;
    std::uint32_t obstacleLayer = engine::Physics::kDefaultRaycastLayers;
    BlockBehavior blockBehavior = BlockBehavior::Stop;
    bool stopOnCloseObstacle = true;
    CarSensor* Sensor = nullptr;
    float blockRayOffsetX = 0.5f;
    float blockRayOffsetY = 0.5f;
    float blockRayOffsetZ = 0.0f;
    float cornerDetectionAngle = 30.0f;
    float cornerRayLength = 3.0f;
    float sideDetectionDistance = 2.0f;

    // State.
    float progress = 0.0f;
    bool initialized = false;
    float lateralOffset = 0.0f;
    bool isBlocked = false;
    bool isChangingLane = false;
    glm::vec3 dd{0.0f};  // desired velocity of the last physics step

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // The spline parameter whose point (sampled 11 times per segment) lies nearest to position.
    float FindNearestProgress(glm::vec3 position) const;
    void ApplyBraking();
    void StartLaneChange();
    bool RaycastForCorners(glm::vec3 rayOrigin, glm::vec3 flatDirection);
    bool RaycastForSides(glm::vec3 rayOrigin);
    // An index into the path's points: wrapped on a closed path, clamped on an open one.
    int ClampIndex(int index) const;

  private:
    bool Cast(glm::vec3 origin, glm::vec3 direction, float length);

    engine::Rigidbody* rb = nullptr;
    engine::RaycastHit hit_{};  // reused by every ray, so a step allocates nothing
};

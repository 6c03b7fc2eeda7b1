#pragma once
// Walks an object from point to point of the scene's PointManager, standing still while something
// is right ahead of it.
#include <cstdint>

#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/physics/physics.h"

namespace engine {
class Rigidbody;
}
class PointManager;

class Follower : public engine::ClonableComponent<Follower> {
  public:
    static constexpr const char* kNoPointManagerLog = "PointManager not found in the scene.";

    float speed = 5.0f;
    float rotationSpeed = 5.0f;
    float raycastDistance = 3.0f;
    std::uint32_t obstacleLayer = engine::Physics::kDefaultRaycastLayers;
    engine::Ref<PointManager> pointManager;  // reads as null once the list is destroyed

    // State.
    int currentPointIndex = 0;
    bool isMoving = true;

    void Start() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

  private:
    engine::Rigidbody* rb = nullptr;
    engine::RaycastHit hit_{};
};

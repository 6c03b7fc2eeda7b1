#pragma once
// Runs an object along a lane path by a normalised parameter that grows with its speed.
#include "platform/object/component.h"

namespace engine {
class Rigidbody;
}
class PathWay_CatmullRom;

class Car2 : public engine::ClonableComponent<Car2> {
  public:
    static constexpr const char* kNoPathLog = "Path is not assigned!";

    PathWay_CatmullRom* path = nullptr;
    float speed = 5.0f;
    float steeringSensitivity = 5.0f;
    float turnSpeed = 5.0f;
    float lookAheadDistance = 1.0f;  // kept for the scene values; the step does not read it

    // State: 0..1 along the path.
    float pathT = 0.0f;

    void Start() override;
    void FixedUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override;

  private:
    engine::Rigidbody* rb = nullptr;
};

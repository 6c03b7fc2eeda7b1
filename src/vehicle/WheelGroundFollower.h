#pragma once
// One wheel's suspension: keeps the wheel pivot on the ground below it and tells the car controller
// the wheel's spin axis.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace engine {
class Transform;
}

class WheelGroundFollower : public engine::ClonableComponent<WheelGroundFollower> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    float wheelRadius = 0.1f;
    std::uint32_t groundLayer = 0;
    engine::Transform* Child = nullptr;
    glm::vec3 RotateVector{-1, 0, 0};

    void Start() override;
    void Update() override;
    engine::Transform* GetTransform() const { return Child; }
    // The tyre's contact point.
    glm::vec3 GetYForTire() const;

  private:
    glm::vec3 initPos{0.0f};
    glm::vec3 wheelRadiusVector{0.0f};
    glm::vec3 lp{0.0f};
};

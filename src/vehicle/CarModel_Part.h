#pragma once
// One detachable body part (bumper, hood, trunk, mirror). Whether it is missing is stored per car, so
// a part knocked off in one drive is still missing at the next until the car is repaired.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/object/component.h"

namespace engine {
class MeshRenderer;
class Rigidbody;
class Transform;
}  // namespace engine
struct BodyColorPreset;
struct WindowColorPreset;

class CarModel_Part : public engine::ClonableComponent<CarModel_Part> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    glm::vec3 originalPosition{0.0f};
    glm::quat originalRotation{1, 0, 0, 0};
    engine::MeshRenderer* mr = nullptr;
    engine::Rigidbody* rb = nullptr;
    std::string _carId;
    engine::Transform* parent = nullptr;

    // "Car_<id>_Part_<object name>_Dropped".
    static std::string DroppedKey(const std::string& carId, const std::string& partName);

    void Awake() override { Initialize(); }
    void Initialize();
    void Init(const std::string& carId);
    void ApplyColors(const BodyColorPreset& body, const WindowColorPreset& window);
    void Drop(const std::string& carId);
    void Repair(const std::string& carId);
    void ResetToSpawnPosition();
    void JumpWithVelocity(glm::vec3 jumpForce);
    bool IsDropped() const;
    void SetIsDropped(bool value);

  private:
    bool initialized_ = false;
};

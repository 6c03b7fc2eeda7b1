#pragma once
// The visible car: paints its body through property blocks, knows its wheels and detachable parts,
// owns the car's wear record and shows engine smoke when the body is badly damaged.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "economy/CarEnum.h"
#include "platform/object/component.h"
#include "vehicle/CarConsumablesSettings.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine
class CarModel_Part;
class WheelGroundFollower;
struct BodyColorPreset;
struct WindowColorPreset;

class CarModel : public engine::ClonableComponent<CarModel> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    std::string carId;
    CarEnum carEnum = CarEnum::Dyane;
    bool Rotate180 = false;
    engine::Transform* bodyVisual = nullptr;
    engine::Transform* Body = nullptr;
    std::vector<WheelGroundFollower*> allWheels, frontWheels, rearWheels;
    std::vector<CarModel_Part*> carParts;
    glm::vec3 hoodSmokePosition{0.0f};
    glm::vec3 hoodSmokeEulerAngles{0.0f};
    engine::GameObject* activeSmoke = nullptr;
    engine::MeshRenderer* bodyRenderer = nullptr;

    // With no record given, one is made for `id` and loaded from the store.
    void Init(const std::string& id, CarEnum enumCar,
              std::unique_ptr<CarConsumablesSettings> settings = nullptr);
    void Refresh(bool ingame);
    void ApplyColors(const BodyColorPreset& body, const WindowColorPreset& window);
    void Drop(CarModel_Part* part);
    void Repair();
    CarConsumablesSettings* GetSettings() const { return carSettings.get(); }
    std::vector<engine::Transform*> GetFrontWheel() const;
    std::vector<engine::Transform*> GetRearWheel() const;
    std::vector<engine::Transform*> GetAllWheel() const;
    std::vector<glm::vec3> GetFrontWheelRotate() const;
    std::vector<glm::vec3> GetRearWheelRotate() const;
    std::vector<WheelGroundFollower*> GetRearWheelAsClass() const { return rearWheels; }
    void GetHoodSmokeWorldTransform(glm::vec3& worldPosition, glm::quat& worldRotation) const;

    // Authoring tools for preparing a car template; not called while playing.
    void ArrangeCarStructure();
    void InitializeCarPartsFromBodyVisual();
    void RotateAllChildren180AroundCenter();

  private:
    std::shared_ptr<CarConsumablesSettings> carSettings;  // shared so clones of a template stay valid
};

#pragma once
// The follow camera: trails the player's car from where the car was a few physics steps ago, pulls in
// in front of walls, widens its view with speed and shakes on crashes.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/object/object.h"

namespace engine {
struct RaycastHit;
class BoxCollider;
class Camera;
class Transform;
}  // namespace engine
class CamUnit;
class CarController;

class CamSys : public engine::Component {
  public:
    engine::Transform* _cam = nullptr;
    engine::Transform* _car = nullptr;
    float _distance = 6;
    float _followSpeed = 5;
    glm::vec3 _offset{0.0f};
    glm::vec3 _offsetLook{0.0f};
    engine::Camera* _camera = nullptr;
    float _minSize = 55;
    float _maxSize = 70;
    float _shakeDuration = 0.5f;
    float _shakeMagnitude = 0.2f;
    float MinZ = 1;
    std::uint32_t obstacleLayers = 0xFFFFFFFFu;
    engine::BoxCollider* carCollider = nullptr;
    CamUnit* unit = nullptr;
    // The garage's camera: switched off once the drive runs, so it stops drawing under the gameplay view.
    engine::Camera* menuCamera = nullptr;

    void Start() override;
    void FixedUpdate() override;

    // Shakes for a share of the full duration: speed over the car's top speed with nitro.
    void TriggerShake(float speed);
    float shakeTimer() const { return _shakeTimer; }
    float offsetSpeed() const { return _offsetSpeed; }

  private:
    void refresh();
    bool CastPastCar(glm::vec3 origin, glm::vec3 direction, float length, engine::RaycastHit& hit) const;
    void OnDriveStart();
    // Listens to the player car's crashes; picks up a car that appears (or is replaced) later.
    void BindCar();

    engine::ScopedSubscription driveStart_;
    engine::ScopedSubscription crashSub_;
    engine::Ref<CarController> crashCar_;
    bool historySeeded_ = false;
    float _shakeTimer = 0;
    float _offsetSpeed = 0;
    glm::vec3 lp{0.0f}, lp2{0.0f}, lp3{0.0f}, lp4{0.0f}, lp5{0.0f}, lp6{0.0f};
};

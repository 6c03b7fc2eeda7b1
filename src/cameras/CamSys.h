#pragma once
// The follow camera: trails the player's car from where the car was a few physics steps ago, pulls in
// in front of walls, looks past thin overhangs, widens its view with speed and shakes on crashes.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/object/object.h"

#include "platform/object/object.h"

namespace engine {
struct RaycastHit;
class BoxCollider;
class Camera;
class Renderer;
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
    // Thin overhangs (awnings, balconies, tree crowns, wires), by the layer of their renderers' objects:
    // they never pull the camera in, whatever obstacleLayers says, and while one's bounds stand between
    // the camera and the car, or round the camera, it is not drawn. The camera keeps its height and distance:
    // ducking under an awning would put the car's roof over the road ahead, and rising over it would put the
    // awning over the car.
    std::uint32_t seeThroughLayers = 0;
    float seeThroughRadius = 0.5f;  // around the camera: no overhang this close is drawn
    float seeThroughHold = 0.25f;   // seconds an overhang stays hidden after it is clear, against flicker

    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Shakes for a share of the full duration: speed over the car's top speed with nitro.
    void TriggerShake(float speed);
    float shakeTimer() const { return _shakeTimer; }
    float offsetSpeed() const { return _offsetSpeed; }
    // Overhang renderers hidden from this camera now.
    std::vector<engine::Renderer*> hiddenOverhangs() const;

  private:
    void refresh();
    bool CastPastCar(glm::vec3 origin, glm::vec3 direction, float length, engine::RaycastHit& hit) const;
    void OnDriveStart();
    // Listens to the player car's crashes; picks up a car that appears (or is replaced) later.
    void BindCar();
    void UpdateSeeThrough(glm::vec3 camPos, glm::vec3 carPos);
    void ShowAllOverhangs();

    struct HiddenOverhang {
        engine::Ref<engine::Renderer> renderer;
        float clearFor = 0;  // seconds since it last stood in the way
    };
    std::vector<HiddenOverhang> hidden_;
    std::vector<engine::Renderer*> inTheWay_;
    std::vector<engine::Ref<engine::Renderer>> overhangs_;        // the renderers on the see-through layers
    std::size_t overhangsSeenOf_ = static_cast<std::size_t>(-1);  // size of the renderer list they came from
    decltype(seeThroughLayers) overhangsMask_ = {};

    engine::ScopedSubscription driveStart_;
    engine::ScopedSubscription crashSub_;
    engine::Ref<CarController> crashCar_;
    bool historySeeded_ = false;
    float _shakeTimer = 0;
    float _offsetSpeed = 0;
    glm::vec3 lp{0.0f}, lp2{0.0f}, lp3{0.0f}, lp4{0.0f}, lp5{0.0f}, lp6{0.0f};
};

#pragma once
// The garage menu's camera: one authored viewpoint per menu state, reached by a smooth glide
// (smoothstep of position, spherical blend of rotation, field of view alongside). A viewpoint on a
// turntable can be followed after arrival, so the camera rides along when the player spins it.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/MenuState.h"
#include "platform/object/component.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace Menu {

class CamRotator;

class Cam : public engine::Component {
  public:
    struct CameraView {
        MenuState state = MenuState::Splash;
        engine::Transform* viewTransform = nullptr;
        float fov = 60.0f;
        float transitionDuration = 1.5f;
        bool keepFollowingTarget = false;
        CamRotator* Rotator = nullptr;
    };

    engine::Camera* cam = nullptr;  // the scene's main camera when not set
    std::vector<CameraView> views;
    float transitionDuration = 1.5f;

    engine::Transform* camTransform = nullptr;
    engine::Transform* currentTarget = nullptr;
    glm::vec3 startPos{0.0f}, endPos{0.0f};
    glm::quat startRot{1, 0, 0, 0}, endRot{1, 0, 0, 0};
    float startFOV = 60.0f, endFOV = 60.0f;
    float lerpTimer = 0.0f;
    bool isLerping = false;
    bool keepFollowingTarget = false;

    void Start() override;
    void LateUpdate() override;

    // The first view serving the state; a warning when none does.
    void SetView(MenuState state);
    // views[index]; a warning for an index outside the list.
    void SetView(int index);
    void ApplyView(const CameraView& view);
    // Moves the glide on by dt seconds (what every frame does with its frame time).
    void Advance(float dt);

  private:
    bool Bind();
};

}  // namespace Menu

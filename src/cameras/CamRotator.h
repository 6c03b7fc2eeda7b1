#pragma once
// A turntable under a menu viewpoint: a horizontal drag anywhere on the screen (over the menu's
// buttons too) spins it about its own vertical axis, and it keeps turning with inertia after the
// finger lifts, slowing down until it rests.
#include <glm/gtc/quaternion.hpp>

#include "platform/object/component.h"

namespace Menu {

class CamRotator : public engine::Component {
  public:
    float rotationSpeed = 0.2f;
    float deceleration = 2.0f;
    bool isDragging = false;
    float lastMouseX = 0.0f;  // pixels
    float velocity = 0.0f;    // degrees per second
    glm::quat start{1, 0, 0, 0};

    void Start() override;
    void Update() override;
    // Back to the rotation it started with, at rest.
    void ResetRotation();
    // One frame of the turntable for a pointer state, with dt seconds of frame time.
    void Step(bool pressed, bool held, bool released, float pointerX, float screenWidth, float dt);

  private:
    void Turn(float degrees);
};

}  // namespace Menu

#pragma once
// A camera that takes part in direction: the director switches its camera on and off.
#include "platform/object/component.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class CamUnit : public engine::Component {
  public:
    bool ItsDefualt = false;  // the unit the director falls back to
    engine::Transform* _Transform = nullptr;

    engine::Camera* Cam() const { return _camera; }
    // Enables or disables the camera on this object; nothing without one.
    void SetActive(bool isActive);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Camera* _camera = nullptr;
};

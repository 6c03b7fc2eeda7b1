#pragma once
// Keeps its camera from drawing past the fog: beyond the fog's end everything is fog colour anyway.
#include "platform/event.h"
#include "platform/object/component.h"

namespace engine {
class Camera;
}

class CamDrawLimit : public engine::Component {
  public:
    void Start() override;
    // Far clip = the scene fog's end distance.
    void Apply();

  private:
    engine::Camera* camera_ = nullptr;
    engine::ScopedSubscription onStart_;
    engine::ScopedSubscription onQuality_;
};

#pragma once
// An arrow in the world that turns, smoothly, to point from the player towards a target.
#include "platform/object/component.h"

namespace engine {
class Transform;
}

class NavArrow : public engine::Component {
  public:
    engine::Transform* player = nullptr;
    float arrowSpeed = 5;
    engine::Transform* targetPosition = nullptr;

    void Update() override;
};

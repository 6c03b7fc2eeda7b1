#pragma once
// Drifts the water surface's texture at a steady rate. No content uses it yet.
#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace engine {
class Renderer;
}

class WaterMove : public engine::Component {
  public:
    engine::Renderer* _mesh = nullptr;
    glm::vec2 _move{0.0f};           // offset change per second
    glm::vec2 _moveDirection{0.0f};  // current offset

    void Update() override;
};

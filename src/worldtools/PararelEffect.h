#pragma once
// A parallax layer: slides along its own x axis by the camera's x position (last frame's) times a ratio.
// No content uses it yet.
#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace engine {
class Transform;
}

class PararelEffect : public engine::Component {
  public:
    engine::Transform* _cam = nullptr;
    float _ratio = 0;
    glm::vec3 c{0.0f};  // camera position at the previous frame

    void Start() override;
    void Update() override;
};

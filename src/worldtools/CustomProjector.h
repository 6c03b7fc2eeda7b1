#pragma once
// Hands a projection shader the view-projection of the camera that stands for the projector.
// No content uses it yet.
#include <memory>

#include "platform/object/component.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine

class CustomProjector : public engine::Component {
  public:
    static constexpr const char* ProjectorVP_ID = "_ProjectorVP";

    std::shared_ptr<engine::Material> projectorMaterial;
    engine::Camera* projectorCamera = nullptr;

    void LateUpdate() override;
};

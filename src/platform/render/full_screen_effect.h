#pragma once
// A pass over the picture of the camera on the same object, drawn right after that camera with an
// effect material (a shader marked fullScreen, e.g. "Effect/Vignette"); several run in order.
#include <memory>

#include "platform/object/component.h"
#include "platform/render/material.h"

namespace engine {

class FullScreenEffect : public ClonableComponent<FullScreenEffect> {
  public:
    std::shared_ptr<Material> material;
};

}  // namespace engine

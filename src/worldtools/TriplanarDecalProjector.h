#pragma once
// Feeds a triplanar decal shader its box: size, world-to-box matrix and position, per renderer.
// No content uses it yet.
#include "platform/object/component.h"
#include "platform/render/material.h"

namespace engine {
class MeshRenderer;
}

class TriplanarDecalProjector : public engine::Component {
  public:
    engine::MeshRenderer* _renderer = nullptr;
    engine::MaterialPropertyBlock _block;

    void OnEnable() override;
    void LateUpdate() override;
};

#pragma once
// Paints a computer car afresh each time it is switched on: one of `Materials` (paint blocks with
// the car shader's instance colours) goes to every renderer in `_meshRenderers`. Instance colours keep
// differently painted cars of one model in the same batch.
#include <vector>

#include "platform/object/component.h"
#include "platform/render/material.h"

namespace engine {
class MeshRenderer;
}

class NpcCar_ColorChanger : public engine::Component {
  public:
    std::vector<engine::MeshRenderer*> _meshRenderers;
    std::vector<engine::MaterialPropertyBlock> Materials;

    void OnEnable() override;
    bool HasFrameHooks() const override { return false; }

    int lastChoice() const { return lastChoice_; }

  private:
    int lastChoice_ = -1;
};

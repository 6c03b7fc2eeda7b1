#pragma once
// Whether a computer car is on screen: any of its renderers was drawn by a camera last frame. The
// renderers are gathered once, so asking costs a few flag reads and no allocation.
#include <vector>

#include "platform/object/component.h"

namespace engine {
class Renderer;
}

class CarVisibility : public engine::Component {
  public:
    bool IsVisible() const;

    void Awake() override { Collect(); }
    // Gathers the renderers under this object again (templates that add renderers after Awake).
    void Collect();
    bool HasFrameHooks() const override { return false; }

  private:
    std::vector<engine::Renderer*> renderers_;
};

#pragma once
// Alpha and input switches for a whole subtree. Nested groups multiply their alphas and AND their
// switches, unless a group ignores the ones above it.
#include "platform/object/component.h"

namespace engine {

class CanvasGroup final : public ClonableComponent<CanvasGroup> {
  public:
    float alpha = 1.0f;
    bool interactable = true;    // buttons and sliders below respond
    bool blocksRaycasts = true;  // elements below can be hit at all; off lets touches fall through
    bool ignoreParentGroups = false;
};

}  // namespace engine

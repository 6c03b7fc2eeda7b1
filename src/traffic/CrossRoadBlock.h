#pragma once
// A crossing barrier: while active its collider stands in the computer cars' probes (tag and layer
// "CrossRoadBlock") and its animation controller's bool "Active" is set.
#include "platform/anim/animator.h"
#include "platform/object/component.h"
#include "platform/physics/collider.h"

class CrossRoadBlock : public engine::Component {
  public:
    static constexpr const char* ACTIVE_ANIM_PARAM = "Active";
    static constexpr const char* kTag = "CrossRoadBlock";

    engine::Collider* blockCollider = nullptr;
    engine::Animator* blockAnimator = nullptr;

    void Awake() override;
    void SetActive(bool active);
    bool IsActive() const { return active_; }
    bool HasFrameHooks() const override { return false; }

  private:
    bool active_ = false;
    bool woken_ = false;
};

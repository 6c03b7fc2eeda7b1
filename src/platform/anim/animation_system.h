#pragma once
// Steps the engine's animators at one point of the frame, after every Update and the frame's
// routines and before LateUpdate: parameters set in any Update take effect in the same frame, and
// LateUpdate (a camera following an animated object) sees this frame's pose. It attaches itself to
// the current engine when the first animator is enabled.
#include <vector>

#include "platform/engine.h"

namespace engine {

class Animator;

class AnimationSystem final : public EngineSystem {
  public:
    // The system of the current engine; made and attached when `create` is set and there is none.
    static AnimationSystem* Current(bool create);

    // Enabled animators, stepped in the order they were enabled.
    void Add(Animator* animator);
    void Remove(Animator* animator);

    void AfterUpdate() override;
    void Shutdown() override;

  private:
    AnimationSystem() = default;

    // Holes (null) while stepping: an animation event may switch animators off or on.
    std::vector<Animator*> animators_;
    bool holes_ = false;
    bool stepping_ = false;
};

}  // namespace engine

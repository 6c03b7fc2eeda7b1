/*
 * Steps the enabled animators once per frame, giving each one scaled or unscaled time by its
 * update mode. Current finds the system in the running engine or attaches a new one; from then on
 * the engine drives it until Shutdown frees it. Animators removed during the walk leave null
 * holes, which are swept out when the walk ends.
 */
#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/time.h"

namespace engine {

AnimationSystem* AnimationSystem::Current(bool create) {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    if (auto* s = e->FindSystem<AnimationSystem>()) return s;
    // A shut-down engine runs no more frames.
    if (!create || !e->activeScene()) return nullptr;
    auto* s = new AnimationSystem();
    e->AddSystem(s);
    return s;
}

void AnimationSystem::Add(Animator* animator) {
    if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end())
        animators_.push_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
    auto it = std::find(animators_.begin(), animators_.end(), animator);
    if (it == animators_.end()) return;
    // Erasing during the walk would shift later animators down, so one would miss its step and the
    // fixed count would overrun the list.
    if (stepping_) {
        *it = nullptr;
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

void AnimationSystem::AfterUpdate() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    stepping_ = true;
    // Animators enabled by an event during this walk wait for the next frame.
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        // Like Update: nothing before the component's Start.
        if (!a || !a->started()) continue;
        a->Step(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
    }
    stepping_ = false;
    if (holes_) std::erase(animators_, nullptr);
    holes_ = false;
}

void AnimationSystem::Shutdown() {
    delete this;
}

}  // namespace engine

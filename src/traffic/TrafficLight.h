#pragma once
// A light head of an intersection: its animation controller's bool "B" is true while its way is stopped;
// what the lamps show is the animation content's business.
#include "platform/anim/animator.h"
#include "platform/object/component.h"

class TrafficLight : public engine::Component {
  public:
    static constexpr const char* kStopParam = "B";

    engine::Animator* _animator = nullptr;

    void Awake() override;
    void Set(bool b);
    bool HasFrameHooks() const override { return false; }
};

// Marks a light's glowing parts for the content; it has no fields and no behaviour.
class TrafficLight_Glow : public engine::Component {
  public:
    bool HasFrameHooks() const override { return false; }
};

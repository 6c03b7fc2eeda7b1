#pragma once
// The short alert that slides down during a drive when a deed counts: today's title and a slider
// that runs from the old to the new share of the day's count. A new report while it is down makes it
// dance and runs the slider on; it goes back up ShowTime seconds after the last report.
//
// Animator parameters: "Down" (bool), "Dance" (trigger); the end of the slide-down clip calls
// "OnDownEnd". Without an animator the alert counts as down at once.
#include <string>

#include "platform/anim/animator.h"
#include "platform/object/component.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

class DailyChallengeAlert : public engine::Component, public engine::AnimationEventReceiver {
  public:
    engine::Text* Title = nullptr;
    engine::Slider* Slider = nullptr;
    engine::Animator* BaseAnimator = nullptr;
    float ShowTime = 3.0f;  // seconds down after the last report

    // `title` is plain text; it is shaped for display here.
    void Show(const std::string& title, float start, float end);

    bool IsDown() const { return _isDown; }
    bool IsShowing() const { return _isDown || _goingDown; }
    float Target() const { return _target; }

    void Update() override;
    void OnDestroy() override;
    bool OnAnimationEvent(const engine::AnimationEvent& event) override;

  private:
    void MarkDown();
    bool _isDown = false;
    bool _goingDown = false;  // "Down" set, the slide not finished yet
    float _timer = 0.0f;
    float _target = 0.0f;
};

#pragma once
// One change pop-up beside a wallet board ("+120" in green, "-80" in red). A quick series of changes
// is collected in the pop-up that is already showing.
#include <functional>

#include "platform/anim/animator.h"
#include "platform/object/component.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class CoinSystem_AddNumber : public engine::Component, public engine::AnimationEventReceiver {
  public:
    engine::RectTransform* MyRect = nullptr;
    engine::Text* MyText = nullptr;
    // The display animation ends the pop-up with an "OnEnd" event. Without one, the pop-up ends
    // itself after this many seconds of real time (0: only the event ends it).
    float displayTime = 1.5f;

    // Shows num (added to the amount already shown while showing) at pos; end runs when it hides.
    void Active(int num, engine::RectTransform* pos, std::function<void()> end);
    void OnEnd();

    int number() const { return _number; }
    bool OnAnimationEvent(const engine::AnimationEvent& event) override;
    void Update() override;

  private:
    int _number = 0;
    std::function<void()> _aend;
    float shownFor_ = 0.0f;
};

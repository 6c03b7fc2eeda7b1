#pragma once
// A menu screen: shows and hides with a short fade of its canvas group and answers its back button.
// Menu screens derive from it; a UIGroup decides which of them is up.
#include <functional>

#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/routine.h"

namespace engine {
class CanvasGroup;
}

class UIPanel : public engine::Component {
  public:
    static constexpr float kFadeDuration = 0.25f;

    bool closeCurrentGroup = true;      // shown through a group: the current panel goes on the back stack
    bool closeOthersOnActivate = true;  // shown through a group: every other panel is hidden first
    bool fadeCanvasGroup = true;        // show and hide with a fade
    bool keepOnFront = true;            // drawn over its siblings when shown
    engine::Event<> OnBackClickEvent;
    engine::CanvasGroup* canvasGroup = nullptr;  // taken from the panel's object when not set

    void Awake() override;

    virtual void Activate();
    virtual void Deactivate();
    virtual void DeactivateInstant();
    // Alpha from `from` to `to` over `duration` seconds of game time; input follows at the end.
    virtual void Fade(float from, float to, float duration, std::function<void()> onComplete);
    virtual void OnBackClick();

  protected:
    void SetGroup(float alpha, bool input);

  private:
    engine::Routine FadeRoutine(float from, float to, float duration, std::function<void()> onComplete);
    engine::RoutineId fade_;
    bool activating_ = false;  // Activate woke the object: its Awake must not hide it again
};

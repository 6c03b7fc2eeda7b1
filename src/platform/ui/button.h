#pragma once
// A pressable control. onClick when a press is released over it; the pointer events are for controls
// held down (pedals, pumps): onPointerDown when an interactable press starts, and onPointerUp and
// onPointerExit always follow a press that was reported, even if the button became non-interactable
// in between, so nothing stays held.
#include "platform/event.h"
#include "platform/ui/selectable.h"

namespace engine {

class Button final : public Selectable, public IPointerClickHandler {
  public:
    Event<> onClick;
    Event<> onPointerDown;
    Event<> onPointerUp;
    Event<> onPointerEnter;
    Event<> onPointerExit;

    // Also what scripts use when a button has no rect to tap.
    void Press();

    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnDisable() override;

  private:
    bool reportedDown_ = false;
};

}  // namespace engine

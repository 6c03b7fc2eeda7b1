/*
 * Turns pointer callbacks into the button's own events. reportedDown_ remembers that onPointerDown
 * was raised, so the matching up still goes out if the button stops being interactable.
 */
#include "platform/ui/button.h"

namespace engine {

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Raise();
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

void Button::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    reportedDown_ = true;
    onPointerDown.Raise();
}

void Button::OnPointerUp(const PointerEventData& e) {
    Selectable::OnPointerUp(e);
    // A press that began while not interactable was never reported, so its release is not either.
    if (!reportedDown_) return;
    reportedDown_ = false;
    onPointerUp.Raise();
}

void Button::OnPointerEnter(const PointerEventData& e) {
    Selectable::OnPointerEnter(e);
    if (IsInteractable()) onPointerEnter.Raise();
}

void Button::OnPointerExit(const PointerEventData& e) {
    Selectable::OnPointerExit(e);
    if (IsInteractable() || reportedDown_) onPointerExit.Raise();
}

void Button::OnDisable() {
    // Switched off while held: the up would never come, so it is given now.
    if (reportedDown_) {
        // Cleared before raising, so a handler that leads back here cannot report the up twice.
        reportedDown_ = false;
        onPointerUp.Raise();
    }
    Selectable::OnDisable();
}

}  // namespace engine

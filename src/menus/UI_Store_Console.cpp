/*
 * Passes a tab press on as the menu state it opens, and lights the tabs that match the current
 * state.
 */
#include "menus/UI_Store_Console.h"

#include "platform/anim/animator.h"
#include "platform/log.h"

namespace Menu {

void UI_Store_Console_Button::OnClick() {
    // Only warns; raising with no listener follows all the same.
    if (OnClickEvent.Empty()) engine::Log::Warning("[UI_Store_Console_Button] No menu.");
    OnClickEvent.Raise(State);
}

void UI_Store_Console_Button::SetState(bool on) {
    if (_animator) _animator->SetBool("On", on);
}

void UI_Store_Console::SetCurrent(MenuState state) {
    for (UI_Store_Console_Button* button : _buttons)
        if (button) button->SetState(button->State == state);
}

}  // namespace Menu

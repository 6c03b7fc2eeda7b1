#pragma once
// Wires a button to a method of a component. The target is held by a Ref, so a click that arrives
// after the target is gone (the menu is deleted when a drive starts) does nothing.
#include <utility>

#include "platform/object/object.h"
#include "platform/ui/button.h"

namespace content::ui {

template <class T, class Fn>
void OnClick(engine::Button* button, T* target, Fn fn) {
    if (!button || !target) return;
    button->onClick
        .Subscribe([ref = engine::Ref<T>(target), fn = std::move(fn)] {
            if (T* t = ref.get()) fn(*t);
        })
        .Release();  // wiring of the button's own event: lives as long as the button
}

}  // namespace content::ui

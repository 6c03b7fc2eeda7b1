/*
 * Asks the current event system whether a touch or the mouse lies over the interface, and answers
 * false when there is no event system.
 */
#include "core/UIUtils.h"

#include "platform/input/input.h"
#include "platform/ui/event_system.h"

namespace {
bool TouchOverUi(const engine::EventSystem& es, int index) {
    // With two touches, index 2 is refused here, before GetTouch is called.
    if (index < 0 || index >= engine::Input::touchCount()) return false;
    return es.IsPointerOverGameObject(engine::Input::GetTouch(index).fingerId);
}
}  // namespace

bool UIUtils::IsPointerOverUI(int index) {
    const engine::EventSystem* es = engine::EventSystem::current();
    if (!es) return false;
    if (index == -1 || engine::Input::touchCount() == 0) {
        // The frame of the release still counts as use, so a click that ends over the interface is
        // recognised too.
        const bool mouseInUse = engine::Input::GetMouseButton(0) || engine::Input::GetMouseButtonDown(0) ||
                                engine::Input::GetMouseButtonUp(0);
        return mouseInUse && es->IsPointerOverGameObject();
    }
    return TouchOverUi(*es, index);
}

bool UIUtils::IsPointerOverUI() {
    const engine::EventSystem* es = engine::EventSystem::current();
    if (!es) return false;
    if (engine::Input::touchCount() > 0) return TouchOverUi(*es, 0);
#ifndef NDEBUG
    return es->IsPointerOverGameObject();
#else
    return false;
#endif
}

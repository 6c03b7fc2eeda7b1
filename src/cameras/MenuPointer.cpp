/*
 * Samples the mouse first and turns to the first touch when the mouse shows no press, hold or
 * release.
 */
#include "cameras/MenuPointer.h"

#include "platform/input/input.h"
#include "platform/ui/pointer_events.h"

namespace Menu {

PrimaryPointer PrimaryPointer::Read(int button) {
    PrimaryPointer p;
    p.down = engine::Input::GetMouseButtonDown(button);
    p.held = engine::Input::GetMouseButton(button);
    p.up = engine::Input::GetMouseButtonUp(button);
    p.position = engine::Input::mousePosition();
    p.pointerId = engine::kMousePointerId;
    // From here position, id and state all come from touch 0, so one result never mixes two
    // devices.
    if (p.down || p.held || p.up || button != 0 || engine::Input::touchCount() == 0) return p;
    const engine::Touch t = engine::Input::GetTouch(0);
    p.position = t.position;
    p.pointerId = t.fingerId;
    p.down = t.phase == engine::TouchPhase::Began;
    p.up = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
    p.held = !p.up;
    return p;
}

}  // namespace Menu

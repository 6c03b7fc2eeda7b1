/*
 * Answers questions about keys, mouse, touches and pads from one shared static state, which
 * nothing here modifies. Key queries go through FindKey, and a null from it reads as not pressed.
 */
#include "platform/input/input.h"

#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/input/key_names.h"
#include "platform/log.h"

namespace engine {

// The result points into the keys vector, so use it at once: a change to that vector can leave it
// dangling.
const Input::ButtonState* Input::FindKey(std::string_view name) {
    const std::int32_t code = KeyCodeFromName(name);
    if (code == 0) return nullptr;
    for (const KeyEntry& k : s_.keys)
        if (k.code == code) return &k.state;
    return nullptr;
}

bool Input::GetKey(std::string_view name) {
    const ButtonState* s = FindKey(name);
    return s && s->held;
}
bool Input::GetKeyDown(std::string_view name) {
    const ButtonState* s = FindKey(name);
    return s && s->down;
}
bool Input::GetKeyUp(std::string_view name) {
    const ButtonState* s = FindKey(name);
    return s && s->up;
}
bool Input::GetBackKeyDown() {
    return GetKeyDown("Escape") || GetKeyDown("AC Back") || Gamepad::GetButtonDown(GamepadButton::Back) ||
           (Gamepad::menuNavigation() && Gamepad::GetButtonDown(GamepadButton::B));
}

bool Input::anyKey() {
    for (const KeyEntry& k : s_.keys)
        if (k.state.held) return true;
    for (const ButtonState& b : s_.mouse)
        if (b.held) return true;
    for (const InputPadEntry& p : s_.pads)
        for (const ButtonState& b : p.buttons)
            if (b.held) return true;
    // A touch counts while it is listed, whatever its phase.
    return !s_.touches.empty();
}

bool Input::GetMouseButton(int button) {
    return button >= 0 && button < 3 && s_.mouse[button].held;
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < 3 && s_.mouse[button].down;
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < 3 && s_.mouse[button].up;
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) return {};
    return s_.touches[static_cast<std::size_t>(index)];
}

float Input::GetAxis(std::string_view name) {
    glm::vec2 d = s_.mouseDelta;
    // A lone touch replaces the mouse delta even when it has not moved; with two or more the mouse
    // delta is used.
    if (s_.touches.size() == 1) d = s_.touches.front().deltaPosition;
    if (name == "Mouse X") return d.x;
    if (name == "Mouse Y") return d.y;
    static std::mutex mutex;
    static std::unordered_set<std::string> warned;
    std::lock_guard lock(mutex);
    // insert reports true only for a name not seen before, which limits the warning to one per
    // name. The lock guards the set against concurrent callers; the two known axes return before
    // reaching it.
    if (warned.insert(std::string(name)).second) Log::Warning("[Input] Unknown axis: ", name);
    return 0.0f;
}

}  // namespace engine

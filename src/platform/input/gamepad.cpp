/*
 * Rescales raw stick and trigger readings past a dead zone, and answers queries about one merged
 * pad by scanning the entries in Input's static state. The queries only read that state, so their
 * answers change only when it is next written. Button and axis arguments become array indices
 * after a range check, so Count or a stray value reads as not pressed, 0 or an empty name.
 */
#include "platform/input/gamepad.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"

namespace engine {

// Works on the length of the vector rather than on each axis, so the direction survives. With a
// dead zone of 0.18, (0.59, 0) becomes (0.5, 0), since 0.41 / 0.82 is 0.5.
glm::vec2 ApplyStickDeadZone(glm::vec2 raw, float deadZone) {
    const float len = glm::length(raw);
    // The negated test also sends a NaN length to zero. For a dead zone of 0 or more it leaves len
    // above 0, which the division by len below needs.
    if (!(len > deadZone) || deadZone >= 1.0f) return {0.0f, 0.0f};
    // Corners of a square throw read past 1: keep the direction, cap the length.
    const float scaled = std::min((len - deadZone) / (1.0f - deadZone), 1.0f);
    return raw * (scaled / len);
}

float ApplyTriggerDeadZone(float raw, float deadZone) {
    // A dead zone of 1 or more would make the divisor below zero or negative.
    if (!(raw > deadZone) || deadZone >= 1.0f) return 0.0f;
    return std::min((raw - deadZone) / (1.0f - deadZone), 1.0f);
}

int Gamepad::connectedCount() {
    return static_cast<int>(Input::s_.pads.size());
}

bool Gamepad::GetButton(GamepadButton b) {
    const int i = static_cast<int>(b);
    if (i < 0 || i >= kGamepadButtonCount) return false;
    return std::any_of(Input::s_.pads.begin(), Input::s_.pads.end(),
                       [i](const InputPadEntry& p) { return p.buttons[i].held; });
}

bool Gamepad::GetButtonDown(GamepadButton b) {
    const int i = static_cast<int>(b);
    if (i < 0 || i >= kGamepadButtonCount) return false;
    return std::any_of(Input::s_.pads.begin(), Input::s_.pads.end(),
                       [i](const InputPadEntry& p) { return p.buttons[i].down; });
}

bool Gamepad::GetButtonUp(GamepadButton b) {
    const int i = static_cast<int>(b);
    if (i < 0 || i >= kGamepadButtonCount) return false;
    // Up for the merged pad only once no pad holds it any more.
    if (GetButton(b)) return false;
    // A pad unplugged this frame is no longer in pads, so its releases are looked up in padsGone.
    return std::any_of(Input::s_.pads.begin(), Input::s_.pads.end(),
                       [i](const InputPadEntry& p) { return p.buttons[i].up; }) ||
           std::any_of(Input::s_.padsGone.begin(), Input::s_.padsGone.end(),
                       [i](const InputPadEntry& p) { return p.buttons[i].up; });
}

float Gamepad::GetAxis(GamepadAxis a) {
    const int i = static_cast<int>(a);
    if (i < 0 || i >= kGamepadAxisCount) return 0.0f;
    float best = 0.0f;
    // The strict comparison keeps the earlier pad on a tie, and the winner keeps its sign: -0.8
    // beats 0.5.
    for (const InputPadEntry& p : Input::s_.pads)
        if (std::abs(p.axes[i]) > std::abs(best)) best = p.axes[i];
    return best;
}

std::string_view Gamepad::ButtonName(GamepadButton b) {
    // Indexed by the enum's value, so the order must follow GamepadButton; the static_assert
    // catches a wrong count but not a swapped pair.
    static constexpr std::string_view names[] = {"A",
                                                 "B",
                                                 "X",
                                                 "Y",
                                                 "Back",
                                                 "Guide",
                                                 "Start",
                                                 "LeftStick",
                                                 "RightStick",
                                                 "LeftShoulder",
                                                 "RightShoulder",
                                                 "DpadUp",
                                                 "DpadDown",
                                                 "DpadLeft",
                                                 "DpadRight"};
    static_assert(std::size(names) == kGamepadButtonCount);
    const int i = static_cast<int>(b);
    return i >= 0 && i < kGamepadButtonCount ? names[i] : std::string_view{};
}

std::string_view Gamepad::AxisName(GamepadAxis a) {
    static constexpr std::string_view names[] = {"LeftX",  "LeftY",       "RightX",
                                                 "RightY", "LeftTrigger", "RightTrigger"};
    static_assert(std::size(names) == kGamepadAxisCount);
    const int i = static_cast<int>(a);
    return i >= 0 && i < kGamepadAxisCount ? names[i] : std::string_view{};
}

GamepadButton Gamepad::ButtonFromName(std::string_view name) {
    for (int i = 0; i < kGamepadButtonCount; ++i)
        if (ButtonName(static_cast<GamepadButton>(i)) == name) return static_cast<GamepadButton>(i);
    // An empty name also ends here, as no table entry is empty.
    return GamepadButton::Count;
}

GamepadAxis Gamepad::AxisFromName(std::string_view name) {
    for (int i = 0; i < kGamepadAxisCount; ++i)
        if (AxisName(static_cast<GamepadAxis>(i)) == name) return static_cast<GamepadAxis>(i);
    return GamepadAxis::Count;
}

}  // namespace engine

#pragma once
// Game controllers as game code sees them: one merged pad, whatever is plugged in. Buttons are held,
// down or up for the frame like keys; triggers read 0..1 and sticks -1..1 (right and up positive),
// with the dead zone already taken out. The InputSystem writes the state at the engine's Input phase
// from events of the platform's controller backend; a pad that goes away releases everything it held.
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

// The face buttons are named by position, as on the usual pad: A below, B right, X left, Y above.
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);
inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);

// Sticks: a radial dead zone of this share of the throw, the rest rescaled to start at 0. Small
// enough for fine steering, large enough that a worn stick at rest reads exactly 0.
inline constexpr float kGamepadStickDeadZone = 0.18f;
inline constexpr float kGamepadTriggerDeadZone = 0.06f;

// Raw stick (-1..1 each way) with the dead zone applied; the result stays within the unit circle.
glm::vec2 ApplyStickDeadZone(glm::vec2 raw, float deadZone = kGamepadStickDeadZone);
// Raw trigger 0..1 with its dead zone applied.
float ApplyTriggerDeadZone(float raw, float deadZone = kGamepadTriggerDeadZone);

class Gamepad {
  public:
    Gamepad() = delete;

    static int connectedCount();
    static bool isConnected() { return connectedCount() > 0; }

    // Over every connected pad: held while any holds it; down when one pressed it this frame.
    static bool GetButton(GamepadButton b);
    static bool GetButtonDown(GamepadButton b);
    static bool GetButtonUp(GamepadButton b);
    // The pad pushing hardest wins.
    static float GetAxis(GamepadAxis a);
    static glm::vec2 LeftStick() { return {GetAxis(GamepadAxis::LeftX), GetAxis(GamepadAxis::LeftY)}; }

    // True while the UI's focus navigation owns the pad (a menu or a page is up): then B is the back
    // key and the face buttons are not the car's. Written by the event system once a frame.
    static bool menuNavigation() { return navigating_; }
    static void SetMenuNavigation(bool on) { navigating_ = on; }

    // For the backend and tests: the stable name of a button or axis ("A", "DpadLeft", "LeftX", ...).
    static std::string_view ButtonName(GamepadButton b);
    static std::string_view AxisName(GamepadAxis a);
    // Count for a name that is none of them (matched exactly).
    static GamepadButton ButtonFromName(std::string_view name);
    static GamepadAxis AxisFromName(std::string_view name);

  private:
    static inline bool navigating_ = false;
};

}  // namespace engine

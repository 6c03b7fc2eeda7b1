#pragma once
// What the player is doing right now, read by game code once per frame. The InputSystem writes it at
// the engine's Input phase, so "down this frame" holds for exactly the frame the press was applied in.
//
// Keys are named as SDL names them ("Up", "Space", "Escape", "N"); names are matched without regard
// to case and an unknown name is simply never pressed.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/gamepad.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    std::int64_t fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

struct InputButtonState {
    bool held = false;
    bool down = false;
    bool up = false;
};
struct InputPadEntry {
    std::int32_t id = 0;
    InputButtonState buttons[kGamepadButtonCount];
    float axes[kGamepadAxisCount] = {};
};
struct InputKeyEntry {
    std::int32_t code = 0;
    InputButtonState state;
};
// Written only by the InputSystem.
struct InputState {
    std::vector<InputKeyEntry> keys;
    InputButtonState mouse[3];
    glm::vec2 mousePosition{0.0f};
    glm::vec2 mouseDelta{0.0f};
    glm::vec2 scroll{0.0f};
    std::vector<Touch> touches;
    std::vector<InputPadEntry> pads;
    std::vector<InputPadEntry> padsGone;  // unplugged this frame, everything released: their ups
};

class Input {
  public:
    Input() = delete;

    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey();
    // The "go back" press of this frame: Escape on a desktop, the phone's back button, which SDL
    // reports as the "AC Back" key, a pad's Back (Select) button, or its B while a menu has the pad.
    static bool GetBackKeyDown();

    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition() { return s_.mousePosition; }
    static glm::vec2 mouseScrollDelta() { return s_.scroll; }

    static int touchCount() { return static_cast<int>(s_.touches.size()); }
    // Touches in the order they began; an index out of range gives a default Touch.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches() { return s_.touches; }

    // "Mouse X" and "Mouse Y": pixels the pointer moved this frame, from the mouse or, when exactly
    // one finger is down, from that finger. Other names log once and read 0.
    static float GetAxis(std::string_view name);

  private:
    friend class InputSystem;
    friend class Gamepad;
    using ButtonState = InputButtonState;
    using KeyEntry = InputKeyEntry;
    using State = InputState;
    static const ButtonState* FindKey(std::string_view name);
    static inline State s_{};
};

}  // namespace engine

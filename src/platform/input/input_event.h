#pragma once
// One thing the player did, as the window layer reports it (from SDL, or from a script in tests).
// Positions are screen pixels with the origin at the bottom-left, y up.
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

namespace engine {

struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        MouseMove,
        MouseDown,
        MouseUp,
        MouseWheel,
        TouchDown,
        TouchMove,
        TouchUp,
        Quit,    // the window was closed
        Resize,  // size holds the new drawable size
        FocusLost,
        FocusGained,
        Background,  // the app went to the background (phones) or was minimised
        Foreground,
        PadAdded,       // pad: a controller was plugged in
        PadRemoved,     // pad: unplugged; everything it held is let go
        PadButtonDown,  // pad, button: a GamepadButton
        PadButtonUp,
        PadAxis,  // pad, button: a GamepadAxis; value: with the dead zone taken out
    };
    Type type = Type::MouseMove;
    std::string key;            // SDL's key name: "Up", "Space", "Escape", "N", ...
    int button = 0;             // 0 left, 1 right, 2 middle
    std::int64_t fingerId = 0;  // touches
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // mouse motion or wheel
    glm::ivec2 size{0};
    std::int32_t pad = 0;  // the controller's id, stable while it stays plugged in
    float value = 0.0f;    // pad axes
};

}  // namespace engine

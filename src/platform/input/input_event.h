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
    };
    Type type = Type::MouseMove;
    std::string key;            // SDL's key name: "Up", "Space", "Escape", "N", ...
    int button = 0;             // 0 left, 1 right, 2 middle
    std::int64_t fingerId = 0;  // touches
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // mouse motion or wheel
    glm::ivec2 size{0};
};

}  // namespace engine

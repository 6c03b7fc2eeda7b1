#pragma once
// The menu's primary pointer for one frame: mouse button `button`, or for button 0 also the first
// finger on a touch screen, so turntables and billboard taps answer a phone as they answer a mouse.
#include <cstdint>

#include <glm/glm.hpp>

namespace Menu {

struct PrimaryPointer {
    bool down = false;  // pressed this frame
    bool held = false;
    bool up = false;  // released this frame
    glm::vec2 position{0.0f};
    std::int64_t pointerId = -1;  // the event system's id: the mouse's, or the finger's

    static PrimaryPointer Read(int button = 0);
};

}  // namespace Menu

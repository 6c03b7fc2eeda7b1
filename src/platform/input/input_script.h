#pragma once
// A timed list of player actions for headless runs, one per line:
//   <seconds> click <object path>        tap the centre of the object's rect
//   <seconds> down|up <object path>      press / release a finger there
//   <seconds> key_down|key_up <key name> SDL's key name ("Up", "Space", "Escape", "N", "Left Shift")
//   <seconds> touch_down|touch_move|touch_up <x> <y>   screen pixels from the bottom-left
//   <seconds> screenshot <path>
//   <seconds> report <path>             the run report as it stands, written after that frame
//   <seconds> pad_down|pad_up <button>  a game controller's button: A, B, X, Y, Back, Start, DpadUp,
//                                       DpadDown, DpadLeft, DpadRight, LeftShoulder, RightShoulder, ...
//   <seconds> pad_axis <axis> <value>   LeftX, LeftY (up +), RightX, RightY: -1..1; LeftTrigger,
//                                       RightTrigger: 0..1 (the pad plugs in at its first use)
//   <seconds> pad_unplug                the controller is pulled out
//   <seconds> place <where>             hands <where> (one word, e.g. "passenger") to the app, which
//                                       puts the player's car there: tests and staged screenshots
//   <seconds> quit
// An object path is the names from a scene root joined by "/". Blank lines and lines starting with
// "#" are skipped. Times may not go backwards nor pass an hour (a headless run lasts until its
// script has played out), and a line may not be longer than a path can be. The file is outside input:
// anything that does not parse is refused with its line number and the reason, and nothing of the file is
// used.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct InputAction {
    enum class Kind {
        Click,
        Down,
        Up,
        KeyDown,
        KeyUp,
        TouchDown,
        TouchMove,
        TouchUp,
        Screenshot,
        Report,
        Place,
        PadDown,
        PadUp,
        PadAxis,
        PadUnplug,
        Quit
    };
    double time = 0.0;
    Kind kind = Kind::Quit;
    std::string argument;   // object path, canonical key name, screenshot or report path, place word
    glm::vec2 point{0.0f};  // touches; x holds a pad axis value
    int line = 0;
};

class InputScript {
  public:
    static constexpr std::size_t kMaxBytes = 4u << 20;
    static constexpr std::size_t kMaxLineBytes = 4096;
    static constexpr double kMaxSeconds = 3600.0;

    // On failure `out` is left as it was and `error` says "line N: reason".
    static bool Parse(std::string_view text, InputScript& out, std::string* error = nullptr);
    static bool Load(const std::string& path, InputScript& out, std::string* error = nullptr);

    std::vector<InputAction> actions;
};

}  // namespace engine

#pragma once
// Game controllers through SDL's game-controller layer, which maps each known pad onto the one
// button and axis layout of Gamepad. An input source: at every Input phase it reports pads plugged
// in or pulled out (SDL's device events, and a check of what is attached in case the window's event
// pump took those first) and every button or axis that changed since it last reported.
//
// Works without a window: only SDL's joystick and controller parts are started. No controller, or
// no SDL controller support, means no pads and nothing else changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/gamepad.h"
#include "platform/input/input_system.h"

namespace engine {

class SdlGamepads final : public InputSource {
  public:
    // Null, with the reason, when SDL's controller support cannot start.
    static std::unique_ptr<SdlGamepads> Open(std::string* error = nullptr);
    ~SdlGamepads() override;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    void Pump(InputSystem& input) override;

    int openCount() const { return static_cast<int>(pads_.size()); }

  private:
    struct Pad {
        void* controller = nullptr;  // SDL_GameController
        std::int32_t id = 0;         // SDL's joystick instance id
        bool buttons[kGamepadButtonCount] = {};
        float axes[kGamepadAxisCount] = {};
    };
    SdlGamepads() = default;
    void OpenDevice(int deviceIndex, InputSystem& input);
    void Close(std::size_t index, InputSystem& input);
    void Report(Pad& pad, InputSystem& input);

    std::vector<Pad> pads_;
};

// A controller made in software through SDL's virtual joysticks, seen by SdlGamepads exactly as a
// plugged-in pad (the same mapping, hot-plug and state paths). For tests and scripted runs; SDL's
// controller support must be started first (SdlGamepads::Open does that).
class VirtualGamepad {
  public:
    // Plugs it in; false, with the reason, when SDL cannot make one.
    bool Attach(std::string* error = nullptr);
    // Pulls it out, as a cable would be.
    void Detach();
    bool attached() const { return joystick_ != nullptr; }
    ~VirtualGamepad() { Detach(); }

    void SetButton(GamepadButton b, bool down);
    // Sticks -1..1 with up and right positive; triggers 0..1.
    void SetAxis(GamepadAxis a, float value);

  private:
    void* joystick_ = nullptr;  // SDL_Joystick
    int deviceIndex_ = -1;
};

}  // namespace engine

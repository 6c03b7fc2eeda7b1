#pragma once
// A game controller for tests: SDL's controller backend feeding an InputSystem, and a virtual pad
// plugged into it, so a test presses buttons and moves sticks through the same SDL paths a real pad
// takes. The values show at the next frame's Input phase.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/input/input_system.h"
#include "platform/input/sdl_gamepads.h"

namespace testsupport {

class PluggedPad {
  public:
    // Starts SDL's controller support on `input`; plug() then attaches the pad.
    ::testing::AssertionResult Start(engine::InputSystem& input) {
        input_ = &input;
        std::string why;
        backend_ = engine::SdlGamepads::Open(&why);
        if (!backend_) return ::testing::AssertionFailure() << why;
        input.AddSource(backend_.get());
        return Plug();
    }
    ::testing::AssertionResult Plug() {
        std::string why;
        if (!pad_.Attach(&why)) return ::testing::AssertionFailure() << why;
        return ::testing::AssertionSuccess();
    }
    void Unplug() { pad_.Detach(); }
    void Stop() {
        pad_.Detach();
        if (input_ && backend_) input_->RemoveSource(backend_.get());
        backend_.reset();
        input_ = nullptr;
    }
    ~PluggedPad() { Stop(); }

    void Button(engine::GamepadButton b, bool down) { pad_.SetButton(b, down); }
    void Axis(engine::GamepadAxis a, float v) { pad_.SetAxis(a, v); }
    engine::SdlGamepads* backend() const { return backend_.get(); }

  private:
    engine::InputSystem* input_ = nullptr;
    std::unique_ptr<engine::SdlGamepads> backend_;
    engine::VirtualGamepad pad_;
};

}  // namespace testsupport

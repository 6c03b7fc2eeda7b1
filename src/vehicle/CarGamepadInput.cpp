#include "vehicle/CarGamepadInput.h"

#include "platform/input/gamepad.h"
#include "vehicle/CarController.h"
#include "vehicle/CarHorn.h"

using engine::Gamepad;
using engine::GamepadAxis;
using engine::GamepadButton;

void CarGamepadInput::Update() {
    if (!Gamepad::isConnected() || Gamepad::menuNavigation()) {
        Apply(false, false, false, false, false, 0.0f);
        return;
    }
    // A little travel between on and off, so a trigger resting at the edge does not flutter.
    auto pedal = [this](GamepadAxis axis, bool held) {
        const float v = Gamepad::GetAxis(axis);
        return held ? v > pedalOff : v >= pedalOn;
    };
    const bool throttle = pedal(GamepadAxis::RightTrigger, throttle_);
    const bool brake = pedal(GamepadAxis::LeftTrigger, brake_);
    const bool handBrake = Gamepad::GetButton(GamepadButton::A) || Gamepad::GetButton(GamepadButton::B) ||
                           Gamepad::GetButton(GamepadButton::RightShoulder);
    const bool nitro = Gamepad::GetButton(GamepadButton::X);
    const bool horn = Gamepad::GetButton(GamepadButton::Y) || Gamepad::GetButton(GamepadButton::LeftShoulder);
    Apply(throttle, brake, handBrake, nitro, horn, Gamepad::GetAxis(GamepadAxis::LeftX));
}

void CarGamepadInput::OnDisable() {
    Apply(false, false, false, false, false, 0.0f);
}

void CarGamepadInput::Apply(bool throttle, bool brake, bool handBrake, bool nitro, bool horn, float steer) {
    CarController* car = CarController::Instance();
    if (!car) {
        // Nothing to press yet: the car sees the pad's inputs as fresh presses once it is there.
        throttle = brake = handBrake = nitro = false;
        steer = 0.0f;
    } else {
        if (nitro != nitro_) car->Nitor_Input(nitro);
        // The nitro button holds the gas too and lets it go with itself; the trigger may still want it.
        if (throttle != throttle_ || (nitro_ && !nitro && throttle)) car->Acc(throttle);
        if (brake != brake_) car->Rev(brake);
        if (handBrake != handBrake_) car->HandBrake(handBrake);
        // Analogue, so it is fed every frame it is off centre, and once more when it comes back.
        if (steer != 0.0f || steering_) car->Steer(steer);
    }
    steering_ = steer != 0.0f;
    if (horn != horn_ && this->horn) {
        if (horn)
            this->horn->OnHornDown();
        else
            this->horn->OnHornUp();
    }
    throttle_ = throttle;
    brake_ = brake;
    handBrake_ = handBrake;
    nitro_ = nitro;
    horn_ = horn;
}

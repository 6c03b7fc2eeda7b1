#pragma once
// A game controller at the wheel: it presses the same car inputs the on-screen controls press, so
// the car cannot tell a thumb on the glass from one on a pad, and both work at once. Right trigger
// gas, left trigger brake and reverse, left stick steering, A, B or the right shoulder handbrake,
// X nitro, Y or the left shoulder horn.
//
// Only what the pad itself pressed is let go again, so a finger on the gas keeps it held. While a
// menu or page has the pad (the focus navigation) nothing is pressed, and anything held is let go;
// the same happens when the pad is unplugged or this object is switched off.
#include "platform/object/component.h"

class CarHorn;

class CarGamepadInput : public engine::Component {
  public:
    // Scene value: the horn the horn button sounds.
    CarHorn* horn = nullptr;
    // Trigger travel (0..1) at which a pedal goes down, and below which it comes up again.
    float pedalOn = 0.3f;
    float pedalOff = 0.2f;

    void Update() override;
    void OnDisable() override;

    bool throttleHeld() const { return throttle_; }
    bool brakeHeld() const { return brake_; }
    bool handBrakeHeld() const { return handBrake_; }
    bool nitroHeld() const { return nitro_; }
    bool hornHeld() const { return horn_; }

  private:
    void Apply(bool throttle, bool brake, bool handBrake, bool nitro, bool horn, float steer);

    bool throttle_ = false, brake_ = false, handBrake_ = false, nitro_ = false, horn_ = false;
    bool steering_ = false;
};

// A virtual game controller at the wheel of the test car: its triggers, stick and buttons press the
// car's own inputs, the on-screen controls keep working beside it, and unplugging it mid-drive lets
// go of everything it held.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/input/gamepad.h"
#include "platform/input/input_system.h"
#include "support/virtual_pad.h"
#include "vehicle/CarGamepadInput.h"
#include "vehicle/CarHorn.h"
#include "vehicle/car_fixture.h"

using engine::GamepadAxis;
using engine::GamepadButton;

namespace {

// Feeds a simulated pad through the input system into CarGamepadInput and checks the car's input
// flags, its steering value and the horn. A test sets an axis or button, runs a few steps so the
// change can travel from pad to input system to car, then reads the result. SetUp registers the
// input system before it creates the driver component, and plugs the pad in before the drive
// starts. TearDown stops the pad while the input system it was started on is still running.
class CarGamepadTest : public cartest::CarTest {
  protected:
    // Owned by the fixture while the engine holds only its address, so TearDown must take it out
    // of the engine before the fixture goes.
    engine::InputSystem input;
    testsupport::PluggedPad pad;
    CarGamepadInput* driver = nullptr;
    CarHorn* horn = nullptr;

    void SetUp() override {
        CarTest::SetUp();
        engine.AddSystem(&input);
        engine::GameObject* hud = engine::GameObject::Create("Controls");
        horn = hud->AddComponent<CarHorn>();
        horn->Source = hud->AddComponent<engine::AudioSource>();
        // 2205 mono samples at 22050 Hz last 0.1 s, shorter than some of the holds below; looping
        // keeps isPlaying true for as long as the horn is held.
        horn->Source->clip = engine::AudioClip::Create("horn", std::vector<float>(2205, 0.1f), 1, 22050);
        horn->Source->loop = true;
        driver = hud->AddComponent<CarGamepadInput>();
        driver->horn = horn;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a pad.
        ASSERT_TRUE(pad.Start(input));
        StartDrive();
    }
    void TearDown() override {
        pad.Stop();
        engine.RemoveSystem(&input);
        input.Shutdown();
    }
};

TEST_F(CarGamepadTest, TriggersStickAndButtonsPressTheCarsOwnInputs) {
    struct Case {
        // Shown by SCOPED_TRACE, so a failure names the row it came from.
        const char* name;
        GamepadButton button;  // Count: none
        GamepadAxis axis;      // Count: none
        // Applies to the axis only; button rows leave it at 0.
        float value;
        bool acc, rev, handBrake, nitro, horn;
        float steer;
    };
    constexpr auto kNoButton = GamepadButton::Count;
    constexpr auto kNoAxis = GamepadAxis::Count;
    // Each row moves one control and lists the full expected state, so a control that also presses
    // something else fails. A trigger at 0.15 is too light to count as a press. The stick at 0.59
    // gives 0.5, which fits a dead zone of 0.18 with the rest stretched to full range: (0.59 -
    // 0.18) / 0.82 = 0.5.
    const Case cases[] = {
        {"right trigger: gas", kNoButton, GamepadAxis::RightTrigger, 1.0f, true, false, false, false, false,
         0},
        {"light right trigger: nothing", kNoButton, GamepadAxis::RightTrigger, 0.15f, false, false, false,
         false, false, 0},
        {"left trigger: brake", kNoButton, GamepadAxis::LeftTrigger, 0.9f, false, true, false, false, false,
         0},
        {"stick left: steer left", kNoButton, GamepadAxis::LeftX, -1.0f, false, false, false, false, false,
         -1},
        {"stick half right", kNoButton, GamepadAxis::LeftX, 0.59f, false, false, false, false, false, 0.5f},
        {"A: handbrake", GamepadButton::A, kNoAxis, 0, false, false, true, false, false, 0},
        {"B: handbrake", GamepadButton::B, kNoAxis, 0, false, false, true, false, false, 0},
        {"right shoulder: handbrake", GamepadButton::RightShoulder, kNoAxis, 0, false, false, true, false,
         false, 0},
        {"X: nitro (and its gas)", GamepadButton::X, kNoAxis, 0, true, false, false, true, false, 0},
        {"Y: horn", GamepadButton::Y, kNoAxis, 0, false, false, false, false, true, 0},
        {"left shoulder: horn", GamepadButton::LeftShoulder, kNoAxis, 0, false, false, false, false, true, 0},
    };
    // Nitro needs a supply, or the X row could not turn it on.
    CarController::SetCurrentNitro(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.button != kNoButton) pad.Button(c.button, true);
        if (c.axis != kNoAxis) pad.Axis(c.axis, c.value);
        Steps(2);
        EXPECT_EQ(car->isAcc, c.acc);
        EXPECT_EQ(car->isReverse, c.rev);
        EXPECT_EQ(car->isHandBrake, c.handBrake);
        EXPECT_EQ(car->isNitroActive, c.nitro);
        EXPECT_EQ(horn->Source->isPlaying(), c.horn);
        EXPECT_NEAR(car->steerInput, c.steer, 0.02f);
        // Letting go must bring the car back to rest before the next row, or its press would show
        // up in that row's flags.
        if (c.button != kNoButton) pad.Button(c.button, false);
        if (c.axis != kNoAxis) pad.Axis(c.axis, 0.0f);
        Steps(2);
        EXPECT_FALSE(car->isAcc || car->isReverse || car->isHandBrake || car->isNitroActive) << "let go";
        EXPECT_FALSE(horn->Source->isPlaying());
        EXPECT_EQ(car->steerInput, 0.0f);
    }
}

TEST_F(CarGamepadTest, TheTriggerDrivesTheCarForwardAndTheStickTurnsItWhileAFingerKeepsItsOwnPress) {
    const glm::vec3 start = Pos();
    pad.Axis(GamepadAxis::RightTrigger, 1.0f);
    Steps(100);
    // Measures the distance along the car's own heading, so sliding sideways or rolling back would
    // not count.
    EXPECT_GT(glm::dot(Pos() - start, car->transform()->forward()), 5.0f);
    const glm::vec3 heading = car->transform()->forward();
    pad.Axis(GamepadAxis::LeftX, 1.0f);
    Steps(30);
    // With forward +z and right +x, cross((0,0,1), (1,0,0)) is (0,1,0), so a positive y means a
    // right turn. 0.05 is the sine of about 3 degrees.
    EXPECT_GT(glm::cross(heading, car->transform()->forward()).y, 0.05f) << "turned right";
    pad.Axis(GamepadAxis::LeftX, 0.0f);

    // The pad presses and lets go on changes only, so a finger on the gas is not undone by an idle pad.
    pad.Axis(GamepadAxis::RightTrigger, 0.0f);
    // The pad's own release has to go through first; otherwise it would arrive after the finger's
    // press and end it.
    Steps(2);
    EXPECT_FALSE(car->isAcc);
    car->Acc(true);  // the on-screen gas button
    Steps(10);
    EXPECT_TRUE(car->isAcc) << "an idle pad does not undo the finger's press";
    car->Acc(false);
}

TEST_F(CarGamepadTest, UnpluggingMidDriveReleasesEverythingItHeld) {
    CarController::SetCurrentNitro(100);
    // Gas, nitro, steering and horn at once; then the handbrake and the brake (the handbrake ends nitro).
    pad.Axis(GamepadAxis::RightTrigger, 1.0f);
    pad.Axis(GamepadAxis::LeftX, -0.8f);
    pad.Button(GamepadButton::X, true);
    pad.Button(GamepadButton::Y, true);
    Steps(20);
    // Proves that all of it is held before the plug is pulled; otherwise the checks after it would
    // pass without a release.
    ASSERT_TRUE(car->isAcc && car->isNitroActive && horn->Source->isPlaying());
    ASSERT_LT(car->steerInput, -0.5f);
    // Nothing is let go on the pad first, so the releases below can only come from the loss of the
    // pad, and one step has to be enough.
    pad.Unplug();
    Steps(1);
    EXPECT_FALSE(car->isAcc) << "no stuck throttle";
    EXPECT_FALSE(car->isNitroActive);
    EXPECT_EQ(car->steerInput, 0.0f);
    EXPECT_FALSE(horn->Source->isPlaying());
    // The driver's own note of what it holds must be cleared along with the car's flag, since it
    // acts on changes only.
    EXPECT_FALSE(driver->throttleHeld());

    // The same driver must pick up the pad again after a reconnect, with no new component or
    // drive.
    ASSERT_TRUE(pad.Plug());
    pad.Axis(GamepadAxis::LeftTrigger, 1.0f);
    pad.Button(GamepadButton::A, true);
    Steps(5);
    ASSERT_TRUE(car->isReverse && car->isHandBrake);
    pad.Unplug();
    Steps(1);
    EXPECT_FALSE(car->isReverse);
    EXPECT_FALSE(car->isHandBrake);
}

}  // namespace

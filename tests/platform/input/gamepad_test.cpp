// Game controllers through SDL's own controller layer, with a virtual pad plugged in and out the way a
// cable would be: what game code reads, the dead zones, and that unplugging lets go of everything.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../ui/ui_fixture.h"
#include "platform/input/gamepad.h"
#include "platform/input/input.h"
#include "platform/input/sdl_gamepads.h"
#include "support/virtual_pad.h"

using namespace engine;

namespace {

class GamepadTest : public testsupport::UiTest {
  protected:
    testsupport::PluggedPad pad;

    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(pad.Start(input));
        Frames(1);
    }
    void TearDown() override {
        pad.Stop();
        UiTest::TearDown();
    }
};

TEST_F(GamepadTest, AVirtualControllerIsAPadWhoseButtonsAndAxesReadAsGameCodeExpects) {
    ASSERT_TRUE(Gamepad::isConnected());
    EXPECT_EQ(pad.backend()->openCount(), 1);
    EXPECT_EQ(Gamepad::GetAxis(GamepadAxis::RightTrigger), 0.0f) << "a trigger at rest reads 0, not half";
    EXPECT_EQ(Gamepad::GetAxis(GamepadAxis::LeftX), 0.0f);

    pad.Button(GamepadButton::X, true);
    pad.Axis(GamepadAxis::RightTrigger, 1.0f);
    pad.Axis(GamepadAxis::LeftX, -1.0f);
    pad.Axis(GamepadAxis::LeftY, 1.0f);  // pushed up
    Frames(1);
    EXPECT_TRUE(Gamepad::GetButtonDown(GamepadButton::X));
    EXPECT_TRUE(Gamepad::GetButton(GamepadButton::X));
    EXPECT_FALSE(Gamepad::GetButton(GamepadButton::A));
    EXPECT_FLOAT_EQ(Gamepad::GetAxis(GamepadAxis::RightTrigger), 1.0f);
    EXPECT_FLOAT_EQ(Gamepad::GetAxis(GamepadAxis::LeftTrigger), 0.0f);
    // Diagonal full throw: the length is capped at 1 and both parts keep their signs (up is +).
    const glm::vec2 s = Gamepad::LeftStick();
    EXPECT_NEAR(glm::length(s), 1.0f, 1e-3f);
    EXPECT_LT(s.x, -0.6f);
    EXPECT_GT(s.y, 0.6f);
    Frames(1);
    EXPECT_FALSE(Gamepad::GetButtonDown(GamepadButton::X)) << "down holds for one frame";
    EXPECT_TRUE(Gamepad::GetButton(GamepadButton::X));

    // A worn stick a little off centre reads exactly 0.
    pad.Axis(GamepadAxis::LeftX, 0.1f);
    pad.Axis(GamepadAxis::LeftY, -0.1f);
    pad.Button(GamepadButton::X, false);
    Frames(1);
    EXPECT_EQ(Gamepad::LeftStick(), glm::vec2(0.0f));
    EXPECT_TRUE(Gamepad::GetButtonUp(GamepadButton::X));
    EXPECT_FALSE(Gamepad::GetButton(GamepadButton::X));
}

TEST_F(GamepadTest, UnpluggingReleasesEverythingItHeldAndPluggingInAgainIsSeen) {
    pad.Button(GamepadButton::A, true);
    pad.Axis(GamepadAxis::RightTrigger, 0.8f);
    pad.Axis(GamepadAxis::LeftX, 1.0f);
    Frames(2);
    ASSERT_TRUE(Gamepad::GetButton(GamepadButton::A));
    ASSERT_GT(Gamepad::GetAxis(GamepadAxis::RightTrigger), 0.5f);

    pad.Unplug();
    Frames(1);
    EXPECT_FALSE(Gamepad::isConnected());
    EXPECT_EQ(pad.backend()->openCount(), 0);
    EXPECT_FALSE(Gamepad::GetButton(GamepadButton::A));
    EXPECT_TRUE(Gamepad::GetButtonUp(GamepadButton::A)) << "the release is seen, as if let go";
    EXPECT_EQ(Gamepad::GetAxis(GamepadAxis::RightTrigger), 0.0f);
    EXPECT_EQ(Gamepad::GetAxis(GamepadAxis::LeftX), 0.0f);
    EXPECT_FALSE(Input::anyKey());

    ASSERT_TRUE(pad.Plug());
    Frames(1);
    EXPECT_TRUE(Gamepad::isConnected());
    EXPECT_FALSE(Gamepad::GetButton(GamepadButton::A)) << "a new pad starts with nothing held";
}

TEST(GamepadDeadZoneTest, SticksAndTriggersLoseTheirDeadZoneAndRescaleTheRest) {
    struct Case {
        glm::vec2 raw;
        glm::vec2 want;
    };
    const float dz = kGamepadStickDeadZone;
    const Case sticks[] = {
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{dz * 0.9f, 0.0f}, {0.0f, 0.0f}},              // inside: nothing
        {{0.1f, -0.1f}, {0.0f, 0.0f}},                  // radial: a small diagonal too
        {{1.0f, 0.0f}, {1.0f, 0.0f}},                   // full throw stays full
        {{0.0f, -(dz + (1 - dz) / 2)}, {0.0f, -0.5f}},  // halfway past the zone reads half
        {{1.0f, 1.0f}, {0.70710677f, 0.70710677f}},     // a square corner is capped at 1
    };
    for (const Case& c : sticks) {
        const glm::vec2 got = ApplyStickDeadZone(c.raw);
        EXPECT_NEAR(got.x, c.want.x, 1e-5f) << c.raw.x << "," << c.raw.y;
        EXPECT_NEAR(got.y, c.want.y, 1e-5f) << c.raw.x << "," << c.raw.y;
    }
    EXPECT_EQ(ApplyTriggerDeadZone(kGamepadTriggerDeadZone * 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(ApplyTriggerDeadZone(1.0f), 1.0f);
    EXPECT_EQ(ApplyTriggerDeadZone(-1.0f), 0.0f);
    EXPECT_EQ(ApplyStickDeadZone({std::nanf(""), 0.0f}), glm::vec2(0.0f));
}

}  // namespace

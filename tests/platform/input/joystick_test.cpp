// The on-screen stick under a real finger.
#include <gtest/gtest.h>

#include "../ui/ui_fixture.h"
#include "platform/input/joystick.h"
#include "platform/ui/ui_image.h"

using namespace engine;

// Puts a stick with a 200 by 200 base and a 50 by 50 knob on a canvas. The tests press it through
// simulated touches, then read both the axes and the knob's position.
class JoystickTest : public testsupport::UiTest {
  protected:
    Joystick* stick = nullptr;
    RectTransform* knob = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        GameObject* canvas = MakeCanvas();
        GameObject* base = MakeRect(canvas, "WalkStick", {100, 100}, {200, 200});  // centre 200,200
        base->AddComponent<UiImage>();
        stick = base->AddComponent<Joystick>();
        GameObject* k = GameObject::Create("Knob", base->transform());
        knob = k->AddComponent<RectTransform>();
        knob->sizeDelta = {50, 50};
        stick->handle = knob;
        stick->deadZone = 0.1f;
        Frames(1);
    }
};

TEST_F(JoystickTest, AxesFollowTheFingerWithDeadZoneAndRim) {
    EXPECT_EQ(Joystick::Find("WalkStick"), stick);
    EXPECT_EQ(Joystick::Find("Other"), nullptr);
    struct Case {
        // Axes are the finger's offset from the base centre over its half width of 100: (250 -
        // 200) / 100 = 0.5. At (205, 205) the offset is (0.05, 0.05), about 0.07 long and so under
        // the dead zone of 0.1.
        glm::vec2 finger, axes;
    } cases[] = {
        {{250, 200}, {0.5f, 0.0f}},       {{200, 150}, {0.0f, -0.5f}},
        {{205, 205}, {0.0f, 0.0f}},  // inside the dead zone
        {{500, 200}, {1.0f, 0.0f}},  // past the rim: clamped
        {{400, 400}, {0.7071f, 0.7071f}},
    };
    TouchDown({200, 200}, 1);
    Frames(1);
    for (const Case& c : cases) {
        TouchMove(c.finger, 1);
        Frames(1);
        EXPECT_NEAR(stick->Horizontal(), c.axes.x, 1e-3f) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(stick->Vertical(), c.axes.y, 1e-3f) << c.finger.x << "," << c.finger.y;
    }
    // The last case left the finger at (400, 400): the axes are cut to length 1, and 0.7071 * 100
    // puts the knob at 70.71 on x.
    EXPECT_NEAR(knob->anchoredPosition.x, 70.71f, 0.01f);
    TouchUp({400, 400}, 1);
    Frames(2);
    EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
    EXPECT_EQ(knob->anchoredPosition, glm::vec2(0.0f));
}

TEST_F(JoystickTest, CancelResetsAndTheFingerNoLongerSteers) {
    // With one axis enabled, the equal vertical offset of this press must read as exactly zero.
    stick->axisOptions = Joystick::AxisOptions::Horizontal;
    TouchDown({250, 250}, 3);
    Frames(1);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
    EXPECT_EQ(stick->Vertical(), 0.0f);
    stick->Cancel();
    EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
    // Finger 3 is still down here, so its moves must not bring the cancelled drag back to life.
    TouchMove({300, 200}, 3);
    Frames(1);
    EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
    TouchUp({300, 200}, 3);
    Frames(2);
    // A new press steers again.
    TouchDown({150, 200}, 4);
    Frames(1);
    EXPECT_NEAR(stick->Horizontal(), -0.5f, 1e-4f);
    // Finger 4 is never lifted: deactivating the object must by itself zero the direction and take
    // the stick out of Find.
    stick->gameObject()->SetActive(false);
    EXPECT_EQ(Joystick::Find("WalkStick"), nullptr);
    EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
}

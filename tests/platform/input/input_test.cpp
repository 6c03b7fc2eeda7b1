// Input state as game code polls it, fed through the InputSystem with real events.
#include <gtest/gtest.h>

#include "../ui/ui_fixture.h"
#include "platform/input/input.h"
#include "platform/log.h"

using namespace engine;
using T = InputEvent::Type;

// Adds nothing to the UI fixture and only gives these tests their own suite name. Events are
// queued by the helpers and take effect when Frames runs.
class InputTest : public testsupport::UiTest {};

TEST_F(InputTest, KeyIsDownForOneFrameHeldUntilUpAndUpForOneFrame) {
    Key(true, "Up");
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown("Up"));
    EXPECT_TRUE(Input::GetKey("up"));  // names match without case
    EXPECT_FALSE(Input::GetKeyUp("Up"));
    Key(true, "Up");  // repeat while held is not a new press
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown("Up"));
    EXPECT_TRUE(Input::GetKey("Up"));
    Key(false, "Up");
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp("Up"));
    EXPECT_FALSE(Input::GetKey("Up"));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyUp("Up"));
    // A name that is no key reads as not held.
    EXPECT_FALSE(Input::GetKey("Nonsense key"));
}

TEST_F(InputTest, PressAndReleaseInOneFrameShowBothEdges) {
    Key(true, "Space");
    Key(false, "Space");
    Mouse(T::MouseDown, {10, 10});
    Mouse(T::MouseUp, {10, 10});
    // Both edges arrive in one frame, so a tap shorter than a frame is not lost, while the held
    // state already shows the end result.
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown("Space"));
    EXPECT_TRUE(Input::GetKeyUp("Space"));
    EXPECT_FALSE(Input::GetKey("Space"));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, EventsFedDuringAFrameApplyAtTheNextInputPhase) {
    Frames(1);
    Key(true, "N");
    // The frame has already run, so the queued press is not visible until the next one.
    EXPECT_FALSE(Input::GetKey("N"));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown("N"));
}

TEST_F(InputTest, TouchPhasesAndDeltas) {
    TouchDown({100, 100}, 7);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    TouchMove({110, 95}, 7);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The move from (100, 100) to (110, 95).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10, -5));
    // The mouse axes follow a finger as well, and fall back to 0 once it rests.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 10.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -5.0f);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    TouchDown({300, 300}, 8);
    TouchUp({110, 95}, 7);
    Frames(1);
    // Finger 7 still counts in the frame it ends and keeps index 0, with the new finger after it.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    // With finger 7 gone, finger 8 moves from index 1 to 0: an index is no lasting identity, the
    // finger id is.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 8);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch
}

TEST_F(InputTest, QuickTapKeepsItsBeganFrameAndEndsOnTheNext) {
    TouchDown({50, 50}, 1);
    TouchUp({50, 50}, 1);
    Key(true, "M");  // fed after the lift: waits with it
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The lift is held back a frame so that Began can be seen. Later events wait behind it, which
    // keeps the order in which they were fed.
    EXPECT_FALSE(Input::GetKey("M"));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetKeyDown("M"));
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MouseAxesFollowMotionAndUnknownAxesWarnOnce) {
    Mouse(T::MouseMove, {10, 10});
    Frames(1);
    Mouse(T::MouseMove, {25, 4});
    Frames(1);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(25, 4));
    // From (10, 10) to (25, 4): 25 - 10 = 15 across and 4 - 10 = -6 down the other axis.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 15.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -6.0f);
    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Jump Axis"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump Axis"), 0.0f);
    // Two reads of the same unknown axis, one warning, so polling it every frame does not flood
    // the log.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(InputTest, LosingFocusReleasesHeldInput) {
    Key(true, "Left");
    TouchDown({1, 1}, 3);
    Frames(1);
    // No key-up or lift is fed: losing focus alone has to let go of both.
    InputEvent lost;
    lost.type = T::FocusLost;
    input.Feed(lost);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp("Left"));
    // Canceled, not Ended, so game code can tell an interrupted touch from a real lift. The key
    // shows an ordinary release.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frames(1);
    EXPECT_FALSE(Input::GetKey("Left"));
    EXPECT_EQ(Input::touchCount(), 0);
}

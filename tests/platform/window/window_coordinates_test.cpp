#include <gtest/gtest.h>

#include "platform/window/sdl_window.h"

TEST(WindowCoordinatesTest, TopLeftWindowPointsBecomeBottomLeftDrawablePixels) {
    struct Case {
        glm::vec2 window;
        glm::ivec2 windowSize, drawable;
        glm::vec2 screen;
    };
    const Case cases[] = {
        {{0, 0}, {1280, 720}, {1280, 720}, {0, 720}},  // top-left corner
        {{0, 720}, {1280, 720}, {1280, 720}, {0, 0}},  // bottom-left
        {{100, 20}, {1280, 720}, {1280, 720}, {100, 700}},
        {{100, 20}, {640, 360}, {1280, 720}, {200, 680}},  // a high-density screen: two pixels a point
        {{5, 5}, {0, 0}, {10, 10}, {50, -40}},             // a zero-size window must not divide by zero
    };
    for (const Case& c : cases) {
        const glm::vec2 s = engine::WindowToScreen(c.window, c.windowSize, c.drawable);
        EXPECT_FLOAT_EQ(s.x, c.screen.x);
        EXPECT_FLOAT_EQ(s.y, c.screen.y);
    }
}

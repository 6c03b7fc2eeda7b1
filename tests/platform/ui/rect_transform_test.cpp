// Layout: where rects land on screen for anchors, pivots, scaler settings, scale and rotation.
#include <gtest/gtest.h>

#include "platform/ui/canvas_scaler.h"
#include "ui_fixture.h"

using namespace engine;

namespace {
void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 size) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.size.x, size.x, 1e-3f);
    EXPECT_NEAR(r.size.y, size.y, 1e-3f);
}
}  // namespace

class RectTransformTest : public testsupport::UiTest {};

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRect) {
    GameObject* canvas = MakeCanvas();
    GameObject* parent = MakeRect(canvas, "Parent", {100, 100}, {400, 200});
    struct Case {
        glm::vec2 anchorMin, anchorMax, pivot, pos, size;
        glm::vec2 screenMin, screenSize;
    } cases[] = {
        // fixed size at the centre
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 175}, {100, 50}},
        // top-right corner, pivot at its own top-right, pulled in by 10
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {390, 240}, {100, 50}},
        // stretched with a 20 margin all round
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {120, 120}, {360, 160}},
        // stretched horizontally along the bottom, 30 high
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {100, 105}, {400, 30}},
    };
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("Child", parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.pos;
        rt->sizeDelta = c.size;
        ExpectRect(rt->ScreenRect(), c.screenMin, c.screenSize);
    }
}

TEST_F(RectTransformTest, ScalerMatchesWidthHeightOrBetween) {
    CanvasScaler s;
    s.referenceResolution = {800, 600};
    struct Case {
        glm::ivec2 screen;
        float match, scale;
    } cases[] = {
        {{1600, 1200}, 0.0f, 2.0f}, {{1600, 600}, 0.0f, 2.0f},
        {{1600, 600}, 1.0f, 1.0f},  {{1600, 300}, 0.5f, 1.0f},  // twice as wide, half as high
        {{400, 300}, 0.3f, 0.5f},
    };
    for (const Case& c : cases) {
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFor(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
    s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    s.scaleFactor = -3.0f;  // nonsense falls back to 1
    EXPECT_EQ(s.ScaleFor({800, 600}), 1.0f);
}

TEST_F(RectTransformTest, CanvasScaleAppliesToEveryChild) {
    Screen::SetSize({1600, 1200});
    GameObject* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {800, 600};
    GameObject* box = MakeRect(canvas, "Box", {100, 50}, {200, 100});
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 2.0f);
    EXPECT_EQ(canvas->GetComponent<Canvas>()->size(), glm::vec2(800, 600));
    ExpectRect(box->GetComponent<RectTransform>()->ScreenRect(), {200, 100}, {400, 200});
}

TEST_F(RectTransformTest, TransformScaleAndRotationTurnAboutThePivot) {
    GameObject* canvas = MakeCanvas();
    GameObject* box = MakeRect(canvas, "Box", {400, 300}, {100, 50});
    auto* rt = box->GetComponent<RectTransform>();
    rt->pivot = {0.5f, 0.5f};  // centre at 400,300
    box->transform()->SetLocalScale({2, 2, 1});
    ExpectRect(rt->ScreenRect(), {300, 250}, {200, 100});
    box->transform()->SetLocalScale({1, 1, 1});
    box->transform()->SetLocalEulerAngles({0, 0, 90});
    const auto c = rt->GetWorldCorners();  // lower-left turns to lower-right
    EXPECT_NEAR(c[0].x, 425, 1e-3f);
    EXPECT_NEAR(c[0].y, 250, 1e-3f);
    EXPECT_TRUE(rt->ContainsScreenPoint({420, 340}));   // inside once turned
    EXPECT_FALSE(rt->ContainsScreenPoint({340, 300}));  // inside only before
    // Children follow the parent's turn and scale.
    GameObject* child = MakeRect(box, "Child", {0, 0}, {10, 10});
    EXPECT_NEAR(child->GetComponent<RectTransform>()->ScreenCenter().x, 420, 1e-3f);
    EXPECT_NEAR(child->GetComponent<RectTransform>()->ScreenCenter().y, 255, 1e-3f);
    // A zero scale is not invertible: nothing is inside.
    box->transform()->SetLocalScale({0, 1, 1});
    EXPECT_FALSE(rt->ContainsScreenPoint({400, 300}));
}

// Sliders driven by touches, and the value rules the settings page relies on.
#include <gtest/gtest.h>

#include "platform/ui/slider.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

using namespace engine;

// Builds a left-to-right slider whose rect spans x 100 to 300 on an unscaled 800 x 600 screen, so
// a touch at x gives (x - 100) / 200 of the range. The subscription is declared after `changes`
// and so is destroyed first: its callback cannot outlive the vector it writes to.
class SliderTest : public testsupport::UiTest {
  protected:
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    std::vector<float> changes;
    ScopedSubscription sub;
    void SetUp() override {
        UiTest::SetUp();
        GameObject* canvas = MakeCanvas();
        GameObject* root = MakeRect(canvas, "Music", {100, 100}, {200, 20});
        root->AddComponent<UiImage>();
        slider = root->AddComponent<Slider>();
        GameObject* area = MakeRect(root, "FillArea", {0, 0}, {200, 20});
        GameObject* f = GameObject::Create("Fill", area->transform());
        fill = f->AddComponent<RectTransform>();
        f->AddComponent<UiImage>();
        slider->fillRect = fill;
        sub = slider->onValueChanged.Subscribe([this](float v) { changes.push_back(v); });
        Frames(1);
    }
};

TEST_F(SliderTest, PressAndDragSetTheValueAlongTheRect) {
    TouchDown({150, 110}, 1);
    Frames(1);
    EXPECT_NEAR(slider->value(), 0.25f, 1e-5f);
    TouchMove({400, 110}, 1);  // past the end: clamped
    TouchUp({400, 110}, 1);
    Frames(2);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    // One event for 0.25 and one for 1.0; the release lands where the move ended and adds none.
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(fill->anchorMax, glm::vec2(1, 1));
    slider->direction = Slider::Direction::RightToLeft;
    // The same x now counts from the right edge: 1 - 0.25 = 0.75, with the fill reaching from 0.25
    // to the right end.
    Tap({150, 110});
    EXPECT_NEAR(slider->value(), 0.75f, 1e-5f);
    EXPECT_NEAR(fill->anchorMin.x, 0.25f, 1e-5f);
}

TEST_F(SliderTest, ValueRules) {
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    slider->SetValue(3.6f);
    EXPECT_EQ(slider->value(), 4.0f);
    slider->SetValue(4.2f);  // rounds to the same: no event
    slider->SetValue(-5.0f);
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());  // ignored
    // 3.6 rounds to 4 and -5 clamps to 0; the other two calls leave no entry.
    EXPECT_EQ(changes, (std::vector<float>{4.0f, 0.0f}));
    slider->SetValueWithoutNotify(7.0f);
    EXPECT_EQ(slider->value(), 7.0f);
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_NEAR(slider->normalizedValue(), 0.7f, 1e-6f);
    EXPECT_NEAR(fill->anchorMax.x, 0.7f, 1e-6f);
    slider->interactable = false;
    // On an interactable slider this tap would land at 0.95 of the range.
    Tap({290, 110});
    EXPECT_EQ(slider->value(), 7.0f);
}

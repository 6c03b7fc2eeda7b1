/*
 * Runs animator clips against UI components and checks the values they leave in the group, rect
 * and image. One test loads a controller from the test assets and triggers its hide state; the
 * other builds a clip and controller in code. Both step the engine by frames at 60 a second, so
 * frame counts stand for clip time.
 */
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/assets/resources.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;

class UiAnimationTest : public testsupport::EngineTest {};

// The shipped panel fades drive a real canvas group, also while game time is stopped (pause pages).
TEST_F(UiAnimationTest, PanelHideFadesTheGroupAndEndsWithItsEvent) {
    Resources::SetRoot(TAXI_TEST_ASSET_DIR);
    auto controller = AnimatorController::Load("Animations/Panel");
    ASSERT_TRUE(controller);
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("Panel", root->transform());
    auto* group = panel->AddComponent<CanvasGroup>();
    panel->AddComponent<UiImage>();
    auto* animator = panel->AddComponent<Animator>();
    animator->SetController(controller);
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    // Counted from before the show fade, so the final 1 also proves that the show fade raised no
    // OnEnd.
    int ends = 0;
    animator->AddEventHandler("OnEnd", [&](const AnimationEvent&) { ends++; });
    Frames(30);  // the show fade has run out
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);

    Time::SetTimeScale(0.0f);
    animator->SetTrigger("Hide");
    Frames(6);  // 0.1 s
    // Loose bounds: the fade must be under way with game time stopped, whatever its exact curve.
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 0.9f);
    Frames(20);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(ends, 1);
    // Time scale and resource root are static state, put back so that later tests don't inherit
    // them.
    Time::SetTimeScale(1.0f);
    Resources::SetRoot({});
}

TEST_F(UiAnimationTest, ClipsDriveRectPositionAndGraphicColour) {
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    GameObject* coin = GameObject::Create("Coin", root->transform());
    auto* image = coin->AddComponent<UiImage>();
    // Nothing here adds a RectTransform; it has to come with the image.
    auto* rect = coin->GetComponent<RectTransform>();
    ASSERT_TRUE(rect);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Fly";
    clip->AddCurve("Coin", "RectTransform", "anchoredPosition.y", {{0.0f, 0.0f}, {0.5f, 100.0f}});
    clip->AddCurve("Coin", "Image", "color.a", {{0.0f, 1.0f}, {0.5f, 0.0f}});
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Fly", clip);
    root->AddComponent<Animator>()->SetController(controller);
    // One second, twice the clip's length: both values must hold at their last key.
    Frames(60);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 100.0f);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
}

}  // namespace

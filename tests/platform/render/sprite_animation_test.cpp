#include <gtest/gtest.h>

#include <memory>

#include "platform/anim/animator.h"
#include "platform/render/render_animated_properties.h"
#include "platform/render/sprite_renderer.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;

class SpriteAnimationTest : public testsupport::EngineTest {};

// Frames of a sheet: x steps through three cells while y stays on the row. A blend would show the
// seam between two cells, so the rect must jump from key to key, also when the keys say "linear".
TEST_F(SpriteAnimationTest, ClipStepsTheSpriteRectFromCellToCell) {
    RegisterRenderAnimatedProperties();
    GameObject* figure = GameObject::Create("Figure");
    auto* sprite = figure->AddComponent<SpriteRenderer>();
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Walk";
    clip->loop = true;
    clip->AddCurve("", "SpriteRenderer", "rect.x", {{0.0f, 0.0f}, {0.1f, 0.25f}, {0.2f, 0.5f}, {0.3f, 0.5f}});
    clip->AddCurve("", "SpriteRenderer", "rect.y", {{0.0f, 0.75f}, {0.3f, 0.75f}});
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Walk", clip);
    auto* animator = figure->AddComponent<Animator>();
    animator->SetController(controller);

    const float cells[] = {0.0f, 0.25f, 0.5f};
    float seen[12];
    for (float& s : seen) {
        Frames(1, 0.05f);
        s = sprite->rect.x;
        EXPECT_FLOAT_EQ(sprite->rect.y, 0.75f);
    }
    // Every value is a cell, and all three cells come round (the clip loops after 0.3 s).
    bool hit[3] = {false, false, false};
    for (float s : seen) {
        bool isCell = false;
        for (int c = 0; c < 3; ++c)
            if (s == cells[c]) isCell = hit[c] = true;
        EXPECT_TRUE(isCell) << s;
    }
    EXPECT_TRUE(hit[0] && hit[1] && hit[2]);
}

}  // namespace

// Confetti bursts: pooled pieces that fly in real time and all come back.
#include <gtest/gtest.h>

#include "economy/WalletTestScene.h"
#include "menus/ConfettiParticle.h"
#include "menus/ConfettiPieceTemplate.h"
#include "menus/ConfettiSpawner.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "support/engine_fixture.h"

using econtest::UiObject;
using engine::GameObject;

namespace {

// Puts one spawner on a stretched layer under a canvas, using the bare test piece as its prefab.
// The spawner's root is the layer itself, so thrown pieces become children of the layer and can be
// found there.
class ConfettiTest : public testsupport::EngineTest {
  protected:
    ConfettiSpawner* spawner = nullptr;
    engine::RectTransform* layer = nullptr;

    ConfettiTest() {
        menutest::RegisterConfettiPiece("Test/Confetti");
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        GameObject* root = UiObject("Layer", canvas->transform());
        layer = root->GetComponent<engine::RectTransform>();
        layer->Stretch();
        engine.BeginDeferredWake();
        // Wake is held back while the spawner's root and prefab name are set, so both are in place
        // when it wakes. The test then finds 100 pieces already pooled without asking for them.
        spawner = root->AddComponent<ConfettiSpawner>();
        spawner->canvasRoot = root->transform();
        spawner->confettiPrefab = "Test/Confetti";
        engine.EndDeferredWake();
    }
    // Counts only active children, so a piece that has gone back to the pool drops out of the list
    // even though its object is kept.
    std::vector<ConfettiParticle*> Pieces() const {
        std::vector<ConfettiParticle*> out;
        for (engine::Transform* t : spawner->canvasRoot->children())
            if (t->gameObject()->activeSelf())
                out.push_back(t->gameObject()->GetComponent<ConfettiParticle>());
        return out;
    }
};

TEST_F(ConfettiTest, ABurstBiggerThanThePoolGrowsItAndEveryPieceComesBackWhileTheGameIsFrozen) {
    EXPECT_EQ(spawner->CreatedCount(), 100);
    EXPECT_EQ(spawner->PooledCount(), 100u);
    // With the time scale at 0, scaled time stands still, so pieces that move, fade and return
    // must be running on real time.
    engine::Time::SetTimeScale(0);
    const glm::vec2 at = layer->ScreenCenter();
    // 150 pieces use up the 100 in the pool and make 50 more, which leaves 150 created and none
    // pooled.
    spawner->SpawnConfetti(at, 150, {});
    EXPECT_EQ(spawner->CreatedCount(), 150);
    EXPECT_EQ(spawner->PooledCount(), 0u);
    auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 150u);
    auto* rt = pieces[0]->GetComponent<engine::RectTransform>();
    EXPECT_NEAR(rt->ScreenCenter().x, at.x, 1.0f) << "starts where it was thrown from";
    EXPECT_NEAR(rt->ScreenCenter().y, at.y, 1.0f);

    Frames(12);  // thrown up first, then pulled down
    const float high = rt->anchoredPosition.y;
    EXPECT_GT(high, 0);
    Frames(60);
    EXPECT_LT(rt->anchoredPosition.y, high);
    EXPECT_FLOAT_EQ(pieces[0]->canvasGroup->alpha, 1) << "full colour for its lifetime";
    // Counted from the throw, alpha is still 1 at 72 frames, partly faded at 132, and by 252 each
    // piece is back.
    Frames(60);
    EXPECT_LT(pieces[0]->canvasGroup->alpha, 1);
    EXPECT_GT(pieces[0]->canvasGroup->alpha, 0);
    Frames(120);
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(spawner->PooledCount(), 150u);

    spawner->SpawnConfetti(at, 150, {});
    EXPECT_EQ(spawner->CreatedCount(), 150) << "the grown pool serves the next burst";
}

}  // namespace

// The three-phase crossroad and its barriers.
#include <gtest/gtest.h>

#include "lights_fixture.h"
#include "support/engine_fixture.h"
#include "support/log_lines.h"
#include "traffic/CrossRoad.h"

namespace {

// The collider and animator go on before the CrossRoadBlock, so they are present when it is added;
// the flags leave either one out.
CrossRoadBlock* Barrier(const char* name, bool collider = true, bool animator = true) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetTag(CrossRoadBlock::kTag);
    if (collider) go->AddComponent<engine::BoxCollider>();
    if (animator)
        go->AddComponent<engine::Animator>(lightstest::BoolController(CrossRoadBlock::ACTIVE_ANIM_PARAM));
    return go->AddComponent<CrossRoadBlock>();
}

// Collider and animator must agree, so every check of a barrier covers both. Needs a barrier built
// with the two components.
bool On(CrossRoadBlock* b) {
    EXPECT_EQ(b->blockCollider->enabled(), b->blockAnimator->GetBool(CrossRoadBlock::ACTIVE_ANIM_PARAM));
    return b->blockCollider->enabled();
}

class CrossRoadTest : public testsupport::EngineTest {
  protected:
    CrossRoadBlock* a = nullptr;
    CrossRoadBlock* b = nullptr;
    CrossRoad* road = nullptr;

    void SetUp() override {
        a = Barrier("A");
        b = Barrier("B");
        a->SetActive(false);
        b->SetActive(false);
        engine::GameObject* go = engine::GameObject::Create("CrossRoad");
        // Kept inactive while the phases are filled in, so the cycle cannot start on empty ones.
        go->SetActive(false);
        road = go->AddComponent<CrossRoad>();
        // Each phase is a duration in seconds, the barriers it raises, then those it lowers.
        // Yellow's null entry has to be skipped without harm.
        road->greenState = {1.0f, {b}, {a}};
        road->yellowState = {0.5f, {a, b, nullptr}, {}};
        road->redState = {2.0f, {a}, {b}};
        go->SetActive(true);
    }
    // Which phase, and the two barriers it leaves up.
    void Expect(const CrossRoad::TrafficState* phase, bool aOn, bool bOn) {
        // Compares addresses: currentState points at one of the road's own phase fields, not at a
        // copy.
        EXPECT_EQ(road->currentState, phase);
        EXPECT_EQ(On(a), aOn);
        EXPECT_EQ(On(b), bOn);
    }
};

TEST_F(CrossRoadTest, StartsFromRedThenCyclesGreenYellowRed) {
    Frames(1);
    // Red lasts only until the cycle's first green, which begins at once.
    Expect(&road->greenState, false, true);
    // At 60 frames a second, green ends near frame 60, yellow near 90 and red near 210. The checks
    // fall at frames 31, 66, 96, 196 and 221, a few frames clear of each change.
    Frames(30);
    EXPECT_NEAR(road->stateTimer, 0.5f, 0.02f);
    Frames(35);
    Expect(&road->yellowState, true, true);
    Frames(30);
    Expect(&road->redState, true, false);
    Frames(100);
    Expect(&road->redState, true, false);
    Frames(25);
    Expect(&road->greenState, false, true);
}

TEST_F(CrossRoadTest, StoppedDuringYellowItKeepsYellowsBarriersUntilStartedAgain) {
    Frames(70);
    Expect(&road->yellowState, true, true);
    road->StopTrafficCycle();
    EXPECT_FALSE(road->isRunning);
    // Ten seconds, far more than the 3.5 s cycle, so a timer still running would have changed the
    // phase.
    Frames(600);
    Expect(&road->yellowState, true, true);
    road->StartTrafficCycle();
    // No frame has run since the restart: green is applied inside the call, and then lasts its
    // full second again.
    Expect(&road->greenState, false, true);
    Frames(70);
    Expect(&road->yellowState, true, true);
}

TEST(CrossRoadBlockTest, AMissingColliderOrAnimatorIsLoggedAndSkipped) {
    struct Case {
        bool collider, animator;
        int colliderErrors, animatorErrors;
    };
    for (const Case& c : {Case{true, true, 0, 0}, Case{false, true, 1, 0}, Case{true, false, 0, 1},
                          Case{false, false, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.collider << c.animator);
        // A new engine and log for each case keep the error counts from adding up across cases.
        // The log is opened before the barrier is built, so errors from its creation count too.
        engine::Engine engine;
        engine::LogCapture log;
        CrossRoadBlock* block = Barrier("Block", c.collider, c.animator);
        block->SetActive(true);
        block->SetActive(false);
        // One error at most, though the barrier is switched twice: a missing component is reported
        // once, not at every switch.
        EXPECT_EQ(testsupport::CountLines(log, "CrossRoadBlock requires a Collider component!"),
                  static_cast<std::size_t>(c.colliderErrors));
        EXPECT_EQ(testsupport::CountLines(log, "CrossRoadBlock requires an Animator component!"),
                  static_cast<std::size_t>(c.animatorErrors));
        // The pointer is followed only where the component was made.
        if (c.collider) {
            EXPECT_FALSE(block->blockCollider->enabled());
        }
        if (c.animator) {
            EXPECT_FALSE(block->blockAnimator->GetBool(CrossRoadBlock::ACTIVE_ANIM_PARAM));
        }
    }
}

}  // namespace

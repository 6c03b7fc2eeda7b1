/*
 * Checks how route requests are queued and answered across frames. A request returns at once, a
 * later frame solves it within a per-frame limit, and the callback receives the finished path. The
 * tests step frames by hand and read the recorded lengths, so they see both which requests were
 * answered and when.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/log.h"
#include "platform/nav/nav_system.h"
#include "platform/object/game_object.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using engine::NavPath;
using engine::NavSystem;
using testsupport::EngineTest;
using V = glm::vec3;

namespace {

class NavSystemTest : public EngineTest {
  protected:
    NavSystem* nav = nullptr;
    std::vector<float> answers;

    void SetUp() override {
        GameObject::Create("World");
        nav = NavSystem::Current(true);
        ASSERT_NE(nav, nullptr);
        // One one-way road along x: a route's length is simply the difference in x, and going
        // towards smaller x has no route.
        const V road[] = {{0, 0, 0}, {100, 0, 0}};
        nav->graph().AddEdge(road);
    }
    NavSystem::Callback Record() {
        // The callback holds the fixture's address, so the fixture must outlive the requests still
        // waiting.
        return [this](const NavPath& p) { answers.push_back(p.length); };
    }
};

// Asks for a route in its first Update, as game code does.
struct AsksInUpdate : engine::Component {
    std::vector<float>* answers = nullptr;
    // Without this flag each frame's Update would queue another request and the answer count would
    // keep growing.
    bool asked = false;
    void Update() override {
        if (asked) return;
        asked = true;
        NavSystem::Current(true)->Request({10, 0, 0}, {30, 0, 0},
                                          [a = answers](const NavPath& p) { a->push_back(p.length); });
    }
};

TEST_F(NavSystemTest, AnswersOnceInALaterFrameNeverInsideTheCall) {
    EXPECT_EQ(NavSystem::Current(false), nav);
    nav->Request({10, 0, 0}, {40, 0, 0}, Record());
    EXPECT_TRUE(answers.empty());
    Frames(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NEAR(answers[0], 30.0f, 1e-4f);
    Frames(3);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(nav->PendingCount(), 0u);
}

TEST_F(NavSystemTest, ARequestMadeDuringAFrameIsAnsweredInTheNextFrame) {
    GameObject::Create("Asker")->AddComponent<AsksInUpdate>()->answers = &answers;
    // The first frame runs the Update that asks; its answer must wait for the second frame, even
    // though the request was made while the first was still running.
    Frames(1);
    EXPECT_TRUE(answers.empty());
    Frames(1);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(NavSystemTest, ABurstOfRequestsIsSpreadOverFramesInOrder) {
    nav->maxSolvesPerFrame = 4;
    // Each goal lies i metres along the road, so the length names the request and the answers can
    // be checked for order.
    for (int i = 1; i <= 10; ++i) nav->Request({0, 0, 0}, {static_cast<float>(i), 0, 0}, Record());
    std::vector<std::size_t> perFrame;
    for (int f = 0; f < 4; ++f) {
        Frames(1);
        perFrame.push_back(answers.size());
    }
    // Running totals: 4, then 4 more, then the remaining 2, then nothing.
    EXPECT_EQ(perFrame, (std::vector<std::size_t>{4, 8, 10, 10}));
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_NEAR(answers[i], static_cast<float>(i + 1), 1e-4f);
}

TEST_F(NavSystemTest, DeadOwnersAndCancelledRequestsGetNothingAndCostNoSolve) {
    // With a single solve per frame, a dropped request that used it up would push the live one to
    // a later frame.
    nav->maxSolvesPerFrame = 1;
    GameObject* owner = GameObject::Create("Owner");
    nav->Request({0, 0, 0}, {5, 0, 0}, Record(), owner);
    const auto cancelled = nav->Request({0, 0, 0}, {6, 0, 0}, Record());
    nav->Request({0, 0, 0}, {7, 0, 0}, Record());
    engine::Object::DestroyImmediate(owner);
    nav->Cancel(cancelled);
    Frames(1);
    // The live request behind the dropped ones is still answered this frame.
    EXPECT_EQ(answers, (std::vector<float>{7.0f}));
    Frames(2);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(NavSystemTest, NoRouteLogsAWarningAndNeverCalls) {
    engine::LogCapture log;
    // This runs against the road's direction, from 60 back to 20.
    nav->Request({60, 0, 0}, {20, 0, 0}, Record());
    Frames(3);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(log.ContainsSubstring("no route"));
    // A failed request leaves the queue as well; it is not kept for another try.
    EXPECT_EQ(nav->PendingCount(), 0u);
}

}  // namespace

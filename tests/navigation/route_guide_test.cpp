#include <gtest/gtest.h>

#include "navigation/LaneGraph.h"
#include "navigation/RouteGuide.h"
#include "navigation/lane_square.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using testsupport::EngineTest;
using V = glm::vec3;

namespace {

// The one-way lane square of lane_square.h at the origin, a car heading +x on its first side, and a
// guide sent to a place.
class RouteGuideTest : public EngineTest {
  protected:
    RouteGuide* guide = nullptr;
    engine::Transform* car = nullptr;

    void SetUp() override {
        testsupport::MakeLaneSquare(V(0.0f));
        LaneGraph::Rebuild();
        car = GameObject::Create("Car")->transform();
        car->SetPosition({1, 0, 0});
        car->SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));  // forward +x
        guide = GameObject::Create("Guide")->AddComponent<RouteGuide>();
        guide->carTransform = car;
        guide->leadDistance = 1.0f;
    }
};

TEST_F(RouteGuideTest, FindsTheLaneRouteToAPlaceAndFollowsTheCarAlongIt) {
    EXPECT_EQ(RouteGuide::Instance(), guide);
    guide->SetPlaceGoal({0, 0, 9});  // on the last side: round three corners
    Frames(3);
    ASSERT_GE(guide->points().size(), 2u);
    EXPECT_EQ(guide->goal(), RouteGuide::Goal::Place);
    EXPECT_NEAR(glm::distance(guide->points().back(), V(0, 0, 9)), 0.0f, 0.05f);
    // It starts a metre ahead of the car, on the car's lane: 8 + 10 + 10 + 1 m.
    EXPECT_NEAR(guide->remainingLength(), 29.0f, 0.2f);
    const auto version = guide->version();

    // Driving along the first side moves the car's place on the route; nothing is searched again.
    const int searches = guide->searches();
    car->SetPosition({8, 0, 0.5f});
    Frames(1);
    EXPECT_NEAR(guide->remainingLength(), 23.0f, 0.2f);
    EXPECT_NEAR(glm::distance(guide->progressPoint(), V(8, 0, 0)), 0.0f, 0.05f);
    EXPECT_EQ(guide->searches(), searches);
    EXPECT_EQ(guide->version(), version);

    // Leaving the route for a side street asks again, from where the car is now.
    car->SetPosition({5, 0, -2 - guide->offRouteDistance});
    Frames(3);
    EXPECT_GT(guide->searches(), searches);
    EXPECT_NE(guide->version(), version);

    // A goal taken away clears the line.
    guide->ClearPlaceGoal();
    Frames(1);
    EXPECT_TRUE(guide->points().empty());
    EXPECT_EQ(guide->goal(), RouteGuide::Goal::None);
}

TEST_F(RouteGuideTest, AGoalWithNoRouteIsTriedAgainAfterAWhileNotEveryFrame) {
    testsupport::MakeLonePiece({40, 0, 0}, {60, 0, 0});
    LaneGraph::Rebuild();
    guide->SetPlaceGoal({50, 0, 0});
    Frames(30);  // half a second
    EXPECT_TRUE(guide->points().empty());
    EXPECT_EQ(guide->searches(), 1);
    Frames(static_cast<int>(guide->retrySeconds * 60.0f));
    EXPECT_EQ(guide->searches(), 2);

    // A reachable goal given meanwhile is found.
    guide->SetPlaceGoal({10, 0, 5});
    Frames(static_cast<int>(guide->retrySeconds * 60.0f) + 3);
    ASSERT_FALSE(guide->points().empty());
    EXPECT_NEAR(glm::distance(guide->points().back(), V(10, 0, 5)), 0.0f, 0.05f);
}

}  // namespace

namespace {

// A route that turns back along the opposite lane passes a few metres from where the car is now; the
// car's place on it stays on the leg it is driving, not the nearer leg running the other way.
TEST(RouteGuideTrack, TheCarStaysOnItsOwnLegWhereTheRouteComesBackBesideIt) {
    engine::Engine engine;
    auto* out = testsupport::MakeLonePiece({0, 0, 0}, {20, 0, 0});
    auto* turn = testsupport::MakeLonePiece({20, 0, 0}, {20, 0, 3});
    auto* back = testsupport::MakeLonePiece({20, 0, 3}, {0, 0, 3});
    out->next = {turn};
    turn->next = {back};
    LaneGraph::Rebuild();
    engine::Transform* car = GameObject::Create("Car")->transform();
    car->SetPosition({1, 0, 0});
    car->SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));
    auto* guide = GameObject::Create("Guide")->AddComponent<RouteGuide>();
    guide->carTransform = car;
    guide->SetPlaceGoal({2, 0, 3});
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
    ASSERT_FALSE(guide->points().empty());
    car->SetPosition({5, 0, 1.8f});  // 1.8 m from its own leg, 1.2 m from the way back
    engine.Frame(1.0f / 60.0f);
    EXPECT_NEAR(guide->progressPoint().z, 0.0f, 0.05f);
    EXPECT_NEAR(guide->remainingLength(), 15.0f + 3.0f + 18.0f, 0.3f);
}

}  // namespace

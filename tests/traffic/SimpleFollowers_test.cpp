// The plain point path, the point list and the four simple followers, each in a small scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"
#include "support/expect_vec.h"
#include "support/log_lines.h"
#include "traffic/Car2.h"
#include "traffic/Follower.h"
#include "traffic/PathWay.h"
#include "traffic/PathWayFollower.h"
#include "traffic/PathWay_CatmullRom.h"
#include "traffic/PointManager.h"
#include "traffic/SimplePathFollower.h"

using engine::GameObject;
using testsupport::ExpectVec;

namespace {

// Runs the point path, the point list and the four followers in gravity-free scenes. The path and
// list lookups are called directly with known positions, while the followers are added to a body,
// given their path and obstacle mask, and then driven by Frames. Fields have to be set before the
// first frame, since that is when a follower starts and looks at them. Tests that build a scene
// several times in one world tear it down with DestroyImmediate at the end of each pass, because a
// leftover post or body would stand in the next one.
constexpr int kObstacleLayer = 8;

class SimpleFollowersTest : public testsupport::EngineTest {
  protected:
    // A body without gravity, facing +z, so only the follower moves it.
    engine::Rigidbody* Body(glm::vec3 pos) {
        GameObject* g = GameObject::Create("Mover");
        g->transform()->SetPosition(pos);
        g->AddComponent<engine::BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
        auto* rb = g->AddComponent<engine::Rigidbody>();
        // No ground is built in these scenes, so with gravity on the body would fall and the
        // expected heights of 0 would not hold.
        rb->SetUseGravity(false);
        return rb;
    }
    GameObject* Wall(glm::vec3 at, glm::vec3 size) {
        GameObject* w = GameObject::Create("Wall");
        // Must match the mask the tests give the followers, 1u << kObstacleLayer, or their rays
        // would pass the wall by.
        w->SetLayer(kObstacleLayer);
        w->transform()->SetPosition(at);
        w->AddComponent<engine::BoxCollider>()->SetSize(size);
        return w;
    }
    PathWay_CatmullRom* Lane(std::vector<glm::vec3> points, bool loop) {
        auto* p = GameObject::Create("Lane")->AddComponent<PathWay_CatmullRom>();
        p->points = std::move(points);
        p->loop = loop;
        // Comes after both points and loop are set, so that whatever it derives reflects the two
        // together.
        p->Rebuild();
        return p;
    }
};

}  // namespace

TEST_F(SimpleFollowersTest, NearestPointBasedOnDirection) {
    auto* path = GameObject::Create("Path")->AddComponent<PathWay>();
    // The points are local to the path. Moving the path by 5 along z makes the expected results,
    // which all have z = 5, show that the transform is applied.
    path->transform()->SetPosition({0, 0, 5});
    path->points = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    using D = PathWay::Direction;
    struct Case {
        const char* what;
        D direction;
        bool loop;
        glm::vec3 from;
        glm::vec3 expected;
    };
    // The lookup finds the nearest point and then moves one index in the driving direction. From x
    // = 9 the nearest is index 1 (x = 10), so clockwise gives index 2 (x = 20). In the tie case x
    // = 5 lies 5 m from both index 0 and index 1; taking index 0 and stepping on gives x = 10,
    // whereas taking index 1 would give 20.
    const Case cases[] = {
        {"clockwise steps forward", D::Clockwise, false, {9, 0, 5}, {20, 0, 5}},
        {"clockwise clamps at the end", D::Clockwise, false, {21, 0, 5}, {20, 0, 5}},
        {"clockwise wraps on a loop", D::Clockwise, true, {21, 0, 5}, {0, 0, 5}},
        {"counter-clockwise steps back", D::CounterClockwise, false, {11, 0, 5}, {0, 0, 5}},
        // Nearest at index 0 on an open path: stepping back stays on point 0.
        {"counter-clockwise at index 0, open", D::CounterClockwise, false, {-1, 0, 5}, {0, 0, 5}},
        {"counter-clockwise at index 0, loop", D::CounterClockwise, true, {-1, 0, 5}, {20, 0, 5}},
        {"tie goes to the first point", D::Clockwise, false, {5, 0, 5}, {10, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        path->direction = c.direction;
        path->loop = c.loop;
        ExpectVec(path->GetNearestPointBasedOnDirection(c.from), c.expected);
    }
    // With no points the query position comes back unchanged, without the path's own offset added.
    path->points.clear();
    ExpectVec(path->GetNearestPointBasedOnDirection({3, 4, 5}), {3, 4, 5});
}

TEST_F(SimpleFollowersTest, PointManagerNearestPoint) {
    auto* pm = GameObject::Create("Points")->AddComponent<PointManager>();
    // An empty list answers with the origin, unlike PathWay, which hands back the position it was
    // asked about.
    ExpectVec(pm->GetNearestPoint({1, 2, 3}), {0, 0, 0});
    pm->AddPoint({0, 0, 0});
    pm->AddPoint({4, 0, 0});
    pm->AddPoint({4, 0, 4});
    ASSERT_EQ(pm->points.size(), 3u);
    ExpectVec(pm->points.back(), {4, 0, 4});
    // The squared distance to (4, 0, 4) is 1 + 0.25 = 1.25, against 13.25 to (4, 0, 0), so the
    // last point added wins.
    ExpectVec(pm->GetNearestPoint({3, 0, 3.5f}), {4, 0, 4});
    ExpectVec(pm->GetNearestPoint({2, 0, 0}), {0, 0, 0});  // the first of two equally near
    ExpectVec(pm->GetNearestPoint({-9, 9, -9}), {0, 0, 0});
}

TEST_F(SimpleFollowersTest, MissingPathOrPointListIsLoggedAsAnError) {
    struct Case {
        const char* line;
        // A lambda without captures converts to this plain function pointer, which lets one table
        // add components of different types.
        void (*add)(GameObject*);
    };
    const Case cases[] = {
        {"Pathway not assigned!", [](GameObject* g) { g->AddComponent<SimplePathFollower>(); }},
        {"Path is not assigned!", [](GameObject* g) { g->AddComponent<Car2>(); }},
        {"PointManager not found in the scene.", [](GameObject* g) { g->AddComponent<Follower>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Capturing begins before the follower is added, so a message logged while it is added or
        // started is counted too. One line after ten frames means the error is not repeated per
        // frame.
        engine::LogCapture log;
        engine::Rigidbody* rb = Body({0, 0, 0});
        c.add(rb->gameObject());
        Frames(10);
        EXPECT_EQ(testsupport::CountLines(log, c.line), 1u);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
        ExpectVec(rb->position(), {0, 0, 0});
        engine::Object::DestroyImmediate(rb->gameObject());
    }
}

// A path that is assigned but has a single point is a quiet case: the body stays where it is and
// no error is logged, in contrast to a path that is missing.
TEST_F(SimpleFollowersTest, OnePointPathsAreIgnored) {
    auto* plain = GameObject::Create("Path")->AddComponent<PathWay>();
    plain->points = {{0, 0, 10}};
    PathWay_CatmullRom* lane = Lane({{0, 0, 10}}, false);
    engine::LogCapture log;
    engine::Rigidbody* a = Body({0, 0, 0});
    a->gameObject()->AddComponent<PathWayFollower>()->pathWay = plain;
    engine::Rigidbody* b = Body({5, 0, 0});
    b->gameObject()->AddComponent<Car2>()->path = lane;
    Frames(30);
    ExpectVec(a->position(), {0, 0, 0});
    ExpectVec(b->position(), {5, 0, 0});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(SimpleFollowersTest, PathWayFollowerDrivesRoundItsPoints) {
    auto* path = GameObject::Create("Path")->AddComponent<PathWay>();
    path->points = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
    path->loop = true;
    engine::Rigidbody* rb = Body({0, 0, 0});
    auto* f = rb->gameObject()->AddComponent<PathWayFollower>();
    f->pathWay = path;
    // The first frame starts the follower and picks its target. Standing on point 0, it heads for
    // point 1 rather than for the point it is already on.
    Frames(1);
    ASSERT_TRUE(f->hasTarget);
    ExpectVec(f->currentTarget, {0, 0, 10});
    std::vector<glm::vec3> targets{f->currentTarget};
    for (int i = 0; i < 60 * 10; ++i) {
        Frames(1);
        // Records a target only when it changes, so the list holds the order of visits and not one
        // entry per frame. The fourth entry being point 0 again shows the loop closing.
        if (f->currentTarget != targets.back()) targets.push_back(f->currentTarget);
    }
    ASSERT_GE(targets.size(), 4u);
    ExpectVec(targets[1], {10, 0, 10});
    ExpectVec(targets[2], {10, 0, 0});
    ExpectVec(targets[3], {0, 0, 0});
    EXPECT_LE(glm::length(rb->velocity()), f->maxSpeed + 1e-3f);
}

TEST_F(SimpleFollowersTest, PathWayFollowerBlockBehaviour) {
    using B = PathWayFollower::BlockBehavior;
    struct Case {
        const char* what;
        B mode;
        std::vector<glm::vec3> walls;  // centres of 0.4 m posts at ray height
        glm::vec3 velocity;
    };
    // The avoid cases expect the cruising speed of 5 m/s turned by 45 degrees, so each component
    // is 5 × 0.7071 = 3.5355. A post at x = -0.8 closes the left and sends the car towards +x;
    // posts on both sides leave no way out and the wish becomes zero.
    const Case cases[] = {
        {"stop", B::Stop, {{0, 0.5f, 1.5f}}, {0, 0, 0}},
        {"rage", B::Rage, {{0, 0.5f, 1.5f}}, {0, 0, 12}},
        // Turned 45 degrees away from the free side.
        {"avoid, right free", B::Avoid, {{0, 0.5f, 1.5f}, {-0.8f, 0.5f, 0}}, {3.5355f, 0, 3.5355f}},
        {"avoid, left free", B::Avoid, {{0, 0.5f, 1.5f}, {0.8f, 0.5f, 0}}, {-3.5355f, 0, 3.5355f}},
        {"avoid, boxed in", B::Avoid, {{0, 0.5f, 1.5f}, {0.8f, 0.5f, 0}, {-0.8f, 0.5f, 0}}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* path = GameObject::Create("Path")->AddComponent<PathWay>();
        // The first point lies 1 m behind the body and is the nearest, so the target is the second
        // one, straight ahead along +z. The expected velocities rely on that heading.
        path->points = {{0, 0, -1}, {0, 0, 20}};
        std::vector<GameObject*> made;
        for (const glm::vec3& w : c.walls) made.push_back(Wall(w, {0.4f, 0.4f, 0.4f}));
        engine::Rigidbody* rb = Body({0, 0, 0});
        auto* f = rb->gameObject()->AddComponent<PathWayFollower>();
        f->pathWay = path;
        f->obstacleLayer = 1u << kObstacleLayer;
        f->brakeSpeed = 100.0f;  // reach the wish in one step
        f->blockBehavior = c.mode;
        Frames(1);
        // Called directly after the starting frame, so the velocity is read just as the follower
        // set it, with no physics step in between.
        f->FixedUpdate();
        ExpectVec(rb->velocity(), c.velocity, 0.05f);  // the first step has turned it a little
        engine::Object::DestroyImmediate(rb->gameObject());
        engine::Object::DestroyImmediate(path->gameObject());
        for (GameObject* g : made) engine::Object::DestroyImmediate(g);
    }
}

TEST_F(SimpleFollowersTest, SimplePathFollowerKeepsItsSpeedOnlyBetweenLaneWalls) {
    for (const bool walls : {true, false}) {
        SCOPED_TRACE(walls ? "between walls" : "in the open");
        PathWay_CatmullRom* lane = Lane({{0, 0, 0}, {0, 0, 20}, {0, 0, 40}, {0, 0, 60}}, false);
        std::vector<GameObject*> made;
        // The walls span z from -10 to 70, past both ends of the lane, so the side checks meet
        // them along the whole drive. Their inner faces are at x = -2.75 and x = 3.75.
        if (walls) {
            made.push_back(Wall({-3, 0, 30}, {0.5f, 2, 80}));
            made.push_back(Wall({4, 0, 30}, {0.5f, 2, 80}));
        }
        engine::Rigidbody* rb = Body({0, 0, 0.5f});
        auto* f = rb->gameObject()->AddComponent<SimplePathFollower>();
        f->path = lane;
        f->obstacleLayer = 1u << kObstacleLayer;
        Frames(60);
        if (walls) {
            // At no more than 5 m/s the car covers at most about 5 m in this second, well short of
            // the point at z = 20, so the index is still 1.
            EXPECT_EQ(f->currentPathIndex, 1);
            EXPECT_NEAR(f->currentSpeed, 5.0f, 0.1f);
            EXPECT_GT(rb->position().z, 2.0f);
        } else {
            // Each frame gains one frame's acceleration, drives on it, then loses it at the
            // corridor check: it only creeps.
            EXPECT_EQ(f->currentSpeed, 0.0f);
            // One frame's gain is 5 / 60 = 0.083 m/s. Held for the whole second it moves the car
            // 0.083 m, so z stays below about 0.584.
            EXPECT_LT(rb->position().z, 0.5f + 5.0f / 60.0f * 1.0f + 1e-3f);
        }
        engine::Object::DestroyImmediate(rb->gameObject());
        engine::Object::DestroyImmediate(lane->gameObject());
        for (GameObject* g : made) engine::Object::DestroyImmediate(g);
    }
}

TEST_F(SimpleFollowersTest, SimplePathFollowerBrakesForSomethingAhead) {
    PathWay_CatmullRom* lane = Lane({{0, 0, 0}, {0, 0, 20}, {0, 0, 40}}, false);
    Wall({-3, 0, 20}, {0.5f, 2, 60});
    Wall({4, 0, 20}, {0.5f, 2, 60});
    engine::Rigidbody* rb = Body({0, 0, 0.5f});
    auto* f = rb->gameObject()->AddComponent<SimplePathFollower>();
    f->path = lane;
    f->obstacleLayer = 1u << kObstacleLayer;
    Frames(30);
    const float cruising = f->currentSpeed;
    // There must be enough speed to lose, or the braking check below would compare zero with zero.
    ASSERT_GT(cruising, 1.0f);
    Wall({0, 0, rb->position().z + 3}, {1, 2, 1});
    Frames(6);
    // Braking takes 10 m/s per second, so six frames remove 10 × 6 / 60 = 1 m/s. From 2.5 m/s, for
    // example, 1.5 would remain; the max covers a car that would otherwise go below standstill.
    EXPECT_NEAR(f->currentSpeed, std::max(cruising - 10.0f * 6 / 60.0f, 0.0f), 1e-3f);
}

TEST_F(SimpleFollowersTest, FollowerWalksItsPointsAndStopsForObstacles) {
    auto* pm = GameObject::Create("Points")->AddComponent<PointManager>();
    pm->points = {{0, 0, 3}, {3, 0, 3}};
    engine::Rigidbody* rb = Body({0, 0, 0});
    auto* f = rb->gameObject()->AddComponent<Follower>();
    f->obstacleLayer = 1u << kObstacleLayer;
    Frames(1);
    // The follower was never handed the list: it finds the PointManager in the scene when it
    // starts, so the list has to exist before the first frame.
    ASSERT_EQ(f->pointManager, pm);
    std::vector<int> visited{f->currentPointIndex};
    for (int i = 0; i < 60 * 2; ++i) {
        Frames(1);
        if (f->currentPointIndex != visited.back()) visited.push_back(f->currentPointIndex);
    }
    // 3 m to each point at 5 m/s: on to the second, then round to the first again.
    ASSERT_GE(visited.size(), 3u);
    EXPECT_EQ(visited[1], 1);
    EXPECT_EQ(visited[2], 0);

    // Something right ahead: it stands still with no velocity.
    Wall(rb->position() + rb->transform()->forward() * 2.0f, {1, 1, 1});
    // Pushes the body sideways by hand, so the zero that follows must come from the follower.
    // Without gravity or a reset the body would drift 0.5 m in the 30 frames below.
    rb->SetVelocity({1, 0, 0});
    Frames(1);
    ExpectVec(rb->velocity(), {0, 0, 0});
    const glm::vec3 at = rb->position();
    Frames(30);
    ExpectVec(rb->position(), at, 1e-4f);

    // The list going away stops the walk rather than reading a dead object.
    engine::Object::DestroyImmediate(pm->gameObject());
    EXPECT_NO_FATAL_FAILURE(Frames(5));
    // The test does not clear this field itself; the reference reads as empty once the object it
    // points to is destroyed.
    EXPECT_FALSE(f->pointManager);
}

TEST_F(SimpleFollowersTest, Car2RunsAlongItsLaneAndStartsOverAtTheEnd) {
    PathWay_CatmullRom* lane = Lane({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}, {0, 0, 15}}, false);
    engine::Rigidbody* rb = Body({0, 0, 0});
    auto* c = rb->gameObject()->AddComponent<Car2>();
    c->path = lane;
    c->speed = 4.0f;
    Frames(60);  // 50 steps of 0.02 s
    // Each step adds 4 × 0.02 / 4 = 0.02, so 50 steps bring pathT to about 1. The tolerance is one
    // step, as the value may sit just before the end.
    EXPECT_NEAR(c->pathT, 4.0f * 1.0f / 4.0f, 0.02f);
    EXPECT_GT(rb->position().z, 2.0f);
    EXPECT_NEAR(rb->position().x, 0.0f, 0.5f);
    // Starts at the top of pathT's range, so any sample taken after the restart lowers it. Another
    // 60 frames are one more full run, which is sure to include the return to 0.
    float lowest = 1.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        lowest = std::min(lowest, c->pathT);
    }
    EXPECT_LT(lowest, 0.1f) << "pathT went back to 0 after passing 1";
    EXPECT_LE(c->pathT, 1.0f);
}

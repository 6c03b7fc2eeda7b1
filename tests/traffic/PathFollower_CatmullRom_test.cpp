// The full follower in a small physics world: a ground slab, a car body, and thin posts on the
// obstacle layer placed where exactly one of its rays meets them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"
#include "support/expect_vec.h"
#include "support/log_lines.h"
#include "traffic/CarSensor.h"
#include "traffic/PathFollower_CatmullRom.h"
#include "traffic/PathWay_CatmullRom.h"

using engine::GameObject;
using testsupport::ExpectVec;
using Block = PathFollower_CatmullRom::BlockBehavior;

namespace {

constexpr int kObstacleLayer = 8;
constexpr float kStep = 0.02f;
constexpr float kBodyY = 0.4f;  // half the body's height: resting on the ground

class PathFollowerTest : public testsupport::EngineTest {
  protected:
    PathWay_CatmullRom* path = nullptr;
    PathFollower_CatmullRom* follower = nullptr;
    engine::Rigidbody* body = nullptr;
    CarSensor* sensor = nullptr;

    void SetUp() override {
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    }

    void MakePath(std::vector<glm::vec3> points, bool loop) {
        path = GameObject::Create("Lane")->AddComponent<PathWay_CatmullRom>();
        path->points = std::move(points);
        path->loop = loop;
        path->Rebuild();
    }

    // A car standing at pos facing +z; it starts on the next frame.
    void MakeCar(glm::vec3 pos, Block mode = Block::Stop) {
        GameObject* car = GameObject::Create("Car");
        car->transform()->SetPosition({pos.x, kBodyY, pos.z});
        car->AddComponent<engine::BoxCollider>()->SetSize({1, 0.8f, 2});
        body = car->AddComponent<engine::Rigidbody>();
        body->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX |
                             engine::RigidbodyConstraints::FreezeRotationZ);
        sensor = car->AddComponent<CarSensor>();
        follower = car->AddComponent<PathFollower_CatmullRom>();
        follower->pathWay = path;
        follower->Sensor = sensor;
        follower->obstacleLayer = 1u << kObstacleLayer;
        follower->blockBehavior = mode;
    }

    // A thin post on the obstacle layer, standing at ray height.
    GameObject* Post(glm::vec3 at) {
        GameObject* post = GameObject::Create("Post");
        post->SetLayer(kObstacleLayer);
        post->transform()->SetPosition({at.x, kBodyY + 0.5f, at.z});
        post->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 1, 0.3f});
        return post;
    }

    // A car on a straight open lane along +z, at z = 2, moving at 3 m/s, with its aim point a little
    // ahead on the lane's centre line (the first segment eases out of its clamped start, so
    // progress 0.35 lies near z = 2.8). The forward ray starts at x = 0.5.
    void StraightLaneCar(Block mode) {
        MakePath({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}}, false);
        MakeCar({0, 0, 2}, mode);
        Frames(1);
        ASSERT_TRUE(follower->initialized);
        follower->lateralOffset = 0.0f;
        follower->progress = 0.35f;
        body->SetVelocity({0, 0, 3});
    }
};

}  // namespace

TEST_F(PathFollowerTest, StartFindsItsPlaceAndAnOffsetInsideTheLane) {
    MakePath({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, false);
    MakeCar({0, 0, 13});
    Frames(1);
    ASSERT_TRUE(follower->initialized);
    EXPECT_NEAR(follower->progress, 1.3f, 1e-4f);
    EXPECT_LE(std::abs(follower->lateralOffset), path->width / 2);
}

TEST_F(PathFollowerTest, NoPathOrAOnePointPathLeavesTheCarAlone) {
    MakePath({{0, 0, 0}}, true);
    MakeCar({0, 0, 0});
    Frames(30);
    EXPECT_FALSE(follower->initialized);
    ExpectVec(body->velocity(), {0, 0, 0}, 1e-3f);
}

TEST_F(PathFollowerTest, FollowsALoopAndStaysInItsLane) {
    // Eight points on a circle of 12 m.
    std::vector<glm::vec3> ring;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 4.0f;
        ring.push_back({12.0f * std::sin(a), 0, 12.0f * std::cos(a)});
    }
    MakePath(ring, true);
    MakeCar({0, 0, 12});
    std::set<int> octants;
    float worst = 0.0f;
    for (int f = 0; f < 60 * 25; ++f) {
        Frames(1);
        const glm::vec3 p = body->position();
        worst = std::max(worst, std::abs(std::hypot(p.x, p.z) - 12.0f));
        const float a = std::atan2(p.x, p.z);
        octants.insert(static_cast<int>(std::floor((a + 3.14159265f) / (3.14159265f / 4.0f))) % 8);
    }
    EXPECT_EQ(octants.size(), 8u) << "the car went round the loop";
    EXPECT_LT(worst, path->width / 2 + 1.5f) << "the car kept near its lane";
    EXPECT_GE(follower->progress, 0.0f);
    EXPECT_LT(follower->progress, 8.0f);
}

TEST_F(PathFollowerTest, ForwardBlockByMode) {
    struct Case {
        const char* what;
        Block mode;
        bool post;
        glm::vec3 dd;
    };
    const Case cases[] = {
        // Keeps 90 % of its velocity as the wish, so the late easing slows it step by step.
        {"stop, blocked", Block::Stop, true, {0, 0, 2.7f}}, {"stop, free", Block::Stop, false, {0, 0, 5}},
        {"rage, blocked", Block::Rage, true, {0, 0, 12}},   {"rage, free", Block::Rage, false, {0, 0, 5}},
        {"avoid, blocked", Block::Avoid, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        StraightLaneCar(c.mode);
        GameObject* post = c.post ? Post({0.5f, 0, 3.5f}) : nullptr;
        engine::LogCapture log;
        follower->FixedUpdate();
        EXPECT_EQ(follower->isBlocked, c.post);
        ExpectVec(follower->dd, c.dd, 1e-3f);
        // A 2 m ray is never "very close": the block alone does not brake the body.
        ExpectVec(body->velocity(), {0, 0, 3}, 1e-4f);
        EXPECT_EQ(log.Count(engine::LogLevel::Info), 0u) << "no corner or side ray met the post";
        engine::Object::DestroyImmediate(follower->gameObject());
        engine::Object::DestroyImmediate(path->gameObject());
        if (post) engine::Object::DestroyImmediate(post);
    }
}

TEST_F(PathFollowerTest, LateEasingPullsTheVelocityTowardsTheWish) {
    // Blocked in Stop mode the wish is 90 % of the velocity, so the car slows; free, it gathers
    // speed towards the cruising speed.
    for (const bool blocked : {true, false}) {
        SCOPED_TRACE(blocked ? "blocked" : "free");
        SetUp();
        StraightLaneCar(Block::Stop);
        GameObject* post = blocked ? Post({0.5f, 0, 4.0f}) : nullptr;
        Frames(10);
        const float speed = glm::length(body->velocity());
        if (blocked) {
            EXPECT_LT(speed, 2.95f);
        } else {
            EXPECT_GT(speed, 3.2f);
        }
        engine::Object::DestroyImmediate(follower->gameObject());
        engine::Object::DestroyImmediate(path->gameObject());
        if (post) engine::Object::DestroyImmediate(post);
    }
}

TEST_F(PathFollowerTest, AvoidStartsOneLaneChangeStepAndThenCruises) {
    StraightLaneCar(Block::Avoid);
    Post({0.5f, 0, 3.5f});
    follower->FixedUpdate();
    EXPECT_TRUE(follower->isChangingLane);
    EXPECT_NEAR(follower->lateralOffset, kStep, 1e-6f) << "towards the right edge";
    ExpectVec(follower->dd, {0, 0, 0});
    // While the change is under way it cruises on, blocked or not, and the offset stays put.
    follower->FixedUpdate();
    EXPECT_NEAR(glm::length(follower->dd), follower->maxSpeed, 1e-3f);
    EXPECT_NEAR(follower->lateralOffset, kStep, 1e-6f);
}

TEST_F(PathFollowerTest, LaneChangeHeadsForTheOppositeEdgeAndEndsThere) {
    StraightLaneCar(Block::Avoid);
    struct Case {
        float width, before, after;
        bool changing;
    };
    const Case cases[] = {
        {5, 1.0f, 1.0f - kStep, true},   {5, 0.0f, kStep, true},         {5, -2.5f, -2.5f + kStep, true},
        {5, 2.49f, 2.49f - kStep, true}, {0.02f, 0.0f, 0.01f, false},    {0.04f, 0.015f, -0.005f, true},
        {0.04f, -0.015f, 0.005f, true},  {0.02f, 0.005f, -0.01f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " from " << c.before);
        path->width = c.width;
        follower->lateralOffset = c.before;
        follower->isChangingLane = false;
        follower->StartLaneChange();
        EXPECT_NEAR(follower->lateralOffset, c.after, 1e-6f);
        EXPECT_EQ(follower->isChangingLane, c.changing);
    }
}

TEST_F(PathFollowerTest, CornerSideAndSensorChecksBrakeAndLog) {
    struct Case {
        const char* what;
        glm::vec3 post;  // none when y < 0
        bool sensorBlocked;
        const char* line;
        float speedAfter;
    };
    // One brake removes a fifth of the velocity (0.02 s × 10 per second); a ray hit brakes twice.
    const Case cases[] = {
        {"left corner",
         {0.5f - 1.25f, 0, 2 + 2.17f},
         false,
         PathFollower_CatmullRom::kLeftCornerLog,
         3 * 0.64f},
        {"right corner",
         {0.5f + 1.25f, 0, 2 + 2.17f},
         false,
         PathFollower_CatmullRom::kRightCornerLog,
         3 * 0.64f},
        {"left side", {0.5f - 1.5f, 0, 2}, false, PathFollower_CatmullRom::kLeftSideLog, 3 * 0.64f},
        {"right side", {0.5f + 1.5f, 0, 2}, false, PathFollower_CatmullRom::kRightSideLog, 3 * 0.64f},
        {"sensor", {0, -1, 0}, true, nullptr, 3 * 0.8f},
        {"nothing", {0, -1, 0}, false, nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        StraightLaneCar(Block::Stop);
        GameObject* post = c.post.y >= 0 ? Post(c.post) : nullptr;
        GameObject* other = GameObject::Create("Other");
        if (c.sensorBlocked) sensor->_hitsList.push_back(other->AddComponent<engine::BoxCollider>());
        engine::LogCapture log;
        follower->FixedUpdate();
        EXPECT_FALSE(follower->isBlocked);
        EXPECT_NEAR(body->velocity().z, c.speedAfter, 1e-3f);
        if (c.line) {
            EXPECT_EQ(testsupport::CountLines(log, c.line), 1u);
            EXPECT_EQ(log.Count(engine::LogLevel::Info), 1u);
        } else {
            EXPECT_EQ(log.Count(engine::LogLevel::Info), 0u);
        }
        engine::Object::DestroyImmediate(follower->gameObject());
        engine::Object::DestroyImmediate(path->gameObject());
        engine::Object::DestroyImmediate(other);
        if (post) engine::Object::DestroyImmediate(post);
    }
}

TEST_F(PathFollowerTest, VeryCloseBlockBrakesTwiceAndSkipsTheRestOfTheStep) {
    StraightLaneCar(Block::Rage);
    follower->obstacleDetectionDistance = 1.0f;  // no longer than the very-close distance
    follower->dd = {1, 2, 3};
    Post({0.5f, 0, 2.8f});
    const float progress = follower->progress;
    follower->FixedUpdate();
    EXPECT_TRUE(follower->isBlocked);
    EXPECT_NEAR(body->velocity().z, 3 * 0.64f, 1e-4f);
    ExpectVec(follower->dd, {1, 2, 3});
    EXPECT_EQ(follower->progress, progress);
}

TEST_F(PathFollowerTest, OpenPathProgressStopsAtTheLastPoint) {
    MakePath({{0, 0, 0}, {0, 0, 8}, {0, 0, 16}}, false);
    MakeCar({0, 0, 0});
    float highest = 0.0f;
    for (int f = 0; f < 60 * 12; ++f) {
        Frames(1);
        highest = std::max(highest, follower->progress);
    }
    EXPECT_FLOAT_EQ(highest, 2.0f);
    EXPECT_FLOAT_EQ(follower->progress, 2.0f);
    EXPECT_GT(body->position().z, 13.0f);
}

TEST_F(PathFollowerTest, NearestProgressTakesTheFirstOfEqualSamples) {
    // The path doubles back: point 0 and point 2 are the same place, as is the end of segment 1.
    MakePath({{0, 0, 0}, {0, 0, 10}, {0, 0, 0}}, false);
    MakeCar({0, 0, -3});
    EXPECT_FLOAT_EQ(follower->FindNearestProgress({0, 0, 0}), 0.0f);
    path->points.clear();
    path->Rebuild();
    EXPECT_FLOAT_EQ(follower->FindNearestProgress({0, 0, 10}), 0.0f);
}

TEST_F(PathFollowerTest, NearestProgressOnAnOpenPathStaysOnItsSegments) {
    // No segment leads from the last point back to the first: a car halfway along the second
    // segment is placed there, not on a closing segment that passes the same spot.
    MakePath({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, false);
    MakeCar({0, 0, -3});
    EXPECT_NEAR(follower->FindNearestProgress({0, 0, 13}), 1.3f, 1e-4f);
    EXPECT_NEAR(follower->FindNearestProgress({0, 0, 25}), 2.0f, 1e-4f);
}

TEST_F(PathFollowerTest, NearestProgressIsInWorldSpace) {
    MakePath({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, false);
    path->transform()->SetPosition({100, 0, 0});
    MakeCar({0, 0, 0});
    EXPECT_NEAR(follower->FindNearestProgress({100, 0, 10}), 1.0f, 1e-4f);
}

TEST_F(PathFollowerTest, ACopiedCarReadsItsOwnSensorAndTheSameLane) {
    MakePath({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, false);
    MakeCar({0, 0, 2});
    GameObject* copy = engine::Instantiate(follower->gameObject());
    auto* copied = copy->GetComponent<PathFollower_CatmullRom>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Sensor, copy->GetComponent<CarSensor>());
    EXPECT_EQ(copied->pathWay, path);
}

TEST_F(PathFollowerTest, LaneAlignmentBendsTheWishTowardsTheSegmentStart) {
    for (const bool align : {false, true}) {
        SCOPED_TRACE(align ? "aligned" : "plain");
        SetUp();
        StraightLaneCar(Block::Stop);
        body->transform()->SetPosition({1, kBodyY, 2});  // 1 m right of the centre line
        follower->progress = 1.5f;                       // aim at (0, 15), segment start (0, 10)
        follower->prioritizeLaneAlignment = align;
        follower->laneAlignmentStrength = 25.0f;  // halfway in one step
        follower->FixedUpdate();
        // To the aim point is (-1, 13); aligned, halfway to the segment start's (-1, 8).
        const glm::vec3 d = align ? glm::vec3(-1, 0, 10.5f) : glm::vec3(-1, 0, 13);
        ExpectVec(follower->dd, glm::normalize(d) * 5.0f, 1e-3f);
        engine::Object::DestroyImmediate(follower->gameObject());
        engine::Object::DestroyImmediate(path->gameObject());
    }
}

TEST_F(PathFollowerTest, HeadingTurnsAFractionOfTheSteeringLimitPerStep) {
    struct Case {
        const char* what;
        bool limit;
        float speed;
        float minYaw, maxYaw;  // degrees after one step
    };
    const Case cases[] = {
        // 45 degrees per second is 0.9 per step, of which the blend takes 12 %.
        {"limited", true, 3, 0.1f, 0.12f},
        {"unlimited", false, 3, 5, 15},
        {"too slow to steer", false, 0.1f, 0, 1e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        StraightLaneCar(Block::Stop);
        follower->lateralOffset = 0.0f;
        body->transform()->SetPosition({-10, kBodyY, 3.5f});  // the aim point lies straight to the right
        body->SetVelocity({0, 0, c.speed});
        follower->limitSteering = c.limit;
        follower->FixedUpdate();
        const glm::vec3 fwd = body->transform()->forward();
        const float yaw = std::atan2(fwd.x, fwd.z) * 180.0f / 3.14159265f;
        EXPECT_GE(yaw, c.minYaw);
        EXPECT_LE(yaw, c.maxYaw);
        engine::Object::DestroyImmediate(follower->gameObject());
        engine::Object::DestroyImmediate(path->gameObject());
    }
}

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../traffic/traffic_fixture.h"
#include "navigation/Autopilot.h"
#include "traffic/CrossRoadBlock.h"

using engine::GameObject;
using V = glm::vec3;

namespace {

// Presses averaged over many frames give the wanted share of full steering, and never more than one
// button at a time.
TEST(AutopilotPulse, PressesAverageToTheWantedShare) {
    for (float share : {0.0f, 0.1f, 0.37f, -0.5f, 0.9f, -1.0f, 1.0f, 2.5f}) {
        Autopilot::Pulse pulse;
        int sum = 0;
        constexpr int kFrames = 600;
        for (int i = 0; i < kFrames; ++i) {
            const int out = pulse.Next(share);
            ASSERT_GE(out, -1);
            ASSERT_LE(out, 1);
            sum += out;
        }
        const float want = std::fmax(-1.0f, std::fmin(1.0f, share));
        EXPECT_NEAR(static_cast<float>(sum) / kFrames, want, 2.0f / kFrames) << share;
    }
}

TEST(AutopilotPursuit, CurvatureTurnsTowardsTheTarget) {
    const V pos(0.0f), north(0, 0, 1);  // forward +z, right +x
    struct Case {
        V target;
        float curvature;
    };
    const Case cases[] = {
        {{0, 0, 10}, 0.0f},                                       // dead ahead
        {{2, 0, 4}, 2 * 2 / 20.0f},                               // right: 2x / L^2
        {{-2, 0, 4}, -2 * 2 / 20.0f}, {{3, 5, 0}, 2 * 3 / 9.0f},  // height does not count; square to the side
        {{1, 0, -5}, 1.0f},                                       // behind: as hard as it goes, to its side
        {{-1, 0, -5}, -1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Autopilot::PursuitCurvature(pos, north, c.target), c.curvature, 1e-5f)
            << c.target.x << "," << c.target.z;
    // The car's own heading counts: facing east, a target north of it is to its left.
    EXPECT_LT(Autopilot::PursuitCurvature(pos, V(1, 0, 0), V(4, 0, 2)), 0.0f);
}

TEST(AutopilotRoute, SamplesAreEvenlySpacedFromTheCarsPlaceAcrossCorners) {
    // An L: 10 m north, then 10 m east. The car is 3 m up the first leg.
    const std::vector<V> route = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    std::vector<V> s;
    Autopilot::Sample(route, 0, V(0, 0, 3), 2.0f, 100.0f, s);
    ASSERT_GE(s.size(), 9u);
    EXPECT_EQ(s.front(), V(0, 0, 3));
    EXPECT_NEAR(s[3].z, 9.0f, 1e-4f);
    // Past the corner the distance is measured along the route, not straight across.
    EXPECT_NEAR(s[4].x, 1.0f, 1e-4f);
    EXPECT_NEAR(s[4].z, 10.0f, 1e-4f);
    EXPECT_EQ(s.back(), route.back());
    // A short look stops there.
    Autopilot::Sample(route, 0, V(0, 0, 3), 2.0f, 4.0f, s);
    EXPECT_EQ(s.size(), 3u);
    // From the second segment.
    Autopilot::Sample(route, 1, V(5, 0, 10), 2.0f, 100.0f, s);
    EXPECT_NEAR(s[1].x, 7.0f, 1e-4f);
}

TEST(AutopilotRoute, SlowsForBendsAheadByTheirTightnessAndDistance) {
    const float cruise = 13.0f, lateral = 3.0f, decel = 6.0f;
    const auto bendSpeed = [&](float radius, float before) {
        // A straight of `before` metres, then a quarter circle of `radius`.
        std::vector<V> route = {{0, 0, 0}, {0, 0, before}};
        for (int i = 1; i <= 30; ++i) {
            const float a = 1.5707963f * static_cast<float>(i) / 30.0f;
            route.push_back({radius - radius * std::cos(a), 0.0f, before + radius * std::sin(a)});
        }
        route.push_back(route.back() + V(40, 0, 0));
        std::vector<V> s;
        Autopilot::Sample(route, 0, route.front(), 2.0f, 70.0f, s);
        return Autopilot::BendSpeed(s, 2.0f, cruise, lateral, decel);
    };
    std::vector<V> straight;
    Autopilot::Sample({{0, 0, 0}, {0, 0, 100}}, 0, V(0.0f), 2.0f, 70.0f, straight);
    EXPECT_FLOAT_EQ(Autopilot::BendSpeed(straight, 2.0f, cruise, lateral, decel), cruise);
    // In a bend of 12 m: about sqrt(3 * 12) = 6 m/s.
    EXPECT_NEAR(bendSpeed(12.0f, 0.0f), 6.0f, 1.0f);
    EXPECT_LT(bendSpeed(8.0f, 0.0f), bendSpeed(20.0f, 0.0f));
    // The same bend farther off allows more now; far enough, the cruise.
    EXPECT_LT(bendSpeed(12.0f, 0.0f), bendSpeed(12.0f, 8.0f));
    EXPECT_FLOAT_EQ(bendSpeed(12.0f, 60.0f), cruise);
    EXPECT_FLOAT_EQ(Autopilot::StoppingSpeed(-1.0f, decel), 0.0f);
    EXPECT_NEAR(Autopilot::StoppingSpeed(3.0f, decel), 6.0f, 1e-5f);
}

TEST(AutopilotRoute, PullsOverToTheKerbOnlyAsFarAsTheGoalNeeds) {
    // The lane runs north (+z; its right is +x) and ends 5 m on; the reach is 5 m.
    const std::vector<V> route = {{0, 0, 0}, {0, 0, 20}};
    struct Case {
        V goal;
        float remaining;
        float pull;  // along +x
    };
    const Case cases[] = {
        {{5.5f, 0, 20}, 5.0f, 2.0f},   // over into the kerb lane, until well in reach
        {{4.5f, 0, 20}, 5.0f, 1.0f},   // a street's kerb: less
        {{7.0f, 0, 20}, 5.0f, 3.5f},   // a boulevard's wide kerb lane: farther, until well in reach
        {{9.0f, 0, 20}, 5.0f, 4.0f},   // farther still: no further than the carriageway allows
        {{3.0f, 0, 20}, 5.0f, 0.0f},   // well within reach: stays in the lane
        {{-5.5f, 0, 20}, 5.0f, 0.0f},  // across the road: never into the other lanes
        {{5.5f, 0, 20}, 40.0f, 0.0f},  // far from the end yet
    };
    for (const Case& c : cases) {
        const V shift = Autopilot::PullOver(route, c.goal, c.remaining, 5.0f);
        EXPECT_NEAR(shift.x, c.pull, 1e-4f) << c.goal.x << " at " << c.remaining;
        EXPECT_NEAR(shift.z, 0.0f, 1e-4f);
    }
}

// Cars about to cross the route are met where both would be at about the same time; cars running
// along the route's own line, either way, are left to the probe.
TEST(AutopilotRoute, MeetsACrossingCarOnlyWhereBothArriveTogether) {
    // The route runs north from the car, 2 m samples over 40 m; the car goes at 8 m/s.
    std::vector<V> samples;
    Autopilot::Sample({{0, 0, 0}, {0, 0, 40}}, 0, V(0.0f), 2.0f, 40.0f, samples);
    struct Case {
        const char* what;
        V position, velocity;
        float meet;  // metres along the route; < 0: none
    };
    const Case cases[] = {
        {"from the right, there when we are", {24, 0, 16}, {-12, 0, 0}, 16.0f},
        {"from the left, there when we are", {-16, 0, 16}, {8, 0, 0}, 16.0f},
        {"from the right, long past when we come", {-10, 0, 16}, {-12, 0, 0}, -1.0f},
        {"from the right, far off yet", {90, 0, 16}, {-8, 0, 0}, -1.0f},
        {"standing at the crossing", {5, 0, 16}, {0.2f, 0, 0}, -1.0f},
        {"coming the other way in its own lanes", {-7, 0, 30}, {0, 0, -10}, -1.0f},
        {"following behind in our lane", {0, 0, -8}, {0, 0, 12}, -1.0f},
    };
    for (const Case& c : cases) {
        const float meet = Autopilot::CrossingConflict(samples, 2.0f, 8.0f, c.position, c.velocity);
        if (c.meet < 0.0f)
            EXPECT_LT(meet, 0.0f) << c.what;
        else
            EXPECT_NEAR(meet, c.meet, 2.0f) << c.what;
    }
}

// A wreck is passed clear of its middle, on the side with room: the street's middle first (the left
// of the route), unless the wreck stands there; the kerb side only a little.
TEST(AutopilotRoute, PassesAWreckOnTheSideWithRoom) {
    std::vector<V> samples;
    Autopilot::Sample({{0, 0, 0}, {0, 0, 40}}, 0, V(0.0f), 2.0f, 40.0f, samples);  // north; right is +x
    struct Case {
        const char* what;
        float wreckX;
        int attempt;
        float current;
        float shift;
    };
    const Case cases[] = {
        {"in the kerb lane: into the inner lane", 1.75f, 0, 0.0f, -0.85f},
        {"on the route's line: a full lane over to the left", 0.0f, 0, 0.0f, -2.6f},
        {"in the inner lane: over to the kerb lane", -1.75f, 0, 0.0f, 0.85f},
        {"second try, the other side, no further than the kerb allows", 0.0f, 1, 0.0f, 1.2f},
        {"third try, wider to the left", 0.0f, 2, 0.0f, -3.25f},
        {"the samples already moved 2.6 m left: the same answer", 0.0f + 2.6f, 0, -2.6f, -2.6f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Autopilot::PassingShift(samples, V(c.wreckX, 0, 12), c.attempt, c.current), c.shift,
                    1e-3f)
            << c.what;
}

class AutopilotHoldTest : public traffictest::TrafficTest {};

// What stands on the route decides how it is waited for: a car that waits for this one is given way
// to, a queue is waited out, a wreck is driven round.
TEST_F(AutopilotHoldTest, TellsWhatHoldsTheCarUp) {
    using Hold = Autopilot::Hold;
    GameObject* barrier = GameObject::Create("Barrier");
    barrier->SetTag(CrossRoadBlock::kTag);
    EXPECT_EQ(Autopilot::HoldOf(*barrier), Hold::Barrier);
    EXPECT_EQ(Autopilot::HoldOf(*GameObject::Create("Wall")), Hold::Other);

    GameObject* npc = traffictest::TinyNpcCar();
    NpcCar* car = npc->GetComponent<NpcCar>();
    GameObject* body = npc->transform()->Find("Body")->gameObject();
    EXPECT_EQ(Autopilot::HoldOf(*body), Hold::Other);  // driving, or stopped for nothing it sees

    GameObject* other = traffictest::TinyNpcCar();
    car->Sensor->_hitsList.push_back(
        other->transform()->Find("Body")->gameObject()->GetComponent<engine::Collider>());
    EXPECT_EQ(Autopilot::HoldOf(*body), Hold::Queued);

    GameObject* player = GameObject::Create("Player body");
    player->SetTag(CarController::kPlayerCarBodyTag);
    auto* playerBox = player->AddComponent<engine::BoxCollider>();
    car->Sensor->_hitsList.push_back(playerBox);  // its probe found this car
    EXPECT_EQ(Autopilot::HoldOf(*body), Hold::WaitsForUs);
    car->Sensor->_hitsList.clear();
    car->Sensor->_hits.push_back(playerBox);  // this car is in its trigger
    EXPECT_EQ(Autopilot::HoldOf(*body), Hold::WaitsForUs);

    car->isDead = true;
    EXPECT_EQ(Autopilot::HoldOf(*body), Hold::Wreck);
}

}  // namespace

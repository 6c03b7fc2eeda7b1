// Computer cars on the road: cruising, stopping behind a car and driving on, swerving into a free lane,
// driving onto the next lane piece, crashes with the player, remarks, and the far-car glide.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "economy/EconomyTestSupport.h"
#include "platform/log.h"
#include "platform/random.h"
#include "support/log_lines.h"
#include "traffic_fixture.h"

using engine::GameObject;
using traffictest::TrafficTest;

namespace {

class NpcCarTest : public TrafficTest {
  protected:
    // A straight lane along +z, 200 m long, points 10 m apart.
    PathWay_CatmullRom* Straight(float width = 6.0f) {
        std::vector<glm::vec3> pts;
        for (int i = 0; i <= 20; ++i) pts.push_back({0.0f, 0.0f, 10.0f * static_cast<float>(i)});
        return Path(pts, false, width);
    }
    // Another computer car's body standing still (what the probe sees).
    GameObject* Blocker(glm::vec3 at, glm::vec3 size = {1.6f, 1.2f, 4.0f}) {
        GameObject* go = GameObject::Create("Blocker");
        go->SetTag(CarSensor::kNpcCarTag);
        go->SetLayer(engine::Layers::NpcCar);
        go->transform()->SetPosition(at + glm::vec3(0, 0.9f, 0));
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }
    static float Speed(const NpcCar* car) { return glm::length(car->rb->velocity()); }
};

}  // namespace

TEST_F(NpcCarTest, CruisesAtTheSpeedItsDragAllowsAndKeepsItsLane) {
    PathWay_CatmullRom* lane = Straight();
    NpcCar* car = Car(lane, {0, 0, 1});
    car->lanePosition = LanePosition::Right;
    Steps(250);  // 5 s
    EXPECT_NEAR(car->CruiseSpeed(), 10.0f, 1e-3f);
    EXPECT_NEAR(Speed(car), 10.0f, 1.0f);
    EXPECT_GT(car->transform()->position().z, 30.0f);
    // Right lane: a third of the width to the right of +z is +x.
    EXPECT_NEAR(car->transform()->position().x, 2.0f, 0.5f);
    EXPECT_NEAR(car->lateralOffset, 2.0f, 1e-4f);
}

TEST_F(NpcCarTest, StopsBehindAStoppedCarAndDrivesOnWhenItLeaves) {
    PathWay_CatmullRom* lane = Straight();
    NpcCar* car = Car(lane, {0, 0, 1});
    car->adaptiveLaneChange = false;
    GameObject* blocker = Blocker({0, 0, 60});
    Steps(500);  // 10 s: long enough to have reached it twice over
    const float z = car->transform()->position().z;
    EXPECT_LT(z, 60.0f - 2.0f - 2.0f);  // bumpers apart
    EXPECT_GT(z, 30.0f);
    EXPECT_LT(Speed(car), 0.5f);
    EXPECT_TRUE(car->Sensor->IsBlock());

    blocker->SetActive(false);
    Steps(250);
    EXPECT_FALSE(car->Sensor->IsBlock());
    EXPECT_GT(car->transform()->position().z, 70.0f);
}

TEST_F(NpcCarTest, SwervesIntoAFreeLaneWhenBlocked) {
    PathWay_CatmullRom* lane = Straight(6.0f);
    NpcCar* car = Car(lane, {0, 0, 1});
    Blocker({0, 0, 50}, {1.0f, 1.2f, 4.0f});
    Steps(500);
    EXPECT_EQ(car->lanePosition, LanePosition::Left);  // the first free lane in order
    EXPECT_NEAR(car->lateralOffset, -2.0f, 1e-4f);
    EXPECT_GT(car->transform()->position().z, 60.0f);  // it went past
}

TEST_F(NpcCarTest, LaneChangeTakesTheFirstFreeLaneOrNone) {
    struct Case {
        float blockerWidth, blockerX;
        LanePosition from;
        bool changed;
        LanePosition to;
        float centreZ = 12.0f, blockerZ = 11.0f;
    };
    // A blocker 6 m ahead of the sensor; lanes are 2 m apart on a 6 m piece.
    for (const Case& c : {Case{1.0f, 0.0f, LanePosition::Center, true, LanePosition::Left},
                          Case{1.0f, -2.0f, LanePosition::Center, true, LanePosition::Right},
                          Case{1.0f, 0.0f, LanePosition::Left, true, LanePosition::Right},
                          Case{30.0f, 0.0f, LanePosition::Center, false, LanePosition::Center},
                          // Aiming just ahead, the lane beside is clear but a car stands further down it.
                          Case{2.0f, -2.0f, LanePosition::Center, true, LanePosition::Right, 4.0f, 15.0f}}) {
        SCOPED_TRACE(testing::Message()
                     << "blocker " << c.blockerWidth << " m at x " << c.blockerX << ", z " << c.blockerZ);
        PathWay_CatmullRom* lane = Straight(6.0f);
        NpcCar* car = Car(lane, {0, 0, 1});
        car->lanePosition = c.from;
        car->recalculatedLateralOffset();
        GameObject* blocker = Blocker({c.blockerX, 0, c.blockerZ}, {c.blockerWidth, 1.2f, 4.0f});
        Steps(1);
        EXPECT_EQ(car->TryAdjustLateralOffset({0, 0, c.centreZ}, {0, 0, 1}), c.changed);
        EXPECT_EQ(car->lanePosition, c.to);
        engine::Object::DestroyImmediate(blocker);
        engine::Object::DestroyImmediate(car->gameObject());
    }
}

TEST_F(NpcCarTest, DrivesOntoTheNextPieceAndTakesItsCountAlong) {
    PathWay_CatmullRom* a = Path({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    PathWay_CatmullRom* b = Path({{0, 0, 20}, {0, 0, 30}, {0, 0, 40}, {0, 0, 50}});
    PathWay_CatmullRom* dead = Path({{0, 0, 20}, {30, 0, 20}});
    a->next = {b, dead};
    a->nextTurns = {PathWay_CatmullRom::Turn::Straight, PathWay_CatmullRom::Turn::Right};
    auto* traffic = GameObject::Create("TrafficSystem")->AddComponent<TrafficSystem>();
    Frames(1);
    NpcCar* car = Car(a, {0, 0, 1});
    car->turnWeight = 0;  // straight on only, for a deterministic test
    traffic->pathCarCounts[a] = 1;
    Steps(300);
    EXPECT_EQ(car->pathWay, b);
    EXPECT_EQ(traffic->CountOn(a), 0);
    EXPECT_EQ(traffic->CountOn(b), 1);
    EXPECT_GT(car->transform()->position().z, 40.0f);
    EXPECT_NEAR(car->transform()->position().x, 0.0f, 0.5f);
}

TEST_F(NpcCarTest, StraightOnIsWeightedAboveTurns) {
    PathWay_CatmullRom* a = Path({{0, 0, 0}, {0, 0, 20}});
    PathWay_CatmullRom* straight = Path({{0, 0, 20}, {0, 0, 40}});
    PathWay_CatmullRom* left = Path({{0, 0, 20}, {-20, 0, 20}});
    PathWay_CatmullRom* right = Path({{0, 0, 20}, {20, 0, 20}});
    NpcCar* car = Car(a, {0, 0, 1});
    engine::Random::InitState(11);
    struct Case {
        std::vector<PathWay_CatmullRom*> next;
        std::vector<PathWay_CatmullRom::Turn> turns;
        float straightWeight, turnWeight;
        double straightShare;
    };
    using T = PathWay_CatmullRom::Turn;
    for (const Case& c :
         {Case{{straight, left, right}, {T::Straight, T::Left, T::Right}, 4, 1, 4.0 / 6.0},
          Case{{left, straight}, {T::Left}, 4, 1, 0.8},  // a missing turn entry is straight on
          Case{{nullptr, straight, right}, {T::Straight, T::Straight, T::Right}, 1, 0, 1.0}}) {
        a->next = c.next;
        a->nextTurns = c.turns;
        car->straightWeight = c.straightWeight;
        car->turnWeight = c.turnWeight;
        int n = 0;
        for (int i = 0; i < 3000; ++i) {
            PathWay_CatmullRom* pick = car->ChooseNextPiece();
            ASSERT_NE(pick, nullptr);
            n += pick == straight;
        }
        EXPECT_NEAR(n / 3000.0, c.straightShare, 0.03);
    }
    a->next.clear();
    EXPECT_EQ(car->ChooseNextPiece(), nullptr);
}

TEST_F(NpcCarTest, CrashWithThePlayerKnocksTheCarOutAndReportsEveryHit) {
    engine::LogCapture log;
    // Today's challenge counts cars knocked out.
    DailyChallengeManager* challenges =
        econtest::OneDayChallenge(ChallengeType::Crash_Car, 5, "CrashTestSeries");
    PathWay_CatmullRom* lane = Straight();
    NpcCar* car = Car(lane, {0, 0, 20});
    CarController* player = Player({0, 0, 0}, true);
    Steps(2);
    const auto ram = [&] {
        player->lastCrashTime = -10;
        car->rb->SetVelocity(glm::vec3(0.0f));
        player->transform()->SetPosition(car->transform()->position() - glm::vec3(0, 0, 6));
        player->_motorRb->SetVelocity({0, 0, 20});
        for (int i = 0; i < 50 && player->lastCrashTime < 0; ++i) Steps(1);
        return player->lastCrashTime > 0;
    };
    ASSERT_TRUE(ram());
    EXPECT_TRUE(car->isDead);
    EXPECT_FALSE(car->Sensor->_isActive);
    EXPECT_EQ(testsupport::CountLines(log, "Crash"), 1u);
    EXPECT_EQ(challenges->GetCurrentProgress(), 1);
    EXPECT_GT(car->rb->velocity().z, 10.0f);  // knocked forward hard
    // Out of action: it no longer drives.
    player->_motorRb->SetVelocity(glm::vec3(0.0f));
    player->transform()->SetPosition({0, 0, -50});
    Steps(1);
    const glm::vec3 parked = car->transform()->position();
    car->rb->SetVelocity(glm::vec3(0.0f));
    Steps(100);
    EXPECT_LT(glm::length(car->transform()->position() - parked), 0.05f);

    ASSERT_TRUE(ram());  // hit again while dead: reported again
    EXPECT_EQ(testsupport::CountLines(log, "Crash"), 2u);
    EXPECT_EQ(challenges->GetCurrentProgress(), 1) << "a wreck is not knocked out twice";
    // A new life clears the wreck.
    car->Active();
    EXPECT_FALSE(car->isDead);
    EXPECT_TRUE(car->Sensor->_isActive);
}

TEST_F(NpcCarTest, RemarksWhileThePlayerBlocksFollowTheTimings) {
    PathWay_CatmullRom* lane = Straight();
    NpcCar* car = Car(lane, {0, 0, 1});
    CarController* player = Player({0, 0, 5.5f});  // just clear of its bumper, within 5 m
    std::vector<double> said;
    NpcCar::PlayRandomNpc = [&](glm::vec3, int index) {
        said.push_back(engine::Time::time());
        return index + 1;
    };
    auto* body = player->_motor->gameObject()->GetComponent<engine::BoxCollider>();
    const auto block = [&](bool on) {
        car->Sensor->_hits.clear();
        if (on) car->Sensor->_hits.push_back(body);
        car->Sensor->isPlayer = on;
    };
    block(true);
    Steps(500);  // 10 s; FirstTime 1, OtherTime 2, at most 3
    ASSERT_EQ(said.size(), 3u);
    EXPECT_GT(said[0], 1.0);  // a fresh car's clock starts at 0
    EXPECT_NEAR(said[1] - said[0], 2.0, 0.05);
    EXPECT_NEAR(said[2] - said[1], 2.0, 0.05);
    EXPECT_EQ(car->npcIndex, 2);

    block(false);
    Steps(2);  // the episode ends at the first free step
    EXPECT_EQ(car->trashTalkCounter, 0);
    EXPECT_EQ(car->lastTrashTalkTime, -1.0f);
    player->transform()->SetPosition(car->transform()->position() + glm::vec3(0, 0, 4.5f));
    block(true);
    const double start = engine::Time::time();
    Steps(60);
    ASSERT_EQ(said.size(), 4u);
    EXPECT_NEAR(said[3] - start, 1.0, 0.05);

    // Beyond 5 m the car keeps quiet.
    block(false);
    Steps(2);
    player->transform()->SetPosition(car->transform()->position() + glm::vec3(0, 0, 8));
    block(true);
    Steps(200);
    EXPECT_EQ(said.size(), 4u);
}

TEST_F(NpcCarTest, FarCarsGlideKinematicallyAndTurnSimulatedWhenNear) {
    PathWay_CatmullRom* lane = Straight();
    auto* traffic = GameObject::Create("TrafficSystem")->AddComponent<TrafficSystem>();
    GameObject* viewer = GameObject::Create("Viewer");
    viewer->transform()->SetPosition({0, 0, 90});
    traffic->player = viewer;
    traffic->maxCars = 0;
    traffic->spawnRadius = 500;
    Frames(1);
    NpcCar* car = Car(lane, {0, 0, 1});  // 89 m from the viewer
    Steps(100);
    EXPECT_TRUE(car->isKinematicMode());
    EXPECT_TRUE(car->rb->isKinematic());
    auto* trigger = car->Sensor->GetComponent<engine::BoxCollider>();
    EXPECT_FALSE(trigger->enabled());  // nothing out there for it to catch
    const float z1 = car->transform()->position().z;
    EXPECT_GT(z1, 8.0f);  // it drives all the same, at the speed a simulated car would settle at
    Steps(150);
    const float z2 = car->transform()->position().z;
    EXPECT_NEAR((z2 - z1) / 3.0f, car->CruiseSpeed(), 1.0f);
    Steps(100);  // now within 55 m of the viewer
    EXPECT_FALSE(car->isKinematicMode());
    EXPECT_FALSE(car->rb->isKinematic());
    EXPECT_TRUE(trigger->enabled());
    EXPECT_NEAR(Speed(car), car->CruiseSpeed(), 1.5f);
}

TEST_F(NpcCarTest, EachLifeReplacesTheNameNumberInsteadOfAddingOne) {
    NpcCar* car = Car(Straight(), {0, 0, 1});
    const std::string first = car->gameObject()->name();
    ASSERT_GE(first.size(), 4u);
    const std::string base = first.substr(0, first.size() - 4);
    for (int life = 0; life < 5; ++life) {
        car->gameObject()->SetActive(false);
        car->Active();
        car->gameObject()->SetActive(true);
        const std::string& name = car->gameObject()->name();
        ASSERT_EQ(name.size(), first.size()) << name;
        EXPECT_EQ(name.substr(0, base.size()), base);
        const int number = std::stoi(name.substr(base.size()));
        EXPECT_GE(number, 1000);
        EXPECT_LE(number, 9999);
    }
}

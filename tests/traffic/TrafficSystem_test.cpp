// The traffic system: how many cars it keeps, where it may put one, which path it prefers, which
// template it draws, and how its pool grows and recycles.
#include <gtest/gtest.h>

#include <cmath>

#include "core/QualityManager.h"
#include "platform/math/math.h"
#include "platform/random.h"
#include "traffic_fixture.h"

using engine::GameObject;
using traffictest::TrafficTest;

namespace {

class TrafficSystemTest : public TrafficTest {
  protected:
    TrafficSystem* traffic = nullptr;
    GameObject* viewer = nullptr;

    // The system with the tiny template and a viewer at the origin looking along +z; Start runs on
    // the first frame, so paths made before it are found.
    void Make(int poolSize = 4) {
        viewer = GameObject::Create("Viewer");
        traffic = GameObject::Create("TrafficSystem")->AddComponent<TrafficSystem>();
        traffic->weightedNpcCarPrefabs = {{"TinyNpc", 1.0f}};
        traffic->poolSize = poolSize;
        traffic->poolCreatePerFrame = poolSize;
        traffic->player = viewer;
        traffic->maxCars = 0;  // no spawning by Update unless a test asks for it
        Frames(1);
    }
    // A short two-point piece whose every point lies at the spot `degrees` off the view and `metres` away.
    PathWay_CatmullRom* SpotPath(float degrees, float metres) {
        const glm::vec3 dir = engine::Rotate(engine::Euler(0, degrees, 0), glm::vec3(0, 0, 1));
        const glm::vec3 s = dir * metres;
        PathWay_CatmullRom* p = Path({s, s + glm::vec3(0.001f, 0, 0.001f)});
        p->maxCars = 10;
        p->crowdness = 1.0f;
        return p;
    }
    bool SpawnsWithin(int attempts) {
        for (int i = 0; i < attempts && traffic->ActiveCount() == 0; ++i) traffic->TrySpawnCar();
        return traffic->ActiveCount() > 0;
    }
};

}  // namespace

TEST_F(TrafficSystemTest, TargetRoundsHalvesToEven) {
    Make();
    struct Case {
        int maxCars;
        float crowdedness;
        int target;
    };
    for (const Case& c : {Case{30, 0.5f, 15}, Case{10, 0.25f, 2}, Case{10, 0.35f, 4}, Case{7, 0.5f, 4}}) {
        traffic->maxCars = c.maxCars;
        traffic->crowdedness = c.crowdedness;
        EXPECT_EQ(traffic->TargetCount(), c.target) << c.maxCars << " x " << c.crowdedness;
    }
}

TEST_F(TrafficSystemTest, SpawnSpotsStayOutOfTheViewCone) {
    struct Case {
        float degrees, metres;
        bool accepted;
    };
    // 60 degree cone: within 30 degrees only beyond 50 m; between 30 and 60 never; the ring is 20..100 m.
    for (const Case& c : {Case{40, 30, false}, Case{40, 80, false}, Case{20, 30, false}, Case{20, 80, true},
                          Case{90, 30, true}, Case{180, 10, false}, Case{0, 99, true}}) {
        SCOPED_TRACE(testing::Message() << c.degrees << " deg at " << c.metres << " m");
        Make();
        PathWay_CatmullRom* p = SpotPath(c.degrees, c.metres);
        traffic->allPaths = {p};
        traffic->pathCarCounts = {{p, 0}};
        traffic->crowdedness = 1.0f;
        EXPECT_EQ(SpawnsWithin(60), c.accepted);
        EXPECT_EQ(traffic->CountOn(p), c.accepted ? 1 : 0);
        for (NpcCar* car : traffic->carPool) engine::Object::DestroyImmediate(car->gameObject());
        engine::Object::DestroyImmediate(traffic->gameObject());
    }
}

TEST_F(TrafficSystemTest, PathChoiceLeansForwardAndNeverFillsACrowdedPath) {
    PathWay_CatmullRom* behind = Path({{-20, 0, -40}, {20, 0, -40}});
    PathWay_CatmullRom* ahead = Path({{-20, 0, 60}, {20, 0, 60}});
    // Origins: the ahead piece 30 m in front, the other 25 m behind, so distance alone picks the one behind.
    ahead->gameObject()->transform()->SetPosition({0, 0, 30});
    behind->gameObject()->transform()->SetPosition({0, 0, -25});
    ahead->maxCars = 2;
    ahead->crowdness = 0.5f;
    Make();
    ASSERT_EQ(traffic->allPaths.size(), 2u);
    EXPECT_EQ(traffic->FindSmartPredictedPath(), ahead);  // 30 - 25 = 5 against 25 - 0 = 25
    traffic->forwardBiasWeight = 0;
    EXPECT_EQ(traffic->FindSmartPredictedPath(), behind);
    traffic->forwardBiasWeight = 2.5f;

    // One car makes the ahead piece full (1 / 2 >= 0.5), yet with 5 per car it still wins the choice;
    // a full piece takes no more cars and hands the attempt to the next best, so spawns go on.
    traffic->pathCarCounts[ahead] = 1;
    EXPECT_EQ(traffic->FindSmartPredictedPath(), ahead);
    traffic->crowdedness = 1.0f;
    for (int i = 0; i < 100; ++i) traffic->TrySpawnCar();
    EXPECT_EQ(traffic->CountOn(ahead), 1);
    EXPECT_GT(traffic->CountOn(behind), 0);
    EXPECT_EQ(traffic->ActiveCount(), traffic->CountOn(behind));
    // Far away, a path is no candidate at all.
    viewer->transform()->SetPosition({0, 0, 1000});
    EXPECT_EQ(traffic->FindSmartPredictedPath(), nullptr);
}

TEST_F(TrafficSystemTest, WeightedTemplatesAreDrawnByWeight) {
    Make();
    traffic->weightedNpcCarPrefabs = {{"a", 1.0f}, {"b", 3.0f}, {"zero", 0.0f}};
    engine::Random::InitState(7);
    int a = 0, b = 0, zero = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string& name = traffic->GetWeightedRandomPrefab()->prefab;
        a += name == "a", b += name == "b", zero += name == "zero";
    }
    EXPECT_NEAR(a / 4000.0, 0.25, 0.03);
    EXPECT_NEAR(b / 4000.0, 0.75, 0.03);
    EXPECT_EQ(zero, 0);
    traffic->weightedNpcCarPrefabs.clear();
    EXPECT_EQ(traffic->GetWeightedRandomPrefab(), nullptr);
}

TEST_F(TrafficSystemTest, PoolIsBuiltOverFramesAndGrowsWhenExhausted) {
    PathWay_CatmullRom* p = Path({{-60, 0, -40}, {60, 0, -40}});  // 40..72 m behind the viewer
    p->maxCars = 100;
    p->crowdness = 1.0f;
    Make(5);
    traffic->poolSize = 7;
    traffic->poolCreatePerFrame = 1;
    Frames(1);
    EXPECT_EQ(traffic->carPool.size(), 6u);
    Frames(5);
    ASSERT_EQ(traffic->carPool.size(), 7u);
    for (NpcCar* car : traffic->carPool) EXPECT_FALSE(car->gameObject()->activeSelf());

    traffic->crowdedness = 1.0f;
    for (int i = 0; i < 2000 && traffic->ActiveCount() < 9; ++i) traffic->TrySpawnCar();
    EXPECT_EQ(traffic->ActiveCount(), 9);
    EXPECT_EQ(traffic->carPool.size(), 9u);
    EXPECT_EQ(traffic->CountOn(p), 9);
    // No two cars within 5 m of each other, and none in the no-spawn ring.
    for (NpcCar* c : traffic->carPool) {
        EXPECT_GE(glm::length(c->transform()->position()), 20.0f);
        for (NpcCar* o : traffic->carPool) {
            if (o == c) continue;
            EXPECT_GE(glm::length(o->transform()->position() - c->transform()->position()), 5.0f);
        }
    }
}

TEST_F(TrafficSystemTest, UpdateKeepsTheTargetAndRetiresFarCars) {
    PathWay_CatmullRom* p = Path({{-60, 0, -40}, {60, 0, -40}});
    p->maxCars = 100;
    p->crowdness = 1.0f;
    Make(3);
    traffic->maxCars = 4;
    traffic->crowdedness = 1.0f;
    Frames(300);
    EXPECT_EQ(traffic->ActiveCount(), 4);  // at most one per frame, then the target holds
    EXPECT_EQ(traffic->CountOn(p), 4);
    EXPECT_EQ(traffic->carPool.size(), 4u);

    traffic->maxCars = 0;
    viewer->transform()->SetPosition({0, 0, 500});
    Frames(1);
    EXPECT_EQ(traffic->ActiveCount(), 0);
    EXPECT_EQ(traffic->CountOn(p), 0);
    EXPECT_EQ(traffic->carPool.size(), 4u);  // retired cars stay pooled
}

TEST_F(TrafficSystemTest, QualityProfileSetsTheBudgetAndRetiresEveryCar) {
    PathWay_CatmullRom* p = Path({{-60, 0, -40}, {60, 0, -40}});
    p->maxCars = 100;
    p->crowdness = 1.0f;
    Make(3);
    traffic->maxCars = 3;
    traffic->crowdedness = 1.0f;
    Frames(200);
    ASSERT_EQ(traffic->ActiveCount(), 3);

    auto* quality = GameObject::Create("Services")->AddComponent<QualityManager>();
    auto none = std::make_shared<QualityProfile>();
    none->TrafficMaxCar = 0;
    none->TrafficCrowdness = 0.25f;
    quality->profiles = {none, none, none, none};
    Frames(2);  // the manager hands its stored tier's profile over at Start, without an event
    EXPECT_EQ(traffic->maxCars, 0);
    EXPECT_FLOAT_EQ(traffic->crowdedness, 0.25f);
    EXPECT_EQ(traffic->ActiveCount(), 0);
    EXPECT_EQ(traffic->CountOn(p), 0);

    auto more = std::make_shared<QualityProfile>();
    more->TrafficMaxCar = 8;
    more->TrafficCrowdness = 0.5f;
    quality->ApplyProfile(more);
    Frames(10);
    EXPECT_EQ(traffic->maxCars, 8);
    EXPECT_FLOAT_EQ(traffic->crowdedness, 0.5f);
}

// Cars that lock each other up out of sight are recycled; a red phase's wait is far shorter.
TEST_F(TrafficSystemTest, ACarHeldUpForHalfAMinuteOutOfSightGoesBackToThePool) {
    PathWay_CatmullRom* p = Path({{-60, 0, -40}, {60, 0, -40}});
    p->maxCars = 100;
    p->crowdness = 1.0f;
    Make(1);
    traffic->maxCars = 1;
    traffic->crowdedness = 1.0f;
    Frames(60);
    ASSERT_EQ(traffic->ActiveCount(), 1);
    NpcCar* car = traffic->carPool.front();
    traffic->maxCars = 0;  // no fresh car to take its place, so the count shows the retirement
    // Something the sensor keeps reporting: a live collider in its trigger list.
    GameObject* blocker = GameObject::Create("Blocker");
    auto* box = blocker->AddComponent<engine::BoxCollider>();
    car->Sensor->_hits.emplace_back(box);
    Frames(60 * 20);  // 20 s: a long red, still waiting
    EXPECT_GT(car->BlockedFor(), 15.0f);
    EXPECT_EQ(traffic->ActiveCount(), 1);
    Frames(60 * 12);
    EXPECT_EQ(traffic->ActiveCount(), 0);
    EXPECT_EQ(traffic->CountOn(p), 0);
}

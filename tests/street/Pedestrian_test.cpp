// Walkers: areas fill from the walker pool near the viewer, walkers stroll, and run from the player's
// moving car without leaving their area's outline.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cameras/cam_fixture.h"
#include "core/QualityManager.h"
#include "core/QualityProfile.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/time.h"
#include "street/NpcPawn.h"
#include "street/NpcPawnPool.h"
#include "street/PedestrianArea.h"
#include "street/PedestrianPawn.h"
#include "street/PedestrianPool.h"
#include "vehicle/CarController.h"
#include "worldtools/PolygonVisualizer.h"

using engine::GameObject;

namespace {

// Builds the two pools the areas depend on: one lends walkers, the other lends the figures that
// ride on them. The tests then place areas, cars and walls by hand and step frames, reading the
// walkers' public state to see what they decided.
class PedestrianTest : public camtest::DriveTest {
  protected:
    GameObject* shelf = nullptr;  // inactive: templates never wake
    NpcPawnPool* figures = nullptr;
    PedestrianPool* walkers = nullptr;
    std::vector<float> shouts;  // game times of every "AimCarHit"
    engine::EventHandle saidSub;

    PedestrianTest() {
        shelf = GameObject::Create("Templates");
        shelf->SetActive(false);
        GameObject* figure = GameObject::Create("Figure", shelf->transform());
        auto* pawn = figure->AddComponent<NpcPawn>();
        pawn->kind = "Test figure";
        pawn->_moveSpeedRatio = 1.0f;
        auto voice = std::make_shared<DialogueData>();
        voice->name = "Test voice";
        voice->entries.push_back({"AimCarHit", {}, false, 1.0f});
        pawn->dialogueData = voice;

        GameObject* walker = GameObject::Create("Walker", shelf->transform());
        walker->SetLayer(engine::Layers::Pedestrian);
        auto* w = walker->AddComponent<PedestrianPawn>();
        w->speed = 1.4f;
        // Both masks are one bit per layer. MakeCar puts the car's body on the PlayerCar layer and
        // Wall puts its box on Default, so each is found through its own mask.
        w->carLayer = 1u << engine::Layers::PlayerCar;
        w->avoidLayer = 1u << engine::Layers::Default;

        GameObject* fp = GameObject::Create("Figure pool");
        // The pool stays switched off while its fields are set, so its templates and size are in
        // place when its first hooks run at SetActive(true). The walker pool below follows the
        // same order.
        fp->SetActive(false);
        figures = fp->AddComponent<NpcPawnPool>();
        figures->regularTemplates = {{figure, 1}};
        figures->initialSize = 4;
        fp->SetActive(true);

        GameObject* wp = GameObject::Create("Walker pool");
        wp->SetActive(false);
        walkers = wp->AddComponent<PedestrianPool>();
        walkers->walkerTemplate = walker;
        wp->SetActive(true);

        // Only the car shout is kept; other lines a figure says would spoil the spacing that the
        // shout test measures.
        saidSub = NpcPawn::OnSaid.Subscribe([this](const NpcPawn&, DialogueEnums::NpcDialogue line) {
            if (line == DialogueEnums::NpcDialogue::AimCarHit)
                shouts.push_back(static_cast<float>(engine::Time::time()));
        });
    }

    // `corner` is the low x and z end of the rectangle, not its middle: size {10, 0, 10} at {20,
    // 0, 0} covers x 20 to 30 and z 0 to 10. The object is switched on only after the size and
    // population are set.
    PedestrianArea* Area(glm::vec3 corner, glm::vec3 size, int minPop, int maxPop) {
        GameObject* go = GameObject::Create("Area");
        go->SetActive(false);
        go->transform()->SetPosition(corner);
        auto* a = go->AddComponent<PedestrianArea>();
        a->areaSize = size;
        a->minPop = minPop;
        a->maxPop = maxPop;
        go->SetActive(true);
        Frames(1);  // Start puts the outline on
        return a;
    }

    // One walker of a fresh area, stood at `at`; the stroll target is set so it does not wander off.
    PedestrianPawn* Walker(PedestrianArea* a, glm::vec3 at) {
        // Equal bounds make the draw exactly one, whatever population the area was made with, so
        // at(0) below has a walker to return. Callers pass 0, 0 to Area because the number is
        // replaced here.
        a->minPop = a->maxPop = 1;
        a->Activate();
        PedestrianPawn* w = a->activePawns.at(0);
        w->transform()->SetPosition(at);
        w->targetPosition = at;
        return w;
    }

    // The player's car: a controller with its body, tagged and on the car layer, as the game builds it.
    struct Car {
        CarController* controller = nullptr;
        engine::Transform* body = nullptr;
    };
    // The controller sits on the root, while the tag, layer and collider sit on the child body.
    // Tests move the root and the body follows; `speed` is only the value the walkers read, so
    // setting it does not replace moving the car.
    Car MakeCar(glm::vec3 at, float speed) {
        GameObject* root = GameObject::Create("PlayerCar");
        Car c;
        c.controller = root->AddComponent<CarController>();
        c.controller->currentSpeed = speed;
        GameObject* body = GameObject::Create("Body", root->transform());
        body->SetTag(CarController::kPlayerCarBodyTag);
        body->SetLayer(engine::Layers::PlayerCar);
        body->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.4f, 4.2f});
        c.body = body->transform();
        root->transform()->SetPosition(at);
        return c;
    }

    // `centre` is the middle of the box, unlike the corner that Area takes. The Default layer is
    // the one in the walkers' avoidLayer, which is what makes this an obstacle to them.
    GameObject* Wall(glm::vec3 centre, glm::vec3 size) {
        GameObject* go = GameObject::Create("Wall");
        go->SetLayer(engine::Layers::Default);
        go->transform()->SetPosition(centre);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }
};

TEST_F(PedestrianTest, ThePoolMakesFiftyWalkersAndNeverGrows) {
    ASSERT_EQ(walkers->Capacity(), 50);
    EXPECT_EQ(walkers->IdleCount(), 50);
    engine::LogCapture log;
    // Asks for 80 walkers when the pool has 50, so filling runs dry 30 short.
    PedestrianArea* big = Area({0, 0, 0}, {20, 0, 20}, 80, 80);
    big->Activate();
    EXPECT_EQ(big->activePawns.size(), 50u) << "the area keeps the walkers it got";
    EXPECT_EQ(walkers->IdleCount(), 0);
    EXPECT_TRUE(log.Contains(PedestrianPool::kExhaustedWarning));
    EXPECT_EQ(walkers->GetPawn(), nullptr);
    EXPECT_EQ(walkers->All().size(), 50u);

    // First in, first out: the walker given back first is lent first.
    PedestrianPawn* a = big->activePawns[3];
    PedestrianPawn* b = big->activePawns[7];
    // Returned in the opposite order to their places in the area's list (7 before 3), so the
    // lending order checked below can only come from the order of return.
    walkers->ReturnPawn(b);
    walkers->ReturnPawn(a);
    walkers->ReturnPawn(a);  // a second return must not put it in the queue twice
    EXPECT_EQ(walkers->IdleCount(), 2);
    EXPECT_EQ(walkers->GetPawn(), b);
    EXPECT_EQ(walkers->GetPawn(), a);
    // With two walkers queued and both lent, a third would appear only if the repeated return had
    // queued `a` again.
    EXPECT_EQ(walkers->GetPawn(), nullptr);
}

// The quality tier's walker budget caps how many are out at once, across areas.
TEST_F(PedestrianTest, TheQualityTiersWalkerBudgetCapsTheWalkersOut) {
    GameObject* services = GameObject::Create("Quality");
    services->SetActive(false);
    auto* quality = services->AddComponent<QualityManager>();
    auto tier = std::make_shared<QualityProfile>();
    tier->PedestrianMaxCount = 5;
    // All the slots hold the same profile, so the budget is 5 whichever one the manager picks.
    quality->profiles = {tier, tier, tier};
    services->SetActive(true);
    quality->ApplyProfile(tier);
    Frames(6);
    ASSERT_EQ(quality->AppliedProfile(), tier);
    // The budget is shared: the first area takes 3 of the 5, which leaves 2 for the second
    // although it asks for 4.
    PedestrianArea* first = Area({0, 0, 0}, {10, 0, 10}, 3, 3);
    PedestrianArea* second = Area({20, 0, 0}, {10, 0, 10}, 4, 4);
    first->Activate();
    second->Activate();
    EXPECT_EQ(first->activePawns.size(), 3u);
    EXPECT_EQ(second->activePawns.size(), 2u) << "partly filled at the budget";
    // Giving back both groups frees the whole budget, so the second area now gets its full 4. This
    // shows that returned walkers no longer count against it.
    first->Deactivate();
    second->Deactivate();
    second->Activate();
    EXPECT_EQ(second->activePawns.size(), 4u);
}

// The upper bound is left out unless it equals the lower: 2..4 gives 2 or 3, and 3..3 gives 3. A
// reversed range such as 5..2 gives its minimum, 5, and a negative draw from -3..0 leaves the area
// empty.
TEST_F(PedestrianTest, PopulationIsDrawnFromTheHalfOpenRange) {
    struct Case {
        int minPop, maxPop;
        int lo, hi;  // inclusive bounds of what may come out
    };
    for (const Case& c :
         {Case{0, 0, 0, 0}, Case{3, 3, 3, 3}, Case{2, 4, 2, 3}, Case{5, 2, 5, 5}, Case{-3, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.minPop << ".." << c.maxPop);
        PedestrianArea* a = Area({0, 0, 0}, {10, 0, 10}, c.minPop, c.maxPop);
        // The draw is random, so each range is tried 20 times. The repeats also show that an area
        // can be filled and emptied again without losing walkers, as the idle count after the loop
        // confirms.
        for (int i = 0; i < 20; ++i) {
            a->Activate();
            // An area counts as active even when its draw gave it no walkers.
            EXPECT_TRUE(a->isActive);
            const int n = static_cast<int>(a->activePawns.size());
            EXPECT_GE(n, c.lo);
            EXPECT_LE(n, c.hi);
            for (PedestrianPawn* w : a->activePawns) {
                const glm::vec3 p = w->transform()->position();
                EXPECT_TRUE(p.x >= 0 && p.x <= 10 && p.z >= 0 && p.z <= 10 && p.y == 0.0f);
                ASSERT_NE(w->avatar, nullptr);
                EXPECT_EQ(w->avatar->transform()->parent(), w->transform())
                    << "the figure rides on the walker";
                EXPECT_EQ(w->area, a);
            }
            a->Deactivate();
            EXPECT_FALSE(a->isActive);
            EXPECT_TRUE(a->activePawns.empty());
        }
        EXPECT_EQ(walkers->IdleCount(), 50);
        engine::Object::DestroyImmediate(a->gameObject());
    }
}

TEST_F(PedestrianTest, AreasComeAliveNearTheViewerOnlyDuringADrive) {
    PedestrianArea* a = Area({100, 0, 100}, {10, 0, 10}, 3, 3);  // centre (105, 0, 105)
    // The camera is 20 m south of the centre, well within range, so only the missing drive can
    // keep the area asleep in the first check.
    CamUnit* cam = Unit("Cam", {105, 2, 105 - 20}, true);
    Frames(5);
    EXPECT_FALSE(a->isActive) << "no drive yet";
    StartDrive();
    CamDirector::ActivateCamera(cam);
    Frames(2);
    ASSERT_EQ(PedestrianArea::Viewer(), cam->transform());
    EXPECT_TRUE(a->isActive);
    EXPECT_EQ(a->activePawns.size(), 3u);
    // The figures are noted while the area is alive, because its list of walkers is emptied when
    // it goes off.
    std::vector<NpcPawn*> borrowed;
    for (PedestrianPawn* w : a->activePawns) borrowed.push_back(w->avatar);

    cam->transform()->SetPosition(a->Centre() + glm::vec3(0, 0, -30.0f));  // exactly at the distance: off
    Frames(1);
    EXPECT_FALSE(a->isActive);
    EXPECT_EQ(walkers->IdleCount(), 50);
    for (NpcPawn* f : borrowed) {
        EXPECT_FALSE(f->IsActive()) << "the figure went back to its pool";
        // Back with its pool: the walkers outlive the scene, the figures must not ride along out of it.
        EXPECT_EQ(f->transform()->parent(), figures->transform());
        EXPECT_EQ(f->gameObject()->scene(), figures->gameObject()->scene());
    }
    // Just under 30 m switches the area on again; together with the check at exactly 30 m this
    // fixes the limit as strictly less than 30.
    cam->transform()->SetPosition(a->Centre() + glm::vec3(0, 0, -29.9f));
    Frames(1);
    EXPECT_TRUE(a->isActive);
}

TEST_F(PedestrianTest, AnAreaThatGoesAwayGivesItsWalkersBack) {
    PedestrianArea* a = Area({0, 0, 0}, {10, 0, 10}, 4, 4);
    a->Activate();
    ASSERT_EQ(walkers->IdleCount(), 46);
    // There is no Deactivate first: the area's own removal has to return the 4 walkers, or the
    // pool would stay at 46 for good.
    engine::Object::DestroyImmediate(a->gameObject());
    EXPECT_EQ(walkers->IdleCount(), 50);
    for (PedestrianPawn* w : walkers->All()) EXPECT_FALSE(w->gameObject()->activeSelf());
}

TEST_F(PedestrianTest, AFigureComesBackCalmFromAWalkerThatRan) {
    PedestrianArea* a = Area({0, 0, 0}, {20, 0, 20}, 0, 0);
    PedestrianPawn* w = Walker(a, {10, 0, 10});
    // The car is 3 m south of the walker and fast enough to be fled from, so a single frame starts
    // the run.
    MakeCar({10, 0.7f, 7}, 8.0f);
    Frames(1);
    // Kept so that the figure can still be checked after the walker has handed it back.
    NpcPawn* figure = w->avatar;
    ASSERT_TRUE(figure->isRun);
    a->Deactivate();
    EXPECT_FALSE(figure->isRun) << "the next walker to borrow it would run while strolling";
    EXPECT_FALSE(figure->isWalk);
    EXPECT_FALSE(w->isAvoiding);
    EXPECT_EQ(w->car, nullptr);
}

TEST_F(PedestrianTest, TheOutlineIsTheRectangleUnlessTheAreaBringsItsOwn) {
    PedestrianArea* plain = Area({5, 1, 5}, {4, 0, 2}, 0, 0);
    ASSERT_NE(plain->polygonVisualizer, nullptr);
    // The points are relative to the area's object. With the corner at (5, 1, 5), the point (4, 0,
    // 2) lies at (9, 1, 7) in the world.
    EXPECT_EQ(plain->polygonVisualizer->points,
              (std::vector<glm::vec3>{{0, 0, 0}, {4, 0, 0}, {4, 0, 2}, {0, 0, 2}}));

    // A triangle: the half of the rectangle below its diagonal.
    GameObject* go = GameObject::Create("Shaped");
    go->transform()->SetPosition({10, 0, 0});
    // The outline is added before the area, so the area finds it when it starts and has no need to
    // make the rectangle.
    go->AddComponent<PolygonVisualizer>()->points = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}};
    auto* shaped = go->AddComponent<PedestrianArea>();
    shaped->areaSize = {4, 0, 4};
    Frames(1);
    ASSERT_EQ(shaped->polygonVisualizer->points.size(), 3u) << "its own points are kept";

    struct Case {
        glm::vec3 p;
        bool plain, shaped;
    };
    // In the world the triangle has its corners at x 10, 14 and 14 and z 0, 0 and 4. (13, 0, 1) is
    // (3, 1) from its origin, where z is less than x, so it is inside; (11, 0, 3) is (1, 3) and
    // falls outside.
    const Case cases[] = {
        {{6, 1, 6}, true, false},          // middle of the plain one
        {{5.01f, 1, 5.01f}, true, false},  // just inside a corner
        {{4.99f, 1, 6}, false, false},     // just outside the west edge
        {{7, 1, 7.01f}, false, false},     // just past the north edge
        {{13, 0, 1}, false, true},         // under the diagonal
        {{11, 0, 3}, false, false},        // above it, still in the rectangle
        {{13, 5, 1}, false, true},         // height does not matter: projected onto the outline
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << "," << c.p.z);
        EXPECT_EQ(plain->IsInsidePolygon(c.p), c.plain);
        EXPECT_EQ(shaped->IsInsidePolygon(c.p), c.shaped);
    }
    shaped->polygonVisualizer->points.resize(2);
    EXPECT_FALSE(shaped->IsInsidePolygon({13, 0, 1})) << "fewer than three points hold nothing";
    // Called on an outline too short to use, this puts the rectangle back. The point (11, 0, 3),
    // outside the triangle before, is now inside.
    shaped->addVisualiser();
    EXPECT_EQ(shaped->polygonVisualizer->points.size(), 4u);
    EXPECT_TRUE(shaped->IsInsidePolygon({11, 0, 3}));
}

TEST_F(PedestrianTest, AStrollingWalkerWalksAtItsSpeedTimesTheFiguresRatio) {
    PedestrianArea* a = Area({0, 0, 0}, {40, 0, 10}, 0, 0);
    PedestrianPawn* w = Walker(a, {1, 0, 5});
    // The two factors give 1.4 * 1.5 = 2.1 m/s, so after one second the walker should be at x =
    // 3.1. The target is 38 m away, so no new one is picked on the way.
    w->avatar->_moveSpeedRatio = 1.5f;
    w->targetPosition = {39, 0, 5};
    Frames(60);  // one second
    const glm::vec3 p = w->transform()->position();
    EXPECT_NEAR(p.x, 1 + 1.4f * 1.5f, 0.05f);
    EXPECT_NEAR(p.z, 5, 1e-4f);
    EXPECT_TRUE(w->avatar->isWalk);
    EXPECT_GT(w->transform()->forward().x, 0.99f) << "it faces where it goes";

    // Near its target it picks another spot of the rectangle.
    w->targetPosition = p + glm::vec3(0.5f, 0, 0);
    // Half a metre counts as arrived, so this frame must draw a new target, which has to lie
    // within x 0 to 40 and z 0 to 10.
    Frames(1);
    EXPECT_GT(glm::distance(w->targetPosition, p), 0.0f);
    EXPECT_TRUE(w->targetPosition.x >= 0 && w->targetPosition.x <= 40 && w->targetPosition.z >= 0 &&
                w->targetPosition.z <= 10);
}

TEST_F(PedestrianTest, OnlyAFastPlayerCarMakesWalkersRun) {
    struct Case {
        float speed;
        const char* tag;
        bool flees;
    };
    // The speed limit lies between 1.0, which does not cause flight, and 1.2, which does. The last
    // case is faster than both, so only its tag can hold the walker back.
    const Case cases[] = {{0.0f, CarController::kPlayerCarBodyTag, false},
                          {1.0f, CarController::kPlayerCarBodyTag, false},
                          {1.2f, CarController::kPlayerCarBodyTag, true},
                          {8.0f, "NpcCar", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.tag);
        PedestrianArea* a = Area({0, 0, 0}, {20, 0, 20}, 0, 0);
        PedestrianPawn* w = Walker(a, {10, 0, 10});
        w->targetPosition = {10, 0, 14};  // far enough that the stroll keeps it
        const glm::vec3 oldTarget = w->targetPosition;
        Car car = MakeCar({10, 0.7f, 7}, c.speed);  // 3 m south
        // Only the tag changes; the body stays on the PlayerCar layer, so the walker's layer mask
        // still matches and the tag must decide.
        car.body->gameObject()->SetTag(c.tag);
        Frames(1);
        EXPECT_EQ(w->isAvoiding, c.flees);
        EXPECT_EQ(w->avatar->isRun, c.flees);
        if (c.flees) {
            EXPECT_EQ(w->car, car.body);
            EXPECT_GT(w->transform()->position().z, 10.0f) << "it steps away from the car";
        } else if (c.tag == std::string(CarController::kPlayerCarBodyTag)) {
            EXPECT_NE(w->targetPosition, oldTarget) << "a slow car only sends it to a safe spot";
        } else {
            EXPECT_EQ(w->targetPosition, oldTarget) << "other cars are not noticed";
        }
        // Car and area are removed at once, so the next case has just its own car near its own
        // walker.
        engine::Object::DestroyImmediate(car.controller->gameObject());
        engine::Object::DestroyImmediate(a->gameObject());
    }
}

TEST_F(PedestrianTest, SafeTargetsLieOnTheWalkersSideOfAnObstacle) {
    PedestrianArea* a = Area({0, 0, 0}, {10, 0, 10}, 0, 0);
    PedestrianPawn* w = Walker(a, {2, 0, 5});
    // The wall fills x 4.9 to 5.1 and z -10 to 20, past both ends of the area, so no straight line
    // from the walker at x = 2 reaches the far half around it.
    Wall({5, 1, 5}, {0.2f, 2, 30});  // splits the area down the middle
    Frames(1);
    // Targets are random, so one good draw proves little; 200 draws make a target behind the wall
    // very likely to show up if it were allowed.
    for (int i = 0; i < 200; ++i) {
        w->SelectSafeTarget();
        ASSERT_LT(w->targetPosition.x, 5.0f);
        EXPECT_EQ(w->targetPosition.y, 0.0f);
    }
    // Shut off from the whole rectangle, it gives up and heads for the area's corner.
    w->transform()->SetPosition({-2, 0, 5});
    // This second wall, at x -1.1 to -0.9, stands between the walker at x = -2 and the rectangle
    // that begins at x = 0, so every spot in it is blocked.
    Wall({-1, 1, 5}, {0.2f, 2, 30});
    Frames(1);
    // A target away from the corner, so that the fallback has to write the corner itself to pass.
    w->targetPosition = {7, 0, 7};
    w->SelectSafeTarget();
    EXPECT_EQ(w->targetPosition, glm::vec3(0, 0, 0));
}

TEST_F(PedestrianTest, AWalkerAtTheOutlineTurnsAlongItOrStaysPut) {
    PedestrianArea* a = Area({0, 0, 0}, {10, 0, 10}, 0, 0);
    // On the south edge with the car inside to the north: straight away is out, along the edge is in.
    PedestrianPawn* w = Walker(a, {5, 0, 0.01f});
    // The flight is set up by hand, state and car both, so that the frame tests how the walker
    // steers and not how it notices the car.
    w->isAvoiding = true;
    Car car = MakeCar({5, 0.7f, 3}, 8.0f);
    w->car = car.body;
    Frames(1);
    glm::vec3 p = w->transform()->position();
    EXPECT_TRUE(a->IsInsidePolygon(p));
    // Straight away from the car is due south, which would leave x at 5. Even at 1.4 m/s a frame
    // covers about 0.023 m, more than the 0.01 m left before the edge.
    EXPECT_NE(p.x, 5.0f) << "it took a turned direction";
    EXPECT_GE(p.z, 0.0f);

    // In the north-east corner with the car towards the middle: every direction is out.
    w->transform()->SetPosition({9.99f, 0, 9.99f});
    // Away from (7, 7) points north-east, out through the corner at (10, 10), which is 0.01 m off
    // along both axes.
    car.controller->transform()->SetPosition({7, 0.7f, 7});
    w->targetPosition = {1, 0, 1};
    Frames(1);
    EXPECT_EQ(w->transform()->position(), glm::vec3(9.99f, 0, 9.99f)) << "it does not move";
    EXPECT_NE(w->targetPosition, glm::vec3(1, 0, 1)) << "it picks a safe target instead";
    // Being blocked does not end the flight: the car is still near, so the walker stays alert
    // while it stands.
    EXPECT_TRUE(w->isAvoiding);
}

TEST_F(PedestrianTest, TheFlightEndsTenMetresFromTheCar) {
    struct Case {
        float distance;
        bool stillRunning;
    };
    // The two distances bracket the 10 m limit closely, one on each side.
    for (const Case& c : {Case{9.9f, true}, Case{10.05f, false}}) {
        SCOPED_TRACE(c.distance);
        PedestrianArea* a = Area({0, 0, 0}, {40, 0, 40}, 0, 0);
        PedestrianPawn* w = Walker(a, {20, 0, 20});
        Car car = MakeCar({20, 0.7f, 17}, 8.0f);
        // The flight must begin first, with the car 3 m away; only then is the car moved out to
        // the distance under test.
        Frames(1);
        ASSERT_TRUE(w->isAvoiding);
        // Read after that first frame, because the walker has already stepped away and the
        // distance has to be measured from where it now stands.
        const glm::vec3 p = w->transform()->position();
        // The root is moved before the body, since moving it carries the body along and would undo
        // a body position set earlier.
        car.controller->transform()->SetPosition({p.x, 0.7f, p.z - c.distance});
        car.body->SetLocalPosition({0, 0, 0});
        // The body's pivot is lifted: put it level with the walker so the distance is the one asked for.
        car.body->SetPosition({p.x, p.y, p.z - c.distance});
        Frames(1);
        EXPECT_EQ(w->isAvoiding, c.stillRunning);
        EXPECT_EQ(w->avatar->isRun, c.stillRunning);
        engine::Object::DestroyImmediate(car.controller->gameObject());
        engine::Object::DestroyImmediate(a->gameObject());
    }
}

TEST_F(PedestrianTest, ShoutsComeOnlyAfterNineSecondsAndAtLeastTenApart) {
    PedestrianArea* a = Area({0, 0, 0}, {30, 0, 30}, 0, 0);
    PedestrianPawn* w = Walker(a, {15, 0, 15});
    // The car starts far outside the area, so nothing is noticed until the loop brings it up.
    Car car = MakeCar({100, 0.7f, 100}, 8.0f);
    // The car comes up behind the walker every second and drives off again, for 40 s.
    for (int second = 0; second < 40; ++second) {
        // Read anew each round, as the walker runs and strolls between visits; the car must turn
        // up 3 m from where it is now.
        const glm::vec3 p = w->transform()->position();
        car.controller->transform()->SetPosition({p.x, 0.7f, p.z - 3});
        Frames(3);
        car.controller->transform()->SetPosition({100, 0.7f, 100});
        // With the 3 frames before, these make 60 frames, or one second a round. They also give
        // the walker time to calm down, so each visit starts a new flight.
        Frames(57);
        ASSERT_FALSE(w->isAvoiding) << "the flight ended once the car was gone";
    }
    // With a chance every second, shouts come at most about 11 s apart, so 40 s leave room for
    // three even at that pace: about 11, 22 and 33 s.
    ASSERT_GE(shouts.size(), 3u);
    EXPECT_GT(shouts.front(), 9.0f);
    EXPECT_LT(shouts.front(), 11.0f) << "the first chance past 9 s is taken";
    for (std::size_t i = 1; i < shouts.size(); ++i) EXPECT_GT(shouts[i] - shouts[i - 1], 10.0f);
    // The walker's own note of its last shout must match the time at which the shout was heard, as
    // the next gap is counted from it.
    EXPECT_EQ(w->lastCursed, shouts.back());
}

TEST_F(PedestrianTest, WalkersStayInsideTheirAreaWhileACarDrivesThrough) {
    // A narrow strip, only 4 m deep, so fleeing walkers soon meet its edges. It is raised to 0.15
    // to show that they keep the area's height.
    PedestrianArea* a = Area({0, 0.15f, 0}, {30, 0, 4}, 6, 6);
    a->Activate();
    ASSERT_EQ(a->activePawns.size(), 6u);
    Car car = MakeCar({-10, 0.7f, 1}, 10.0f);
    int fled = 0;
    for (int i = 0; i < 300; ++i) {  // 10 m/s along the area and back
        // Goes from x = -10 at step 0 to 40 at step 150 and back again; steps 75 and 225 both give
        // 15. The car thus starts and turns 10 m beyond the strip's ends.
        const float x = -10.0f + 50.0f * static_cast<float>(i < 150 ? i : 300 - i) / 150.0f;
        car.controller->transform()->SetPosition({x, 0.7f, 1});
        Frames(1);
        for (PedestrianPawn* w : a->activePawns) {
            const glm::vec3 p = w->transform()->position();
            // Counts walkers in flight per frame, not different walkers. It needs only to end
            // above zero, as otherwise the bounds checks would have tested nothing but strolling.
            fled += w->isAvoiding ? 1 : 0;
            // A millimetre of slack allows for rounding at the edges.
            ASSERT_TRUE(p.x >= -1e-3f && p.x <= 30.001f && p.z >= -1e-3f && p.z <= 4.001f)
                << p.x << "," << p.z << " at step " << i;
            ASSERT_NEAR(p.y, 0.15f, 1e-4f);
        }
    }
    EXPECT_GT(fled, 0) << "the car came close enough to be fled from";
}

}  // namespace

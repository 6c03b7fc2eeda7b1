// Traffic in the real city during a drive: the shipped lanes, lights and computer cars, started the way
// a player starts a drive, with a null renderer and an in-memory store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "content/city/CityLayout.h"
#include "content/city/city_builder.h"
#include "content/control/control_scene.h"
#include "content/game_content.h"
#include "core/GameCore.h"
#include "economy/PlayerCars.h"
#include "navigation/Neshan.h"
#include "platform/math/bounds.h"
#include "platform/nav/nav_system.h"
#include "platform/object/game_object.h"
#include "platform/object/scene.h"
#include "platform/object/scene_manager.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/render/render_settings.h"
#include "platform/store/settings_store.h"
#include "platform/time.h"
#include "platform/window/render_device.h"
#include "support/engine_fixture.h"
#include "traffic/CarSensor.h"
#include "traffic/IntersectionController.h"
#include "traffic/NpcCar.h"
#include "traffic/PathWay_CatmullRom.h"
#include "traffic/RedLightRecord.h"
#include "traffic/TrafficSystem.h"
#include "vehicle/CarConsumablesSettings.h"
#include "vehicle/CarController.h"
#include "vehicle/CarModel.h"

using namespace engine;

namespace {

glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

// Flat distance from a point to a lane piece's centre line, and where on the piece that is.
struct OnPiece {
    float distance = std::numeric_limits<float>::infinity();
    float t = 0.0f;
};
OnPiece Nearest(const PathWay_CatmullRom& path, glm::vec3 p) {
    OnPiece best;
    const float end = static_cast<float>(path.PointCount() - 1);
    for (float t = 0.0f; t <= end + 1e-4f; t += 0.05f) {
        const float d = glm::length(Flat(path.GetWorldPosition(t) - p));
        if (d < best.distance) best = {d, t};
    }
    return best;
}

class TrafficCityTest : public testsupport::EngineTest {
  protected:
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenMemory();
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateNull();
    TrafficSystem* traffic = nullptr;
    CarController* player = nullptr;
    const content::CityLayout* layout = nullptr;

    TrafficCityTest() {
        SettingsStore::SetCurrent(store.get());
        PlayerCars::ReloadFromStore();
    }
    ~TrafficCityTest() override {
        RenderSettings::Reset();
        SettingsStore::SetCurrent(nullptr);
        PlayerCars::ReloadFromStore();
    }
    void SetUp() override {
        engine.AddSystem(&device->system());
        content::RegisterGameContent();
    }
    void TearDown() override { engine.RemoveSystem(&device->system()); }

    void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kFrame))); }

    // From the loader to a running drive with the traffic filled to its target.
    void StartDrive() {
        // The same traffic whichever tests ran before in this process.
        engine::Random::InitState(16);
        SceneManager::LoadScene(content::kLoadingScene);
        bool up = false;
        for (int i = 0; i < 3600 && !up; ++i) {
            Frames(1);
            const Scene* s = SceneManager::GetActiveScene();
            up = s && s->name() == content::kControlScene;
        }
        ASSERT_TRUE(up);
        ASSERT_NE(GameCore::Instance(), nullptr);
        GameCore::Instance()->StartGame();
        for (int i = 0; i < 600 && !GameCore::Instance()->IsGameStarted(); ++i) Frames(1);
        ASSERT_TRUE(GameCore::Instance()->IsGameStarted());
        traffic = TrafficSystem::Instance();
        player = CarController::Instance();
        ASSERT_NE(traffic, nullptr);
        ASSERT_NE(player, nullptr);
        layout = content::CityLayoutOf(GameObject::Find(content::kCityRootName));
        ASSERT_NE(layout, nullptr);
    }
    bool FillTraffic(float seconds) {
        for (float t = 0; t < seconds; t += 0.5f) {
            if (traffic->ActiveCount() >= traffic->TargetCount()) return true;
            Seconds(0.5f);
        }
        return traffic->ActiveCount() >= traffic->TargetCount();
    }
    std::vector<NpcCar*> ActiveCars() const {
        std::vector<NpcCar*> out;
        for (NpcCar* car : traffic->carPool)
            if (car->gameObject()->activeSelf()) out.push_back(car);
        return out;
    }
    bool OnCarriageway(glm::vec3 p, float margin) const {
        if (layout->OnCarriageway({p.x, p.z})) return true;
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 0.785398f;
            if (layout->OnCarriageway({p.x + margin * std::cos(a), p.z + margin * std::sin(a)})) return true;
        }
        return false;
    }
    // Puts the player's car at a place, at rest, facing a direction.
    void PlacePlayer(glm::vec3 p, glm::vec3 facing, glm::vec3 velocity = glm::vec3(0.0f)) {
        Rigidbody* motor = player->GetMotor();
        ASSERT_NE(motor, nullptr);
        motor->transform()->SetPosition({p.x, motor->transform()->position().y, p.z});
        motor->SetVelocity(velocity);
        motor->SetAngularVelocity(glm::vec3(0.0f));
        player->_transform->SetRotation(glm::quatLookAt(-glm::normalize(Flat(facing)), glm::vec3(0, 1, 0)));
    }
    // The signalled intersection nearest the taxi, its cycle restarted: way A green, way B red for
    // way A's whole phase, made long enough for a test's few runs.
    IntersectionController* NearestIntersection() {
        IntersectionController* best = nullptr;
        float bestD = std::numeric_limits<float>::infinity();
        for (IntersectionController* c :
             GameObject::Find(content::kCityRootName)->GetComponentsInChildren<IntersectionController>()) {
            const float d = glm::length(Flat(c->transform()->position() - player->GetPos()));
            if (d < bestD) bestD = d, best = c;
        }
        if (best) {
            best->startWithWayA = true;
            best->durationA = 20.0f;
            best->SetEnabled(false);
            best->SetEnabled(true);
        }
        return best;
    }
    // A simulated car near the player on a straight stretch, with room ahead of it on its piece.
    NpcCar* StraightCar(float room) const {
        for (NpcCar* car : ActiveCars()) {
            if (car->isDead || car->isKinematicMode() || !car->pathWay) continue;
            const float d = glm::length(Flat(car->transform()->position() - player->GetPos()));
            if (d < 15.0f || d > 50.0f) continue;
            const PathWay_CatmullRom& path = *car->pathWay;
            const float end = static_cast<float>(path.PointCount() - 1);
            const OnPiece here = Nearest(path, car->transform()->position());
            const glm::vec3 t0 = glm::normalize(Flat(path.GetTangent(here.t)));
            bool straight =
                glm::length(Flat(path.GetWorldPosition(end) - car->transform()->position())) > room;
            for (float t = here.t; straight && t <= end; t += 0.25f)
                straight = glm::dot(glm::normalize(Flat(path.GetTangent(t))), t0) > 0.999f;
            if (straight && glm::length(car->rb->velocity()) > 2.0f) return car;
        }
        return nullptr;
    }
};

TEST_F(TrafficCityTest, ADriveFillsTheStreetsToTheTiersTargetWithEveryCarOnItsLanePiece) {
    StartDrive();
    ASSERT_GT(traffic->TargetCount(), 0);
    ASSERT_TRUE(FillTraffic(20.0f)) << traffic->ActiveCount() << " of " << traffic->TargetCount();
    Seconds(3.0f);
    EXPECT_EQ(traffic->ActiveCount(), traffic->TargetCount());
    for (NpcCar* car : ActiveCars()) {
        SCOPED_TRACE(car->gameObject()->name());
        ASSERT_NE(car->pathWay, nullptr);
        EXPECT_TRUE(car->initialized);
        EXPECT_NE(std::find(traffic->allPaths.begin(), traffic->allPaths.end(), car->pathWay),
                  traffic->allPaths.end());
        const OnPiece on = Nearest(*car->pathWay, car->transform()->position());
        // Through a tight turn the kerb-side lane runs wide of the piece, as over the corner's kerb.
        const float slack = car->pathWay->turn == PathWay_CatmullRom::Turn::Straight ? 1.0f : 2.5f;
        EXPECT_LE(on.distance, car->pathWay->GetWidthAt(on.t) * 0.5f + slack)
            << "turn " << static_cast<int>(car->pathWay->turn) << ", kinematic " << car->isKinematicMode();
    }
}

TEST_F(TrafficCityTest, AComputerCarStopsBehindAStoppedCarInItsLaneAndDrivesOnWhenItLeaves) {
    StartDrive();
    ASSERT_TRUE(FillTraffic(20.0f));
    NpcCar* car = nullptr;
    for (int i = 0; i < 20 && !car; ++i) {
        car = StraightCar(25.0f);
        if (!car) Seconds(0.5f);
    }
    ASSERT_NE(car, nullptr) << "no simulated car on a straight stretch near the taxi";
    SCOPED_TRACE(car->gameObject()->name());

    // Stopped cars across the whole piece a little ahead, so a lane change cannot get round them.
    const PathWay_CatmullRom& path = *car->pathWay;
    const glm::vec3 start = car->transform()->position();
    // Across the piece itself, square to it: the car may be mid-swerve and not facing down the lane.
    const glm::vec3 ahead = glm::normalize(Flat(path.GetTangent(Nearest(path, start).t)));
    const glm::vec3 at = path.GetWorldPosition(Nearest(path, start + ahead * 14.0f).t);
    GameObject* obstacle = GameObject::Create("StoppedCar");
    obstacle->SetTag(CarSensor::kNpcCarTag);
    obstacle->SetLayer(Layers::NpcCar);
    obstacle->transform()->SetPosition({at.x, 0.8f, at.z});
    obstacle->transform()->SetRotation(glm::quatLookAt(-ahead, glm::vec3(0, 1, 0)));
    obstacle->AddComponent<BoxCollider>()->SetSize({path.GetWidthAt(0.0f) + 1.0f, 1.6f, 4.0f});
    Rigidbody* body = obstacle->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);

    Seconds(5.0f);
    const glm::vec3 held = car->transform()->position();
    EXPECT_LT(glm::length(car->rb->velocity()), 0.5f);
    EXPECT_GT(glm::dot(at - held, ahead), 2.0f) << "it stopped short of the stopped car";
    EXPECT_TRUE(car->Sensor->IsBlock());
    EXPECT_FALSE(car->Sensor->IsCrossroad);
    EXPECT_FALSE(car->isDead);

    // Once it is gone the car is free and drives on; a car length further on it may already meet the
    // next queue or a red light, so what counts is that it got going.
    Object::Destroy(obstacle);
    bool freed = false;
    float went = 0.0f, fastest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        Seconds(0.1f);
        freed = freed || !car->Sensor->IsBlock();
        went = std::max(went, glm::dot(car->transform()->position() - held, ahead));
        fastest = std::max(fastest, glm::length(car->rb->velocity()));
    }
    EXPECT_TRUE(freed);
    EXPECT_GT(fastest, 2.0f);
    EXPECT_GT(went, 1.0f) << "it drove on";
}

// Way B's signal stays red through way A's green: the taxi driven through it from the front is recorded
// once for the phase; from behind, or once the way has green, nothing.
TEST_F(TrafficCityTest, RunningARedSignalFromTheFrontIsRecordedOncePerPhase) {
    StartDrive();
    IntersectionController* crossing = NearestIntersection();
    ASSERT_NE(crossing, nullptr);
    const double start = Time::time();
    Frames(1);
    CrosswalkSignal* signal = crossing->wayB.front();
    ASSERT_TRUE(signal->isBlocked);
    const glm::vec3 at = signal->transform()->position();
    const glm::vec3 facing =
        glm::normalize(Flat(signal->transform()->forward()));  // towards the traffic it holds
    const int before = RedLightRecord::Count();

    // Through the signal, from `from` metres on its facing side to as far on the other, at 10 m/s.
    const auto driveThrough = [&](float from) {
        const glm::vec3 dir = from > 0 ? -facing : facing;
        PlacePlayer(at + facing * from, dir);
        Seconds(1.5f);  // the camera settles behind the car
        for (float s = 0; s <= 2.0f * std::abs(from); s += 10.0f * kFrame) {
            PlacePlayer(at + facing * from + dir * s, dir, dir * 10.0f);
            Frames(1);
        }
    };
    driveThrough(12.0f);
    EXPECT_EQ(RedLightRecord::Count(), before + 1);
    driveThrough(12.0f);
    EXPECT_EQ(RedLightRecord::Count(), before + 1) << "one ticket per red phase";
    driveThrough(-12.0f);
    EXPECT_EQ(RedLightRecord::Count(), before + 1) << "from behind";

    // Green for way B: nothing.
    Seconds(static_cast<float>(start + crossing->durationA + 0.5 - Time::time()));
    ASSERT_FALSE(signal->isBlocked);
    driveThrough(12.0f);
    EXPECT_EQ(RedLightRecord::Count(), before + 1) << "on green";
}

// Way B of the nearest signalled intersection is red: a car put on the lane leading to its barrier stops
// before it, and drives through once the way turns green.
TEST_F(TrafficCityTest, ACarStopsBeforeARedBarrierAndGoesAtGreen) {
    StartDrive();
    IntersectionController* crossing = NearestIntersection();
    ASSERT_NE(crossing, nullptr);
    const double start = Time::time();
    Frames(1);
    CrosswalkSignal* signal = crossing->wayB.front();
    ASSERT_TRUE(signal->isBlocked);
    const Bounds barrier = signal->Block->GetComponent<BoxCollider>()->bounds();
    const glm::vec3 dir = -glm::normalize(Flat(signal->transform()->forward()));  // the held traffic's way
    const auto past = [&](glm::vec3 p) { return glm::dot(Flat(p - barrier.center), dir); };

    // The piece that ends at the barrier, and a spot some way back on it.
    PathWay_CatmullRom* piece = nullptr;
    float t = 0.0f;
    for (PathWay_CatmullRom* path : traffic->allPaths) {
        const float end = static_cast<float>(path->PointCount() - 1);
        const glm::vec3 last = path->GetWorldPosition(end);
        if (std::abs(past(last)) > 8.0f || glm::dot(glm::normalize(Flat(path->GetTangent(end))), dir) < 0.95f)
            continue;
        const glm::vec3 across = last - barrier.center - dir * past(last);
        if (glm::length(Flat(across)) > glm::dot(barrier.extents, glm::abs(glm::vec3(dir.z, 0, -dir.x))))
            continue;
        for (float s = end; s >= 0.0f; s -= 0.05f)
            if (past(path->GetWorldPosition(s)) < -20.0f) {
                piece = path, t = s;
                break;
            }
        if (piece) break;
    }
    ASSERT_NE(piece, nullptr) << "no lane piece leads to the barrier";
    NpcCar* car = nullptr;
    for (NpcCar* c : traffic->carPool)
        if (!c->gameObject()->activeSelf()) car = c;
    ASSERT_NE(car, nullptr);
    const glm::vec3 spot = piece->GetWorldPosition(t);
    car->transform()->SetPosition({spot.x, car->transform()->position().y, spot.z});
    car->pathWay = piece;
    car->lanePosition = LanePosition::Center;
    car->Active();
    traffic->pathCarCounts[piece] += 1;
    SCOPED_TRACE(car->gameObject()->name());

    Seconds(8.0f);
    ASSERT_TRUE(car->gameObject()->activeSelf());
    EXPECT_FALSE(car->isDead);
    EXPECT_LT(glm::length(car->rb->velocity()), 0.5f);
    EXPECT_LT(past(car->transform()->position()), 0.0f) << "it stopped before the barrier";
    EXPECT_GT(past(car->transform()->position()), -18.0f) << "it drove up to it";
    EXPECT_TRUE(car->Sensor->IsBlock());

    Seconds(static_cast<float>(start + crossing->durationA - Time::time()) + 6.0f);
    ASSERT_FALSE(signal->isBlocked);
    EXPECT_GT(past(car->transform()->position()), 3.0f) << "it went on at green";
}

TEST_F(TrafficCityTest, RammingAComputerCarKnocksItOutAndCostsTheTaxiBodyCondition) {
    StartDrive();
    ASSERT_TRUE(FillTraffic(20.0f));
    // Traffic may have bumped the waiting taxi: a crash within the cooldown of another counts for less.
    const float wait = player->lastCrashTime + player->crashCooldown - static_cast<float>(Time::time());
    if (wait > 0.0f) Seconds(wait + 0.1f);
    NpcCar* car = nullptr;
    for (int i = 0; i < 20 && !car; ++i) {
        car = StraightCar(10.0f);
        if (!car) Seconds(0.5f);
    }
    ASSERT_NE(car, nullptr);
    ASSERT_NE(player->_carModel, nullptr);
    ASSERT_NE(player->_carModel->GetSettings(), nullptr);
    const float body = player->_carModel->GetSettings()->body;
    const glm::vec3 ahead = glm::normalize(Flat(car->transform()->forward()));
    const glm::vec3 side = glm::vec3(ahead.z, 0.0f, -ahead.x);
    // From the side, into its door.
    const glm::vec3 hit = car->transform()->position() + ahead * 3.0f;
    PlacePlayer(hit + side * 7.0f, -side, -side * 15.0f);
    bool dead = false;
    glm::vec3 where{0.0f};
    for (int i = 0; i < 90 && !dead; ++i) {
        // Foot down, straight at it.
        const glm::vec3 to = Flat(car->transform()->position() - player->GetPos());
        if (glm::dot(to, to) > 1e-4f) player->GetMotor()->SetVelocity(glm::normalize(to) * 15.0f);
        Frames(1);
        dead = car->isDead;
        where = car->transform()->position();
    }
    ASSERT_TRUE(dead) << "the taxi never hit it";
    EXPECT_LT(player->_carModel->GetSettings()->body, body);
    EXPECT_FALSE(car->Sensor->_isActive);
    Seconds(1.0f);
    EXPECT_TRUE(car->isDead);
    EXPECT_GT(glm::length(Flat(car->transform()->position() - where)), 0.5f) << "knocked away";
}

// A few minutes of traffic round the waiting taxi: no car leaves the streets, sinks or flies, and none
// stands still for long with nothing in front of it.
TEST_F(TrafficCityTest, OverAFewMinutesNoCarLeavesTheStreetsOrStallsWithoutACause) {
    StartDrive();
    ASSERT_TRUE(FillTraffic(20.0f));
    struct Watch {
        std::string life;  // the car's name changes with each activation
        glm::vec3 at{0.0f};
        float still = 0.0f;
    };
    std::map<const NpcCar*, Watch> watch;
    int offStreet = 0, stalled = 0;
    constexpr float kSample = 1.0f;
    for (float t = 0; t < 150.0f; t += kSample) {
        Frames(static_cast<int>(std::lround(kSample / (2.0f * kFrame))), 2.0f * kFrame);
        for (NpcCar* car : ActiveCars()) {
            if (car->isDead) continue;  // a knocked car lies where the knock left it
            const glm::vec3 p = car->transform()->position();
            const std::string name = car->gameObject()->name();
            // The kerb-side lane of a tight turn runs a little over the corner's kerb: a wider margin there.
            const float margin = car->pathWay->turn == PathWay_CatmullRom::Turn::Straight ? 1.5f : 3.0f;
            if (!OnCarriageway(p, margin) || p.y < -0.5f || p.y > 3.0f) {
                const OnPiece on = Nearest(*car->pathWay, p);
                if (++offStreet <= 5)
                    ADD_FAILURE() << name << " at " << p.x << ", " << p.y << ", " << p.z << ", "
                                  << on.distance << " m off " << car->pathWay->gameObject()->name();
            }
            Watch& w = watch[car];
            if (w.life != name) w = {name, p, 0.0f};
            if (glm::length(p - w.at) < 0.5f && !car->Sensor->IsBlock())
                w.still += kSample;
            else
                w.still = 0.0f;
            w.at = p;
            if (w.still > 60.0f) {
                if (++stalled <= 5) ADD_FAILURE() << name << " stalled at " << p.x << ", " << p.z;
                w.still = 0.0f;
            }
        }
    }
    EXPECT_EQ(offStreet, 0);
    EXPECT_EQ(stalled, 0);
    EXPECT_GE(traffic->ActiveCount(), traffic->TargetCount() - 1);
}

}  // namespace
namespace {
// The lane pieces a scene's loading steps build join the lane registry only when the scene wakes: the
// route search must be built from them then, or every route length in a drive goes unanswered.
TEST_F(TrafficCityTest, TheRouteSearchKnowsEveryLanePieceAndAnswersARouteLengthInADrive) {
    StartDrive();
    engine::NavSystem* nav = engine::NavSystem::Current(false);
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->graph().EdgeCount(), static_cast<int>(PathWay_CatmullRom::All().size()));
    EXPECT_GT(nav->graph().EdgeCount(), 800);
    ASSERT_NE(Neshan::Instance(), nullptr);
    const glm::vec3 from = player->GetPos(), to{92.0f, 0.15f, 337.2f};
    float length = -1.0f;
    Neshan::Instance()->GetLength(from, to, [&](float l) { length = l; });
    Frames(3);
    EXPECT_GT(length, glm::distance(Flat(from), Flat(to)));
}
}  // namespace

#include <cmath>

#include "cam_fixture.h"
#include "cameras/CamSys.h"
#include "economy/DataBase_Car.h"
#include "platform/math/math.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "support/expect_vec.h"
#include "vehicle/CarController.h"

namespace camtest {
namespace {

using engine::GameObject;

constexpr float kStep = 0.02f;
constexpr glm::vec3 kCarStart{10.0f, 0.0f, 20.0f};

// A car facing +x (top speed 20, 30 with nitro) with its body box, and a follow camera that snaps to
// its target each step so positions can be checked exactly.
class FollowTest : public DriveTest {
  protected:
    DataBase_Car data;
    CarController* car = nullptr;
    engine::BoxCollider* body = nullptr;
    CamSys* sys = nullptr;
    CamUnit* unit = nullptr;

    void SetUp() override {
        StartDrive();
        data.accSpeed = 20;
        GameObject* carGo = GameObject::Create("Car");
        carGo->transform()->SetPosition(kCarStart);
        carGo->transform()->SetEulerAngles({0, 90, 0});
        car = carGo->AddComponent<CarController>();
        car->_carData = &data;
        car->nitroMultiplier = 1.5f;
        GameObject* bodyGo = GameObject::Create("Body", carGo->transform());
        bodyGo->transform()->SetLocalPosition({0, 0, 0});
        bodyGo->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
        bodyGo->SetLayer(engine::Layers::PlayerCar);
        bodyGo->SetTag(CarController::kPlayerCarBodyTag);
        body = bodyGo->AddComponent<engine::BoxCollider>();
        body->SetSize({2, 1.5f, 4});
        body->SetCenter({0, 0.75f, 0});

        GameObject* camGo = GameObject::Create("FollowCam");
        camGo->SetActive(false);
        camGo->transform()->SetPosition({0, 5, 0});
        auto* cam = camGo->AddComponent<engine::Camera>();
        unit = camGo->AddComponent<CamUnit>();
        unit->ItsDefualt = true;
        sys = camGo->AddComponent<CamSys>();
        sys->_cam = camGo->transform();
        sys->_car = carGo->transform();
        sys->_camera = cam;
        sys->unit = unit;
        sys->carCollider = body;
        sys->_distance = 6;
        sys->_offset = glm::vec3(0.0f);
        sys->_offsetLook = {0, 1.2f, 0};
        sys->_followSpeed = 1000;  // clamps to 1: the camera lands on its target every step
        sys->_minSize = 55;
        sys->_maxSize = 68;
        sys->MinZ = 1.5f;
        sys->obstacleLayers = engine::Physics::kAllLayers & ~(1u << engine::Layers::PlayerCar);
        camGo->SetActive(true);
    }

    void Steps(int n) { Frames(n, kStep); }
    glm::vec3 CamPos() const { return sys->_cam->position(); }
    glm::vec3 CarPos() const { return car->transform()->position(); }
};

using testsupport::ExpectVec;
constexpr float kNear = 1e-3f;

TEST_F(FollowTest, AStandingCarIsViewedFromStraightBehindLookingOverTheRoof) {
    Steps(3);
    ExpectVec(CamPos(), kCarStart - glm::vec3(1, 0, 0) * 6.0f, kNear);
    // The turn of each step is taken from where the camera stood before it moved.
    const glm::vec3 look = kCarStart + glm::vec3(0, 1.2f, 0);
    ExpectVec(sys->_cam->forward(), glm::normalize(look - CamPos()), kNear);
    EXPECT_EQ(CamDirector::Current(), unit);
}

TEST_F(FollowTest, AMovingCarIsTrailedAlongItsPathNotItsNose) {
    // The car slides sideways (+z) while it faces +x: the camera follows the path it came along.
    for (int i = 0; i < 12; ++i) {
        car->transform()->SetPosition(CarPos() + glm::vec3(0, 0, 0.5f));
        Steps(1);
    }
    ExpectVec(CamPos(), CarPos() - glm::vec3(0, 0, 1) * 6.0f, kNear);
}

TEST_F(FollowTest, AWallPullsTheCameraInButNoCloserThanMinZ) {
    struct Case {
        float wallAt;  // distance of the wall's face behind the car; 0 for no wall
        float expected;
    };
    body->SetSize({2, 1.5f, 2});  // short enough that the MinZ spot is outside the box
    for (const Case c : {Case{3.0f, 2.9f}, Case{0.8f, 1.5f}, Case{0.0f, 6.0f}}) {
        SCOPED_TRACE(c.wallAt);
        GameObject* wall = nullptr;
        if (c.wallAt > 0) {
            wall = GameObject::Create("Wall");
            wall->transform()->SetPosition(kCarStart - glm::vec3(c.wallAt + 0.5f, 0, 0));
            wall->AddComponent<engine::BoxCollider>()->SetSize({1, 10, 10});
        }
        Steps(2);
        ExpectVec(CamPos(), kCarStart - glm::vec3(c.expected, 0, 0), kNear);
        if (wall) engine::Object::DestroyImmediate(wall);
    }
}

// A shop awning along the pavement, the camera's spot under it: the awning is an overhang, a wall
// behind the car is still a wall.
TEST_F(FollowTest, AnOverhangNeitherPullsTheCameraInNorIsDrawnInItsWayButAWallStillPullsIn) {
    constexpr int kOverhangs = 20;
    sys->seeThroughLayers = 1u << kOverhangs;  // obstacleLayers still lists every layer but the car's
    sys->_offset = {0, 2.7f, 0};
    auto overhang = [](const char* name, glm::vec3 centre) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(kOverhangs);
        go->transform()->SetPosition(centre);
        // A collider on the layer too: it must not pull the camera in either.
        go->AddComponent<engine::BoxCollider>()->SetSize({8, 0.7f, 1.4f});
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetMesh(engine::CreateBoxMesh({8, 0.7f, 1.4f}));
        return r;
    };
    engine::MeshRenderer* awning = overhang("Awning", kCarStart + glm::vec3(-4, 2.65f, 0.3f));
    engine::MeshRenderer* aside = overhang("Next shop", kCarStart + glm::vec3(-4, 2.65f, 8));
    const glm::vec3 behind = kCarStart - glm::vec3(6, 0, 0) + glm::vec3(0, 2.7f, 0);
    Steps(2);
    ExpectVec(CamPos(), behind, kNear);
    EXPECT_FALSE(awning->enabled()) << "the awning the camera sits in is left out";
    EXPECT_TRUE(aside->enabled()) << "one beside the view stays";
    ASSERT_EQ(sys->hiddenOverhangs().size(), 1u);

    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition(kCarStart - glm::vec3(3.5f, 0, 0));
    wall->AddComponent<engine::BoxCollider>()->SetSize({1, 10, 10});
    Steps(2);
    const float reach =
        3.0f * glm::length(glm::vec3(6, 2.7f, 0)) / 6.0f - 0.1f;  // the wall's face is 3 m back
    EXPECT_NEAR(glm::distance(CamPos(), kCarStart), reach, 1e-3f) << "pulled in to just short of the wall";
    engine::Object::DestroyImmediate(wall);

    // Another camera on screen sees the city whole.
    Steps(2);
    CameraGuard::IsCinematicActive = true;
    Steps(1);
    EXPECT_TRUE(awning->enabled());
    CameraGuard::IsCinematicActive = false;
    Steps(1);
    EXPECT_FALSE(awning->enabled());

    // Driven clear of it, the awning comes back a moment later, not at once.
    car->transform()->SetPosition(kCarStart + glm::vec3(30, 0, 0));
    Steps(2);
    EXPECT_FALSE(awning->enabled());
    Steps(15);
    EXPECT_TRUE(awning->enabled());
    EXPECT_TRUE(sys->hiddenOverhangs().empty());
}

TEST_F(FollowTest, NeitherTriggerZonesNorTheCarsOwnPartsBlockTheView) {
    GameObject* zone = GameObject::Create("Zone");
    zone->transform()->SetPosition(kCarStart - glm::vec3(3.5f, 0, 0));
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->SetSize({1, 10, 10});
    box->SetIsTrigger(true);
    // A body left on Default, riding above the root: the climbing ray meets it from below.
    body->gameObject()->SetLayer(engine::Layers::Default);
    body->SetCenter({0, 0.95f, 0});
    sys->_offset = {0, 2.7f, 0};
    Steps(2);
    ExpectVec(CamPos(), kCarStart - glm::vec3(6, 0, 0) + glm::vec3(0, 2.7f, 0), kNear);
}

TEST_F(FollowTest, ATargetInsideTheCarBoxIsLiftedThreeMetresAboveIt) {
    body->SetSize({2, 1.5f, 14});  // a long body that reaches past the 6 m spot
    Steps(2);
    const float top = body->bounds().max().y;
    ExpectVec(CamPos(), kCarStart - glm::vec3(6, 0, 0) + glm::vec3(0, top + 3.0f, 0), kNear);
}

TEST_F(FollowTest, FieldOfViewWidensWithSpeedUpToTheTopSpeedWithNitro) {
    struct Case {
        float speed, fov;
    };
    for (const Case c : {Case{0, 55}, Case{15, 61.5f}, Case{30, 68}, Case{45, 68}}) {
        car->currentSpeed = c.speed;
        Steps(1);
        EXPECT_NEAR(sys->_camera->fieldOfView, c.fov, 1e-4f) << c.speed;
    }
}

TEST_F(FollowTest, ACrashShakesForAShareOfHalfASecondFadingToNothing) {
    struct Case {
        float speed, duration;
    };
    Steps(2);
    const glm::vec3 rest = CamPos();
    for (const Case c : {Case{30, 0.5f}, Case{7.5f, 0.125f}, Case{60, 0.5f}}) {
        SCOPED_TRACE(c.speed);
        sys->TriggerShake(c.speed);
        EXPECT_NEAR(sys->shakeTimer(), c.duration, 1e-5f);
        float maxOffset = 0;
        const int steps = static_cast<int>(std::lround(c.duration / kStep));
        for (int k = 1; k <= steps; ++k) {
            Steps(1);
            const float left = std::max(0.0f, c.duration - static_cast<float>(k) * kStep);
            const float offset = glm::length(CamPos() - rest);
            EXPECT_LE(offset, sys->_shakeMagnitude * left / sys->_shakeDuration + 1e-4f) << "step " << k;
            maxOffset = std::max(maxOffset, offset);
        }
        EXPECT_GT(maxOffset, 0.0f);
        Steps(1);
        EXPECT_EQ(sys->shakeTimer(), 0.0f);
        ExpectVec(CamPos(), rest, 1e-4f);
    }
}

TEST_F(FollowTest, TheCameraStandsStillWhileAGuardIsSet) {
    Steps(2);
    for (bool* guard : {&CameraGuard::IsCinematicActive, &CameraGuard::IsLocationCamActive}) {
        const glm::vec3 before = CamPos();
        *guard = true;
        car->transform()->SetPosition(CarPos() + glm::vec3(5, 0, 0));
        Steps(3);
        ExpectVec(CamPos(), before, kNear);
        *guard = false;
        Steps(1);
        EXPECT_GT(glm::distance(CamPos(), before), 1.0f);
    }
}

// Without a drive the rig must keep still and leave the screen alone.
class FollowBeforeDriveTest : public DriveTest {};

TEST_F(FollowBeforeDriveTest, TheRefreshTakesTheScreenSixTenthsOfASecondAfterStart) {
    StartDrive();
    GameObject* go = GameObject::Create("Cam");
    go->AddComponent<engine::Camera>()->SetEnabled(false);
    auto* unit = go->AddComponent<CamUnit>();
    auto* sys = go->AddComponent<CamSys>();
    sys->unit = unit;
    Frames(30);  // 0.5 s
    EXPECT_EQ(CamDirector::Current(), nullptr);
    Frames(8);
    EXPECT_EQ(CamDirector::Current(), unit);
    EXPECT_TRUE(CamOn(unit));
}

TEST_F(FollowBeforeDriveTest, ARigBuiltWithTheMenuTakesTheScreenFromTheMenuCameraWhenTheDriveStarts) {
    auto* menu = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    GameObject* carGo = GameObject::Create("Car");
    GameObject* go = GameObject::Create("Cam");
    go->SetActive(false);
    go->AddComponent<engine::Camera>()->SetEnabled(false);
    auto* unit = go->AddComponent<CamUnit>();
    unit->ItsDefualt = true;
    auto* sys = go->AddComponent<CamSys>();
    sys->unit = unit;
    sys->_cam = go->transform();
    sys->_car = carGo->transform();
    sys->menuCamera = menu;
    go->SetActive(true);
    const glm::vec3 before = go->transform()->position();
    Frames(60);  // the menu runs past the refresh
    EXPECT_EQ(CamDirector::Current(), nullptr);
    EXPECT_TRUE(menu->enabled());
    EXPECT_EQ(go->transform()->position(), before) << "no following in the menu";

    StartDrive();
    EXPECT_EQ(CamDirector::Current(), unit);
    EXPECT_TRUE(CamOn(unit));
    EXPECT_FALSE(menu->enabled());
}

}  // namespace
}  // namespace camtest

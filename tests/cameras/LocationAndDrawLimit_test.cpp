/*
 * Sends a physics body through a trigger zone that lends its camera to the player's car, and ties
 * a camera's far clip plane to the fog end. Both fixtures start a drive through DriveTest, because
 * the follow camera and the limit count from then on. The zone tests step time in 0.02 s frames
 * and read the outcome from the zone and from the static CamDirector and CameraGuard. The draw
 * limit tests write the static fog distance and put the render settings back afterwards.
 */
#include "cam_fixture.h"
#include "cameras/CamDrawLimit.h"
#include "cameras/LocationTriggerCamera.h"
#include "core/QualityManager.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_settings.h"
#include "vehicle/CarController.h"

namespace camtest {
namespace {

using engine::GameObject;

class LocationCameraTest : public DriveTest {
  protected:
    CamUnit* follow = nullptr;
    CamUnit* spot = nullptr;
    LocationTriggerCamera* zone = nullptr;

    void SetUp() override {
        StartDrive();
        follow = Unit("Follow", {}, true);
        spot = Unit("SpotCam", {0, 8, 0});
        GameObject* z = GameObject::Create("Zone");
        z->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 4});
        zone = z->AddComponent<LocationTriggerCamera>();
        zone->unit = spot;
        // The new zone gets one frame to wake before a test looks at its collider or its camera.
        Frames(1);
    }

    // A body that crosses the zone along z in about a second.
    void Drive(const char* tag) {
        GameObject* go = GameObject::Create("Mover");
        go->SetTag(tag);
        go->transform()->SetPosition({0, 0, -4});
        go->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        // The zone spans z from -2 to 2 and the body reaches 0.5 either way, so at 6 units a
        // second it touches after 1.5 units (0.25 s) and is clear after 6.5 units (about 1.08 s).
        rb->SetVelocity({0, 0, 6});
    }
};

TEST_F(LocationCameraTest, TheCarInsideTheZoneGetsTheZonesCameraAndLeavingGivesTheFollowCameraBack) {
    EXPECT_TRUE(zone->GetComponent<engine::BoxCollider>()->isTrigger());
    EXPECT_FALSE(CamOn(spot)) << "the zone's camera waits switched off";
    ASSERT_EQ(CamDirector::Current(), follow);

    Drive(CarController::kPlayerCarBodyTag);
    bool sawInside = false;
    // Stops at the first frame inside, so the checks below run while the car is still crossing;
    // 120 frames are 2.4 s, well beyond the 0.25 s needed.
    for (int i = 0; i < 120 && !sawInside; ++i) {
        Frames(1, 0.02f);
        sawInside = zone->carInside;
    }
    ASSERT_TRUE(sawInside);
    EXPECT_TRUE(CameraGuard::IsLocationCamActive);
    EXPECT_EQ(CamDirector::Current(), spot);
    EXPECT_TRUE(CamOn(spot));
    EXPECT_FALSE(CamOn(follow));

    Frames(100, 0.02f);
    EXPECT_FALSE(zone->carInside);
    EXPECT_FALSE(CameraGuard::IsLocationCamActive);
    EXPECT_EQ(CamDirector::Current(), follow);
    EXPECT_TRUE(CamOn(follow));
    EXPECT_FALSE(CamOn(spot));
}

TEST_F(LocationCameraTest, AZoneThatGoesWithTheCarInsideReleasesTheGuard) {
    Drive(CarController::kPlayerCarBodyTag);
    for (int i = 0; i < 120 && !zone->carInside; ++i) Frames(1, 0.02f);
    ASSERT_TRUE(CameraGuard::IsLocationCamActive);
    engine::Object::Destroy(zone->gameObject());
    // The body is still inside, so the guard has to be released by the zone's own going and not by
    // an exit.
    Frames(1, 0.02f);
    EXPECT_FALSE(CameraGuard::IsLocationCamActive);
}

TEST_F(LocationCameraTest, OtherBodiesPassingThroughChangeNothing) {
    Drive("NpcCar");
    Frames(150, 0.02f);
    EXPECT_FALSE(zone->carInside);
    EXPECT_FALSE(CameraGuard::IsLocationCamActive);
    EXPECT_EQ(CamDirector::Current(), follow);
    EXPECT_EQ(CamDirector::cameraHistory().size(), 0u);
}

class DrawLimitTest : public DriveTest {
  protected:
    ~DrawLimitTest() override { engine::RenderSettings::Reset(); }
};

TEST_F(DrawLimitTest, FarClipFollowsTheFogEndAtTheDriveStartAndOnEveryQualityChange) {
    auto* quality = GameObject::Create("Quality")->AddComponent<QualityManager>();
    GameObject* camGo = GameObject::Create("Cam");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->farClipPlane = 1000;
    camGo->AddComponent<CamDrawLimit>();
    Frames(2);
    engine::RenderSettings::fogEndDistance = 240;
    EXPECT_EQ(cam->farClipPlane, 1000.0f) << "the menu is not limited";

    StartDrive();
    EXPECT_EQ(cam->farClipPlane, 240.0f);

    QualityProfile low;
    low.EndFog = 150;
    engine::RenderSettings::fogEndDistance = 150;
    // No frame runs between the raise and the check, so the new limit must be applied within the
    // event itself. Profile and render settings both say 150, so they agree whichever one is read.
    quality->OnChange.Raise(low);
    EXPECT_EQ(cam->farClipPlane, 150.0f);
}

TEST_F(DrawLimitTest, ACameraAddedDuringTheDriveIsLimitedAtOnce) {
    StartDrive();
    engine::RenderSettings::fogEndDistance = 210;
    GameObject* camGo = GameObject::Create("Cam");
    auto* cam = camGo->AddComponent<engine::Camera>();
    // The drive has already begun, so no start is left to wait for: the component has to notice
    // the running drive itself.
    camGo->AddComponent<CamDrawLimit>();
    Frames(1);
    EXPECT_EQ(cam->farClipPlane, 210.0f);
}

}  // namespace
}  // namespace camtest

// The menu camera's glides between viewpoints and the turntables under them.
#include <gtest/gtest.h>

#include "cameras/CamRotator.h"
#include "cameras/MenuCam.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"
#include "support/expect_vec.h"
#include "support/log_lines.h"

using Menu::Cam;
using Menu::CamRotator;
using Menu::MenuState;

namespace {

// Puts a Cam and its camera on one object. Tests fill in the views and step the glide by hand
// through Advance, so the times are exact and don't depend on frame length.
class MenuCamTest : public testsupport::EngineTest {
  protected:
    engine::Camera* camera = nullptr;
    Cam* cam = nullptr;

    MenuCamTest() {
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        camera = go->AddComponent<engine::Camera>();
        // The field of view that first glides blend from, as in 40 to 80 passing 60 at half share.
        camera->fieldOfView = 40.0f;
        cam = go->AddComponent<Cam>();
        cam->cam = camera;
        Frames(1);  // the camera starts where it stands: at the origin
    }

    engine::Transform* Point(const char* name, glm::vec3 at, float yaw, engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->transform()->SetPosition(at);
        go->transform()->SetRotation(engine::AngleAxis(yaw, {0, 1, 0}));
        return go->transform();
    }
    Cam::CameraView View(MenuState s, engine::Transform* t, float fov = 60.0f) {
        Cam::CameraView v;
        v.state = s;
        v.viewTransform = t;
        v.fov = fov;
        // With a duration of one second, the seconds given to Advance are also the fraction of the
        // glide: Advance(0.5f) is halfway in time.
        v.transitionDuration = 1.0f;
        return v;
    }
    glm::vec3 Pos() const { return camera->transform()->position(); }
};

TEST_F(MenuCamTest, GlideFollowsSmoothstepInPositionRotationAndFieldOfView) {
    cam->views = {View(MenuState::Main, Point("A", {100, 0, 0}, 90.0f), 80.0f)};
    cam->SetView(MenuState::Main);
    const glm::quat target = engine::AngleAxis(90.0f, {0, 1, 0});
    // t, share of the way: smoothstep(0.25) = 0.15625, smoothstep(0.5) = 0.5.
    const struct {
        float t, share;
    } cases[] = {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1.0f, 1.0f}};
    float at = 0.0f;
    for (const auto& c : cases) {
        // Advance takes a step and not a point in time, so the difference from the last case is
        // passed, 0.25 each round. At t = 0.25 the camera should be at x = 15.625 with a field of
        // view of 46.25.
        cam->Advance(c.t - at);
        at = c.t;
        EXPECT_NEAR(Pos().x, 100.0f * c.share, 1e-3f) << "t = " << c.t;
        EXPECT_NEAR(camera->fieldOfView, 40.0f + 40.0f * c.share, 1e-3f) << "t = " << c.t;
        const glm::quat expected = engine::Slerp(glm::quat(1, 0, 0, 0), target, c.share);
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(camera->transform()->rotation(), expected)), 1.0f, 1e-5f)
            << "t = " << c.t;
    }
    EXPECT_FALSE(cam->isLerping);
}

TEST_F(MenuCamTest, ASecondViewMidGlideStartsFromThePoseInTheAir) {
    cam->views = {View(MenuState::Main, Point("A", {100, 0, 0}, 0.0f), 80.0f),
                  View(MenuState::CarSelect, Point("B", {0, 0, 100}, 0.0f), 40.0f)};
    cam->SetView(MenuState::Main);
    cam->Advance(0.5f);
    const glm::vec3 mid = Pos();
    ASSERT_NEAR(mid.x, 50.0f, 1e-3f);
    // The second view is chosen at x = 50 and field of view 60. These must become the new start
    // values; starting from view A or from the origin would make the camera jump.
    cam->SetView(MenuState::CarSelect);
    testsupport::ExpectVec(cam->startPos, mid, 1e-4f);
    EXPECT_NEAR(cam->startFOV, 60.0f, 1e-3f);
    cam->Advance(0.5f);
    // Half share again, now from (50, 0, 0) to (0, 0, 100), with the field of view going from 60
    // to 40 and so standing at 50.
    testsupport::ExpectVec(Pos(), glm::vec3(25.0f, 0.0f, 50.0f), 1e-3f);
    EXPECT_NEAR(camera->fieldOfView, 50.0f, 1e-3f);
}

TEST_F(MenuCamTest, UnmappedStateAndBadIndexWarnAndLeaveTheCamera) {
    cam->views = {View(MenuState::Main, Point("A", {100, 0, 0}, 0.0f))};
    engine::LogCapture log;
    cam->SetView(MenuState::Store_Musics);
    // The list holds one view, so 1 is just past its end and -1 lies before it; both must be
    // refused before the list is read, and neither may start a glide.
    cam->SetView(1);
    cam->SetView(-1);
    EXPECT_EQ(testsupport::CountLines(log, "Menu_Cam: No view mapped for state Store_Musics"), 1u);
    EXPECT_EQ(testsupport::CountLines(log, "Menu_Cam: Invalid view index."), 2u);
    EXPECT_FALSE(cam->isLerping);
    cam->SetView(0);  // by index, the first view
    EXPECT_TRUE(cam->isLerping);
    EXPECT_EQ(cam->currentTarget->gameObject()->name(), "A");
}

TEST_F(MenuCamTest, AFollowedViewpointOnATurntableCarriesTheCameraAndIsResetOnArrival) {
    engine::GameObject* table = engine::GameObject::Create("Turntable");
    auto* rotator = table->AddComponent<CamRotator>();
    // Being a child of the table, the eye rides a circle of radius 10 around it when the table
    // turns.
    engine::Transform* eye = Point("Eye", {0, 2, -10}, 0.0f, table->transform());
    Frames(1);
    Cam::CameraView v = View(MenuState::CarSelect, eye);
    v.keepFollowingTarget = true;
    v.Rotator = rotator;
    cam->views = {v};
    // Spun before the view is chosen: choosing it puts the turntable back first.
    rotator->Step(true, true, false, 0.0f, 1000.0f, 0.02f);
    // The drag leaves both a turn and a speed behind. Without them the checks after SetView would
    // pass even if nothing had been reset.
    rotator->Step(false, true, false, 500.0f, 1000.0f, 0.02f);
    ASSERT_GT(std::abs(rotator->velocity), 0.0f);
    cam->SetView(MenuState::CarSelect);
    EXPECT_EQ(rotator->velocity, 0.0f);
    // The end position is the eye's place on the unturned table, so the reset has to come before
    // the viewpoint is read.
    testsupport::ExpectVec(cam->endPos, glm::vec3(0, 2, -10), 1e-4f);
    cam->Advance(1.0f);
    // A quarter turn of the table: the camera rides round to the side.
    table->transform()->SetRotation(engine::AngleAxis(90.0f, {0, 1, 0}));
    // The one-second glide is already over, so it is keepFollowingTarget that moves the camera in
    // this short step.
    cam->Advance(0.02f);
    testsupport::ExpectVec(Pos(), eye->position(), 1e-4f);
    // A quarter turn about y carries the eye from z = -10 to 10 units along x. The absolute value
    // leaves the side open, since the line above already compares the exact place.
    EXPECT_NEAR(std::abs(Pos().x), 10.0f, 1e-3f);
}

class CamRotatorTest : public testsupport::EngineTest {
  protected:
    CamRotator* rotator = nullptr;
    CamRotatorTest() {
        rotator = engine::GameObject::Create("Turntable")->AddComponent<CamRotator>();
        Frames(1);
    }
    // Takes the heading from the forward vector: 0 degrees along +z, positive towards +x, within
    // -180 to 180. The turns in these tests stay small enough not to wrap.
    float Yaw() const {
        const glm::vec3 f = rotator->transform()->forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST_F(CamRotatorTest, DragTurnsByScreenShareThenCoastsToRest) {
    constexpr float dt = 0.02f;
    // The arguments are pressed, held, released, pointer x, screen width and time step. The press
    // only marks x = 100 as the point the drag is measured from.
    rotator->Step(true, true, false, 100.0f, 1000.0f, dt);
    // 250 px of a 1000 px screen at speed 0.2: 0.2 x 0.25 x 100 = 5 degrees.
    rotator->Step(false, true, false, 350.0f, 1000.0f, dt);
    EXPECT_NEAR(Yaw(), 5.0f, 1e-3f);
    // The speed is the last turn over its time: 5 degrees in 0.02 s is 250 degrees a second.
    EXPECT_NEAR(rotator->velocity, 5.0f / dt, 1e-2f);
    // Released: it keeps turning, each frame by less, and comes to rest.
    rotator->Step(false, false, true, 350.0f, 1000.0f, dt);
    // The release frame already coasts, so what lies beyond the dragged 5 degrees is the first
    // coasting step, and later ones are measured against it.
    float last = Yaw(), lastStep = last - 5.0f;
    EXPECT_GT(lastStep, 0.0f);
    int frames = 0;
    // The frame cap ends the loop if the speed does not decay, so the test fails instead of
    // hanging.
    while (std::abs(rotator->velocity) > 0.01f && frames < 2000) {
        rotator->Step(false, false, false, 350.0f, 1000.0f, dt);
        const float step = Yaw() - last;
        EXPECT_LE(step, lastStep + 1e-4f);
        lastStep = step;
        last = Yaw();
        ++frames;
    }
    EXPECT_LT(frames, 2000) << "the inertia never decays";
    const float rest = Yaw();
    rotator->Step(false, false, false, 350.0f, 1000.0f, dt);
    EXPECT_NEAR(Yaw(), rest, 1e-4f) << "at rest it stays";
    rotator->ResetRotation();
    EXPECT_NEAR(Yaw(), 0.0f, 1e-4f);
}

TEST_F(CamRotatorTest, HoldingStillStopsTheSpinAndANewPressKillsTheCoast) {
    constexpr float dt = 0.02f;
    rotator->Step(true, true, false, 0.0f, 1000.0f, dt);
    rotator->Step(false, true, false, 300.0f, 1000.0f, dt);
    rotator->Step(false, true, false, 300.0f, 1000.0f, dt);  // finger still: no speed left
    EXPECT_EQ(rotator->velocity, 0.0f);
    // From 300 back to 0 on a 1000 px screen is 0.2 x -0.3 x 100 = -6 degrees, so the coast after
    // release has a negative speed.
    rotator->Step(false, true, false, 0.0f, 1000.0f, dt);  // back the other way
    rotator->Step(false, false, true, 0.0f, 1000.0f, dt);
    ASSERT_LT(rotator->velocity, 0.0f);
    rotator->Step(true, true, false, 0.0f, 1000.0f, dt);  // caught by the finger
    EXPECT_EQ(rotator->velocity, 0.0f);
    const float held = Yaw();
    rotator->Step(false, true, false, 0.0f, 1000.0f, dt);
    EXPECT_NEAR(Yaw(), held, 1e-4f);
}

}  // namespace

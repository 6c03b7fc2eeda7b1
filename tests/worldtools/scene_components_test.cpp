/*
 * Runs scene helper components frame by frame and compares the transforms, materials, hit lists
 * and line renderers they leave behind with numbers worked out by hand. Each test builds its
 * objects, sets public fields, advances the engine with Frames and then reads the result; the
 * expected values count 60 frames to a second. Components whose fields matter at activation are
 * added to an inactive object, configured and only then switched on. The border scrollers also
 * share a static table keyed by material, which has to be empty again once they are destroyed.
 */
#include <cmath>

#include "cameras/cam_fixture.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "worldtools/Billboard.h"
#include "worldtools/Billboard_LookOnly.h"
#include "worldtools/CityBoarderBlock.h"
#include "worldtools/CustomProjector.h"
#include "worldtools/EdgeLineCaster.h"
#include "worldtools/FanDebugLines.h"
#include "worldtools/PararelEffect.h"
#include "worldtools/RadarLineSweep.h"
#include "worldtools/TriplanarDecalProjector.h"
#include "worldtools/WaterMove.h"

namespace worldtoolstest {
namespace {

using engine::GameObject;

// A drive with a current camera at the origin, 1 m up.
class SceneComponentsTest : public camtest::DriveTest {
  protected:
    CamUnit* cam = nullptr;
    // The camera is checked only after a frame has run. A failed ASSERT in SetUp keeps the test
    // body from running, so tests can use cam without a null check.
    void SetUp() override {
        StartDrive();
        cam = Unit("Cam", {0, 1, 0}, true);
        Frames(1);
        ASSERT_EQ(CamDirector::Current(), cam);
    }

    // A walker facing along +-x with a billboard figure on it (and a sprite child under the figure).
    struct Walker {
        engine::Transform* owner;
        Billboard* board;
        engine::Transform* sprite;
    };
    // Builds owner, figure and sprite as a three-level chain. The figure stays inactive until
    // UseChild is set, so the billboard is never activated with the wrong mirroring mode.
    Walker MakeWalker(glm::vec3 at, bool useChild) {
        GameObject* owner = GameObject::Create("Walker");
        owner->transform()->SetPosition(at);
        owner->transform()->SetEulerAngles({0, 270, 0});  // walking to -x
        GameObject* figure = GameObject::Create("Figure", owner->transform());
        figure->SetActive(false);
        figure->transform()->SetLocalPosition({0, 0, 0});
        GameObject* sprite = GameObject::Create("Sprite", figure->transform());
        // Unequal scales let a test see that mirroring changes only the sign of x: 0.8 has to
        // become -0.8 while y stays 1.6.
        sprite->transform()->SetLocalScale({0.8f, 1.6f, 1.0f});
        auto* board = figure->AddComponent<Billboard>();
        board->UseChild = useChild;
        figure->SetActive(true);
        return {owner->transform(), board, sprite->transform()};
    }
    // Returns the signed x scale of whichever transform carries the mirror, not a plain plus or
    // minus one: 0.8 in size for the sprite, 1 for the owner.
    static float Sign(const Walker& w, bool useChild) {
        return useChild ? w.sprite->localScale().x : w.owner->localScale().x;
    }
};

TEST_F(SceneComponentsTest, AWalkerTurningRoundFlipsItsMirrorOnceOnTheNextTenthFrame) {
    for (bool useChild : {false, true}) {
        SCOPED_TRACE(useChild);
        Walker w = MakeWalker({0, 0, 5}, useChild);
        // Gives the billboard time to turn and settle its mirror before the starting value is
        // sampled.
        Frames(25);
        const float before = Sign(w, useChild);
        EXPECT_FLOAT_EQ(std::abs(before), useChild ? 0.8f : 1.0f);
        // The figure faces the camera.
        EXPECT_NEAR(glm::dot(w.board->transform()->forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-4f);

        w.owner->SetEulerAngles({0, 90, 0});  // now walking to +x
        // Must be read before another frame runs, because the counter moves on with the frames. A
        // counter 4 short of the period means the flip is due on the 4th frame from here.
        const int waitFrames = Billboard::kFramesPerUpdate - w.board->frameConter;
        int flips = 0, flippedAfter = -1;
        float last = before;
        // The loop goes on after the expected flip, so a mirror that toggled at each update
        // instead of following the walking direction would push flips above 1.
        for (int i = 1; i <= 35; ++i) {
            Frames(1);
            if (Sign(w, useChild) != last) {
                ++flips;
                if (flippedAfter < 0) flippedAfter = i;
                last = Sign(w, useChild);
            }
        }
        EXPECT_EQ(flips, 1);
        EXPECT_EQ(flippedAfter, waitFrames);
        EXPECT_FLOAT_EQ(last, -before);
        if (useChild) {
            EXPECT_FLOAT_EQ(w.sprite->localScale().y, 1.6f);
            EXPECT_FLOAT_EQ(w.owner->localScale().x, 1.0f) << "the owner is left alone";
        }
        // Destroyed at once so that the second pass starts without the first walker in the scene.
        engine::Object::DestroyImmediate(w.owner->gameObject());
    }
}

TEST_F(SceneComponentsTest, AFigureFartherThanTenMetresKeepsItsPoseAndMirror) {
    Walker w = MakeWalker({0, 0, 5}, false);
    auto* look = GameObject::Create("Sign")->AddComponent<Billboard_LookOnly>();
    look->transform()->SetPosition({3, 0, 3});
    // Both objects are still within range here: the figure is about 5.1 m from the camera and the
    // sign about 4.4 m. The poses saved next are therefore ones they took up while active.
    Frames(12);
    // The figure turns with its owner like any child; what must not change is its own yaw.
    const glm::quat pose = w.board->transform()->localRotation();
    const glm::quat signPose = look->transform()->rotation();
    const float sign = w.owner->localScale().x;

    // Puts the camera about 30 m from the figure and 33 m from the sign. The owner is turned as
    // well, so a figure that still updated would show it by flipping its mirror.
    cam->transform()->SetPosition({-30, 1, 0});
    w.owner->SetEulerAngles({0, 90, 0});
    Frames(40);
    EXPECT_LT(engine::Angle(w.board->transform()->localRotation(), pose), 1e-3f);
    EXPECT_LT(engine::Angle(look->transform()->rotation(), signPose), 1e-3f);
    EXPECT_EQ(w.owner->localScale().x, sign);

    cam->transform()->SetPosition({3, 1, 8});  // close again: the sign turns every frame
    Frames(1);
    // The camera is now 5 m from the sign along +z and 1 m up, and again only the level direction
    // counts.
    EXPECT_NEAR(glm::dot(look->transform()->forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f);
}

class BorderTest : public testsupport::EngineTest {
  protected:
    // Material and speed are assigned while the object is inactive, since claiming the material
    // and complaining about a missing one both happen on activation, before this returns.
    CityBoarderBlock* Block(const std::string& name, std::shared_ptr<engine::Material> m, glm::vec2 speed) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        auto* b = go->AddComponent<CityBoarderBlock>();
        b->targetMaterial = std::move(m);
        b->scrollSpeed = speed;
        go->SetActive(true);
        return b;
    }
};

TEST_F(BorderTest, OneScrollerPerMaterialAtTheFirstOnesSpeed) {
    auto band = engine::Material::Create("Unlit", "Band");
    CityBoarderBlock* first = Block("A", band, {0.5f, 0});
    CityBoarderBlock* second = Block("B", band, {2.0f, 0});
    EXPECT_TRUE(first->enabled());
    EXPECT_FALSE(second->enabled());
    // The first block's speed gives 0.5 * 0.5 s = 0.25. After 2.5 s the plain product is 1.25, and
    // the whole turn is dropped.
    Frames(30);  // 0.5 s
    EXPECT_NEAR(band->GetTextureOffset("_MainTex").x, 0.25f, 1e-4f);
    Frames(120);  // 2.5 s in all: wrapped round to 0.25 again
    EXPECT_NEAR(band->GetTextureOffset("_MainTex").x, 0.25f, 1e-3f);

    // Disabling the owner removes its entry from the table. That is what lets the second block
    // stay enabled this time and take the material over, where it was switched off before.
    first->SetEnabled(false);
    EXPECT_EQ(CityBoarderBlock::activeUpdaters().count(band.get()), 0u);
    second->SetEnabled(true);
    EXPECT_TRUE(second->enabled());
    EXPECT_EQ(CityBoarderBlock::activeUpdaters().at(band.get()), second);
    engine::Object::DestroyImmediate(first->gameObject());
    engine::Object::DestroyImmediate(second->gameObject());
    // The table is static and holds raw pointers, so an entry left here would outlive its
    // component and reach into later tests.
    EXPECT_TRUE(CityBoarderBlock::activeUpdaters().empty());
}

TEST_F(BorderTest, WithoutAMaterialItSaysSoAndSwitchesOff) {
    // Has to exist before Block is called, because the message is written during activation.
    engine::LogCapture log;
    CityBoarderBlock* b = Block("Strip", nullptr, {1, 0});
    EXPECT_TRUE(log.Contains("Strip: No material assigned to CityBoarderBlock."));
    EXPECT_FALSE(b->enabled());
    // No expectation follows: the frames only have to pass without a material to scroll.
    Frames(2);
}

TEST_F(BorderTest, WaterDriftsOnlyItsOwnCopyAndDecalsKeepTheBlocksOtherValues) {
    auto shared = engine::Material::Create("Unlit", "Water");
    GameObject* pond = GameObject::Create("Pond");
    auto* surface = pond->AddComponent<engine::MeshRenderer>();
    surface->SetSharedMaterial(shared);
    auto* water = pond->AddComponent<WaterMove>();
    water->_mesh = surface;
    water->_move = {0.2f, -0.1f};
    // One second, so the drift equals _move itself. It is read from the renderer's own material,
    // while the shared one must stay at zero.
    Frames(60);
    const glm::vec2 drift = surface->material()->mainTextureOffset();
    EXPECT_NEAR(drift.x, 0.2f, 1e-3f);
    EXPECT_NEAR(drift.y, -0.1f, 1e-3f);
    EXPECT_EQ(shared->mainTextureOffset(), glm::vec2(0.0f)) << "other ponds keep still";

    GameObject* decalGo = GameObject::Create("Decal");
    decalGo->SetActive(false);
    decalGo->transform()->SetPosition({3, 0, 4});
    decalGo->transform()->SetLocalScale({2, 1, 0.5f});
    auto* box = decalGo->AddComponent<engine::MeshRenderer>();
    decalGo->AddComponent<TriplanarDecalProjector>();
    engine::MaterialPropertyBlock tint;
    tint.SetColor("_Color", {1, 0, 0, 1});
    // The tint is in the block before the projector first runs, so the projector has to add its
    // values to the existing block; starting from an empty one would lose _Color.
    box->SetPropertyBlock(tint);
    decalGo->SetActive(true);
    Frames(1);
    engine::MaterialPropertyBlock out;
    box->GetPropertyBlock(out);
    EXPECT_EQ(out.GetColor("_Color"), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(out.GetVector("_Size"), glm::vec4(2, 1, 0.5f, 0));
    EXPECT_EQ(out.GetVector("_DecalPos"), glm::vec4(3, 0, 4, 0));
    // The matrix leads from world space into the decal's own space, so the decal's position must
    // land on the origin.
    const glm::vec4 local = out.GetMatrix("_DecalMatrix") * glm::vec4(3, 0, 4, 1);
    EXPECT_NEAR(glm::length(glm::vec3(local)), 0.0f, 1e-4f);
}

TEST_F(BorderTest, ProjectorFollowsItsCameraAndParallaxSlidesByTheCamerasLastX) {
    auto slide = engine::Material::Create("Unlit", "Slide");
    GameObject* lamp = GameObject::Create("Projector lamp");
    lamp->transform()->SetPosition({0, 10, 0});
    lamp->transform()->SetEulerAngles({90, 0, 0});  // looking straight down
    auto* lens = lamp->AddComponent<engine::Camera>();
    lens->SetEnabled(false);  // it stands for the projector and draws nothing
    auto* projector = lamp->AddComponent<CustomProjector>();
    projector->projectorMaterial = slide;
    Frames(1);
    EXPECT_EQ(slide->GetMatrix(CustomProjector::ProjectorVP_ID), glm::mat4(1.0f)) << "no camera, no matrix";

    projector->projectorCamera = lens;
    Frames(1);
    // The point under the lamp lands in the middle of the projected picture.
    const glm::vec4 clip = slide->GetMatrix(CustomProjector::ProjectorVP_ID) * glm::vec4(0, 0, 0, 1);
    // Dividing by w gives picture coordinates from -1 to 1, with 0, 0 in the middle.
    EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-4f);
    // With last frame's matrix the point at x 4 would land off centre, so this catches a matrix
    // computed only once.
    lamp->transform()->SetPosition({4, 10, 0});
    Frames(1);
    const glm::vec4 moved = slide->GetMatrix(CustomProjector::ProjectorVP_ID) * glm::vec4(4, 0, 0, 1);
    EXPECT_NEAR(moved.x / moved.w, 0.0f, 1e-4f) << "the matrix is renewed every frame";

    GameObject* eye = GameObject::Create("Eye");
    eye->transform()->SetPosition({2, 0, 0});
    GameObject* layer = GameObject::Create("Hills");
    layer->transform()->SetEulerAngles({0, 90, 0});  // its own x runs along world -z
    auto* parallax = layer->AddComponent<PararelEffect>();
    parallax->_cam = eye->transform();
    parallax->_ratio = 0.5f;
    Frames(60);  // 1 s at camera x 2: 2 * 0.5 * 1 s along its own x
    EXPECT_NEAR(layer->transform()->position().z, -1.0f, 1e-3f);
    EXPECT_NEAR(layer->transform()->position().x, 0.0f, 1e-4f);
    eye->transform()->SetPosition({-4, 0, 0});
    Frames(1);  // this frame still uses last frame's x
    EXPECT_NEAR(layer->transform()->position().z, -1.0f - 2.0f * 0.5f / 60.0f, 1e-4f);
    // Now the new x of -4 counts: -4 * 0.5 / 60 along local x, which is +0.0333 in world z. From
    // -1.0167 the layer moves to -0.9833.
    Frames(1);
    EXPECT_NEAR(layer->transform()->position().z, -1.0f - 1.0f / 60.0f + 4.0f * 0.5f / 60.0f, 1e-4f);
}

class RayToolsTest : public testsupport::EngineTest {
  protected:
    // The collider is centred on the given position, so the near face lies half the depth closer:
    // z 5 with depth 1 puts it at 4.5.
    GameObject* Wall(glm::vec3 at, glm::vec3 size) {
        GameObject* w = GameObject::Create("Wall");
        w->transform()->SetPosition(at);
        w->AddComponent<engine::BoxCollider>()->SetSize(size);
        return w;
    }
    // Counts only enabled renderers, each adding 1 as a bool, so lines that exist but are switched
    // off do not count.
    static int LinesUnder(const engine::Component* c) {
        int n = 0;
        for (auto* l : c->gameObject()->GetComponentsInChildren<engine::LineRenderer>()) n += l->enabled();
        return n;
    }
};

TEST_F(RayToolsTest, RadarHitsExpireAfterTheirLifetime) {
    GameObject* wall = Wall({0, 0, 5}, {4, 4, 1});
    auto* radar = GameObject::Create("Radar")->AddComponent<RadarLineSweep>();
    radar->rotationSpeed = 0;  // keep looking at the wall
    radar->detectionLayers = engine::Physics::kAllLayers;
    Frames(10);
    // One hit is recorded per frame while the ray meets the wall.
    ASSERT_EQ(radar->hitPoints.size(), 10u);
    EXPECT_NEAR(radar->hitPoints.back().point.z, 4.5f, 1e-3f);

    // Without the wall no new hits arrive, so the list can only shrink. 12 frames beyond the next
    // check the last hit is 182 / 60 = 3.03 s old and must be gone.
    engine::Object::DestroyImmediate(wall);
    Frames(170);  // the last hit is now 2.83 s old
    EXPECT_FALSE(radar->hitPoints.empty());
    Frames(12);
    EXPECT_TRUE(radar->hitPoints.empty());
}

TEST_F(RayToolsTest, RadarSweepsRoundAndWraps) {
    auto* radar = GameObject::Create("Radar")->AddComponent<RadarLineSweep>();
    // 90 * 4.5 = 405 degrees, which wraps to 45. The sweep then points equally along x and z,
    // 0.7071 each.
    Frames(270);  // 4.5 s at 90 degrees a second
    EXPECT_NEAR(radar->currentAngle, 45.0f, 0.01f);
    const glm::vec3 d = radar->SweepDirection();
    EXPECT_NEAR(d.x, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(d.z, std::sqrt(0.5f), 1e-3f);
    EXPECT_EQ(LinesUnder(radar), 0) << "no drawing unless asked";
    radar->debugDraw = true;
    Frames(1);
    EXPECT_EQ(LinesUnder(radar), 1);
}

TEST_F(RayToolsTest, EdgeFanRaysStopAtWallsWithinTheirAngleRange) {
    // A wall 6 m ahead covering only the right of the fan.
    Wall({10, 0, 6.5f}, {20, 4, 1});
    auto* fan = GameObject::Create("Fan")->AddComponent<EdgeLineCaster>();
    fan->numberOfLines = 40;
    fan->detectionLayers = engine::Physics::kAllLayers;
    const auto& rays = fan->Cast();
    ASSERT_EQ(rays.size(), 40u);
    int hits = 0;
    for (const auto& r : rays) {
        const glm::vec3 d = glm::normalize(r.end - r.origin);
        const float yaw = engine::SignedAngle({0, 0, 1}, d, engine::kUp);
        EXPECT_GE(yaw, -45.001f);
        EXPECT_LE(yaw, 45.001f);
        // A ray at 45 degrees reaches the wall's face at x 6, z 6 after 8.5 m, well within the 20
        // m range, so rays to the right hit and the others run their full length.
        if (r.hit) {
            ++hits;
            EXPECT_NEAR(r.end.z, 6.0f, 1e-3f);
            EXPECT_GT(r.end.x, 0.0f);
        } else {
            EXPECT_NEAR(glm::length(r.end - r.origin), 20.0f, 1e-3f);
            EXPECT_LE(d.x, 1e-3f);
        }
    }
    // Both kinds of ray must occur, or one branch above would have checked nothing.
    EXPECT_GT(hits, 0);
    EXPECT_LT(hits, 40);

    Frames(2);
    EXPECT_EQ(LinesUnder(fan), 0);
    fan->debugDraw = true;
    Frames(1);
    // Each ray draws one line and each hit one more: 40 rays with 18 hits would give 58. Hits are
    // recounted from the current rays rather than taken from the earlier cast.
    EXPECT_EQ(
        LinesUnder(fan), static_cast<int>(fan->rays().size()) + [&] {
            int n = 0;
            for (const auto& r : fan->rays()) n += r.hit;
            return n;
        }());
    fan->debugDraw = false;
    Frames(1);
    EXPECT_EQ(LinesUnder(fan), 0);
}

TEST_F(RayToolsTest, DebugFanLinesStayWithinTheirAnglesAndLengths) {
    auto* fan = GameObject::Create("Fan")->AddComponent<FanDebugLines>();
    fan->transform()->SetEulerAngles({0, 90, 0});
    fan->numberOfLines = 30;
    for (const auto& l : fan->Generate()) {
        const float length = glm::length(l.end - l.start);
        EXPECT_GE(length, 2.0f - 1e-4f);
        EXPECT_LE(length, 10.0f + 1e-4f);
        // The fan is turned 90 degrees, so its middle is +x and yaw is measured from there.
        const float yaw = engine::SignedAngle({1, 0, 0}, l.end - l.start, engine::kUp);
        EXPECT_GE(yaw, -45.001f);
        EXPECT_LE(yaw, 45.001f);
    }
    fan->debugDraw = true;
    Frames(1);
    // One renderer per line, with no extra ones for hits.
    EXPECT_EQ(LinesUnder(fan), 30);
}

}  // namespace
}  // namespace worldtoolstest

// The follow camera rig as the Control scene gets it: off in the garage, on screen once the drive runs.
#include <gtest/gtest.h>

#include "cameras/CamDirector.h"
#include "cameras/CamSys.h"
#include "cameras/CamUnit.h"
#include "content/control/follow_camera.h"
#include "core/GameCore.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/store/settings_store.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;

class FollowCameraRigTest : public testsupport::EngineTest {
  protected:
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenMemory();
    FollowCameraRigTest() {
        engine::SettingsStore::SetCurrent(store.get());
        CamDirector::Reset();
    }
    ~FollowCameraRigTest() override {
        CamDirector::Reset();
        engine::RenderSettings::Reset();
        engine::SettingsStore::SetCurrent(nullptr);
    }
};

TEST_F(FollowCameraRigTest, WaitsInTheGarageThenTakesTheScreenFromTheMenuCameraAndTrailsTheCar) {
    auto* menu = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    auto* core = GameObject::Create("GameCore")->AddComponent<GameCore>();
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({40, 0, -12});
    GameObject* bodyGo = GameObject::Create("Body", car->transform());
    bodyGo->SetLayer(engine::Layers::PlayerCar);
    auto* body = bodyGo->AddComponent<engine::BoxCollider>();
    body->SetSize({1.8f, 1.4f, 4.2f});
    engine::RenderSettings::fogEndDistance = 260;

    CamSys* sys = content::control::BuildFollowCamera(car->transform(), body);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(sys->gameObject()->name(), "FollowCamera");
    ASSERT_NE(sys->_camera, nullptr);
    EXPECT_FALSE(sys->_camera->enabled());
    EXPECT_TRUE(sys->unit->ItsDefualt);
    EXPECT_EQ(sys->menuCamera, menu);
    EXPECT_FALSE((sys->obstacleLayers >> engine::Layers::PlayerCar) & 1u)
        << "the car never blocks its own view";
    EXPECT_TRUE((sys->obstacleLayers >> engine::Layers::Default) & 1u);
    EXPECT_LT(sys->_minSize, sys->_maxSize);

    Frames(60);
    EXPECT_FALSE(sys->_camera->enabled());
    EXPECT_TRUE(menu->enabled());
    EXPECT_EQ(engine::Camera::main(), menu);

    core->StartGame();
    Frames(8);
    ASSERT_TRUE(core->IsGameStarted());
    EXPECT_EQ(CamDirector::Current(), sys->unit);
    EXPECT_TRUE(sys->_camera->enabled());
    EXPECT_FALSE(menu->enabled());
    EXPECT_EQ(engine::Camera::allCameras().size(), 1u) << "only the follow camera draws";
    EXPECT_EQ(sys->_camera->farClipPlane, 260.0f);

    Frames(120, 0.02f);
    const glm::vec3 rel = sys->_cam->position() - car->transform()->position();
    EXPECT_NEAR(-rel.z, sys->_distance, 0.05f) << "behind the car (it faces +z)";
    EXPECT_NEAR(rel.y, sys->_offset.y, 0.05f);
    EXPECT_GT(glm::dot(sys->_cam->forward(), glm::vec3(0, 0, 1)), 0.9f) << "looking ahead over the car";
}

}  // namespace

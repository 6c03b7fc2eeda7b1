#pragma once
// A drive with a viewer camera, and the pieces of an intersection: signals with their barriers, lights
// and a stand-in for the player's car body.
#include <memory>

#include "cameras/cam_fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/object/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "traffic/CrosswalkSignal.h"
#include "traffic/RedLightRecord.h"
#include "traffic/TrafficLight.h"
#include "vehicle/CarController.h"

namespace lightstest {

inline std::shared_ptr<const engine::AnimatorController> BoolController(const char* param) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddParameter(param, engine::AnimatorParameterType::Bool);
    c->AddState("Idle", nullptr);
    return c;
}

class LightsTest : public camtest::DriveTest {
  protected:
    CamUnit* viewer = nullptr;

    void SetUp() override {
        RedLightRecord::Reset();
        StartDrive();
        viewer = Unit("Viewer", {0, 1, -100}, true);
        CamDirector::ActivateCamera(viewer);
        ASSERT_EQ(CamDirector::Current(), viewer);
    }
    void TearDown() override { RedLightRecord::Reset(); }

    // A 7 x 0.04 x 0.5 stop line (in its own frame) at `at`, facing -z unless told (towards traffic coming
    // up from the south), with a
    // trigger fitted 2 m high; its barrier is made from the trigger.
    CrosswalkSignal* Signal(glm::vec3 at = {0, 0, 0}, glm::vec3 facing = {0, 0, -1}) {
        engine::GameObject* go = engine::GameObject::Create("Signal");
        go->SetActive(false);
        go->transform()->SetPosition(at);
        go->transform()->SetForward(facing);
        go->AddComponent<engine::MeshRenderer>()->SetMesh(engine::CreateBoxMesh({7.0f, 0.04f, 0.5f}));
        go->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        auto* s = go->AddComponent<CrosswalkSignal>();
        s->size = {1.0f, 8.0f, 2.0f};
        go->SetActive(true);
        return s;
    }
    TrafficLight* Light() {
        engine::GameObject* go = engine::GameObject::Create("Light");
        go->AddComponent<engine::Animator>(BoolController(TrafficLight::kStopParam));
        return go->AddComponent<TrafficLight>();
    }
    // A kinematic box tagged as the player's car body.
    engine::GameObject* Car(glm::vec3 at) {
        engine::GameObject* go = engine::GameObject::Create("Car");
        go->SetTag(CarController::kPlayerCarBodyTag);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize({1.6f, 1.2f, 4.0f});
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        return go;
    }
    void Look(glm::vec3 from) { viewer->transform()->SetPosition(from); }
    void Steps(int n) { Frames(n, 0.02f); }
};

}  // namespace lightstest

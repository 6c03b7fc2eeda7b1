/*
 * Builds a car that tests can drive in fixed time steps, without loading real models. SetUp
 * registers the car and smoke templates, then creates the ground, the services and the car rig,
 * and runs one frame. StartDrive raises the game's start event and steps until the car has its
 * model, so it must come before anything that reads that model, such as Wear. Layer collision
 * settings and templates are global, and the destructor resets them for the next test.
 */
#pragma once
// A drive on a flat slab: the store and shipped catalogue, a small stand-in car template wired the
// way the car code expects, the player car rig, a follow camera, time easing and the nitro page.
#include <gtest/gtest.h>

#include <functional>

#include "cameras/CamSys.h"
#include "core/GameCore.h"
#include "core/TimeService.h"
#include "economy/EconomyTestSupport.h"
#include "economy/PlayerCars.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "stations/UI_NitroPage.h"
#include "support/engine_fixture.h"
#include "vehicle/CarController.h"
#include "vehicle/CarModel.h"
#include "vehicle/CarModel_Part.h"
#include "vehicle/Fuel.h"
#include "vehicle/WheelGroundFollower.h"

namespace cartest {

using engine::GameObject;
using engine::Transform;

// Shared by the template's parts and by SetUp, which turns off collisions between this layer and
// the player car. Change it in one place only, or the parts would push against the motor's box.
inline constexpr int kPartLayer = 20;

// Template space faces -z: the hood sits at the front (z < 0), the trunk at the back; a bumper and a
// mirror without a renderer complete the part list.
inline GameObject* TinyCarModel(const char* name) {
    GameObject* root = GameObject::Create(name);
    auto* model = root->AddComponent<CarModel>();
    // Goes with the -z layout below, where the hood and the front wheels have negative z.
    model->Rotate180 = true;
    GameObject* body = GameObject::Create("Body", root->transform());
    body->AddComponent<engine::BoxCollider>()->SetSize({1.5f, 1.0f, 4.0f});
    GameObject* visual = GameObject::Create("BodyVisual", body->transform());
    visual->AddComponent<engine::MeshRenderer>();
    model->Body = body->transform();
    model->bodyVisual = visual->transform();
    struct P {
        const char* name;
        glm::vec3 pos;
        bool renderer;
    };
    for (const P& p : {P{"Hood", {0, 0.9f, -1.8f}, true}, P{"Trunk", {0, 0.9f, 1.8f}, true},
                       P{"Mirror_L", {-0.9f, 1.0f, -0.6f}, false}}) {
        GameObject* part = GameObject::Create(p.name, visual->transform());
        part->transform()->SetLocalPosition(p.pos);
        part->SetLayer(kPartLayer);
        if (p.renderer) part->AddComponent<engine::MeshRenderer>();
        // Kinematic bodies ignore gravity and forces, so the parts stay where the hierarchy puts
        // them.
        part->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        part->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.2f, 0.4f});
        model->carParts.push_back(part->AddComponent<CarModel_Part>());
    }
    // The first letter picks front or rear and the second left or right, so "FL" lands at (-0.7,
    // 0.3, -1.2). The order of this list is also the order of allWheels.
    for (const char* side : {"FL", "FR", "RL", "RR"}) {
        GameObject* outer = GameObject::Create(std::string("Tire_") + side + "_Pivot", root->transform());
        outer->transform()->SetLocalPosition(
            {side[1] == 'L' ? -0.7f : 0.7f, 0.3f, side[0] == 'F' ? -1.2f : 1.2f});
        // Three levels per wheel: the outer object holds the position and the follower, the pivot
        // is the child handed to the follower, and the tire hangs below the pivot.
        GameObject* pivot = GameObject::Create("pivot", outer->transform());
        GameObject::Create(std::string("Tire_") + side, pivot->transform());
        auto* w = outer->AddComponent<WheelGroundFollower>();
        w->Child = pivot->transform();
        // Equal to the outer object's height of 0.3, so the bottom of the wheel is level with the
        // template's origin.
        w->wheelRadius = 0.3f;
        model->allWheels.push_back(w);
        (side[0] == 'F' ? model->frontWheels : model->rearWheels).push_back(w);
    }
    model->hoodSmokePosition = {0, 1.0f, -1.5f};
    return root;
}

class CarTest : public testsupport::EngineTest {
  protected:
    // Fifty steps make one simulated second.
    static constexpr float kStep = 0.02f;

    econtest::StoreScope scope;
    GameCore* core = nullptr;
    CarController* car = nullptr;
    Fuel* fuel = nullptr;
    CamSys* cam = nullptr;
    engine::Rigidbody* motor = nullptr;
    UI_NitroPage* nitroPage = nullptr;

    // Both the collision matrix and the template registry are static and would leak into later
    // tests. Clearing all 32 by 32 layer pairs also covers pairs that a test switched off itself.
    ~CarTest() override {
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) engine::Physics::IgnoreLayerCollision(a, b, false);
        engine::Templates::Clear();
    }

    void SetUp() override {
        engine::Templates::Register("Cars/Peykan", [] { return TinyCarModel("Peykan"); });
        engine::Templates::Register("HoodSmoke", [] {
            GameObject* go = GameObject::Create("HoodSmoke");
            go->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
            return go;
        });
        engine::Physics::IgnoreLayerCollision(engine::Layers::PlayerCar, engine::Layers::PlayerCar);
        engine::Physics::IgnoreLayerCollision(kPartLayer, engine::Layers::PlayerCar);

        GameObject* ground = GameObject::Create("Ground");
        // The slab is 1 m thick, so its centre at -0.5 puts the driving surface at y = 0.
        ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<engine::BoxCollider>()->SetSize({2000.0f, 1.0f, 2000.0f});

        core = GameObject::Create("GameCore")->AddComponent<GameCore>();
        GameObject::Create("TimeService")->AddComponent<TimeService>();
        GameObject* page = GameObject::Create("NitroPage");
        nitroPage = page->AddComponent<UI_NitroPage>();
        cam = GameObject::Create("FollowCam")->AddComponent<CamSys>();

        GameObject* root = GameObject::Create("PlayerCar");
        root->SetLayer(engine::Layers::PlayerCar);
        GameObject* m = GameObject::Create("Motor", root->transform());
        m->SetLayer(engine::Layers::PlayerCar);
        motor = m->AddComponent<engine::Rigidbody>();
        motor->SetMass(10.0f);
        motor->SetDrag(4.6f);
        // Contacts can push the motor body but not turn it.
        motor->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        auto* box = m->AddComponent<engine::BoxCollider>();
        // Half of the 1.1 height, so the box's underside sits at the motor's own origin and rests
        // on the slab from the start.
        box->SetCenter({0.0f, 0.55f, 0.0f});
        box->SetSize({1.6f, 1.1f, 4.2f});
        fuel = root->AddComponent<Fuel>();
        car = root->AddComponent<CarController>();
        car->_motor = m->transform();
        car->_motorRb = motor;
        car->revSpeed = 34;
        car->turnSpeed = 85;
        car->maxSpeedForTurn = 20;
        for (auto** slot : {&car->crashParticle, &car->miniCrashParticle}) {
            *slot = GameObject::Create("Fx", root->transform())->AddComponent<engine::ParticleSystem>();
            (*slot)->playOnAwake = false;
            (*slot)->loop = false;
        }
        // Rises from 0 to 0.6 at the halfway point and falls back to 0.
        car->jumpCurve.keys = {{0.0f, 0.0f}, {0.5f, 0.6f}, {1.0f, 0.0f}};
        // As the scene wires it: the car asks for the nitro page through this.
        car->openNitroPage = [](std::function<void()> onClose) {
            // Looked up when the car asks, not when the rig is wired. With no page the result is
            // false and onClose is never called, so the caller must carry on by itself.
            UI_NitroPage* shown = UI_NitroPage::Instance();
            if (shown) shown->Show(std::move(onClose));
            return shown != nullptr;
        };
        Frames(1, kStep);
    }

    // Eight steps are 0.16 s. A failed ASSERT leaves only this helper, not the test that called
    // it, so a test goes on after a failed start unless it checks for that.
    void StartDrive() {
        core->OnStartGame.Raise();
        Steps(8);
        ASSERT_TRUE(car->isInited);
        ASSERT_NE(car->_carModel, nullptr);
    }
    void Steps(int n) { Frames(n, kStep); }
    glm::vec3 Pos() const { return car->GetPos(); }
    // Signed speed along the car's nose: negative when rolling backwards, near zero when sliding
    // sideways.
    float Forward() const { return glm::dot(car->GetVelocity(), car->transform()->forward()); }
    // Follows _carModel without a check, so call it only after StartDrive has succeeded.
    CarConsumablesSettings& Wear() const { return *car->_carModel->GetSettings(); }
};

}  // namespace cartest

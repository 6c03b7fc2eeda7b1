#pragma once
// A flat world for computer cars: a ground slab, lane paths made in code, a small car template wired
// as the content wires the real ones, and a stand-in player car body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"
#include "platform/time.h"
#include "support/engine_fixture.h"
#include "traffic/CarSensor.h"
#include "traffic/CarVisibility.h"
#include "traffic/NpcCar.h"
#include "traffic/PathWay_CatmullRom.h"
#include "traffic/TrafficSystem.h"
#include "vehicle/CarController.h"

namespace traffictest {

using engine::GameObject;

inline constexpr float kStep = 0.02f;  // one physics step per frame

// 2 kg, drag 1, drive 1000: settles at 0.02 x 1000 / 2 = 10 m/s.
inline GameObject* TinyNpcCar() {
    GameObject* root = GameObject::Create("TinyNpc");
    root->SetLayer(engine::Layers::NpcCar);
    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetMass(2.0f);
    rb->SetDrag(1.0f);
    rb->SetAngularDrag(2.0f);
    rb->SetUseGravity(false);
    rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                       engine::RigidbodyConstraints::FreezeRotationX |
                       engine::RigidbodyConstraints::FreezeRotationZ);
    GameObject* body = GameObject::Create("Body", root->transform());
    body->SetTag(CarSensor::kNpcCarTag);
    body->SetLayer(engine::Layers::NpcCar);
    auto* box = body->AddComponent<engine::BoxCollider>();
    box->SetSize({1.6f, 1.2f, 4.0f});
    box->SetCenter({0.0f, 0.9f, 0.0f});
    GameObject* sensorGo = GameObject::Create("Sensor", root->transform());
    sensorGo->SetLayer(engine::Layers::Sensor);
    sensorGo->transform()->SetLocalPosition({0.0f, 0.8f, 2.3f});
    auto* trigger = sensorGo->AddComponent<engine::BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetSize({1.6f, 1.0f, 3.0f});
    trigger->SetCenter({0.0f, 0.0f, 1.5f});
    auto* sensor = sensorGo->AddComponent<CarSensor>();
    sensor->rayMask = engine::LayerMask::GetMask("NpcCar", "PlayerCar", "CrossRoadBlock");
    sensor->probeDistance = 12.0f;
    auto* car = root->AddComponent<NpcCar>();
    car->rb = rb;
    car->Sensor = sensor;
    car->carVisibility = root->AddComponent<CarVisibility>();
    car->minSpeed = car->maxSpeed = 1000.0f;
    car->reachOffset = 2.0f;
    car->TrashTalk_FirstTime = 1.0f;
    car->TrashTalk_OtherTime = 2.0f;
    car->TrashTalk_Max = 3.0f;
    return root;
}

class TrafficTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        engine::Time::SetFixedDeltaTime(kStep);
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({2000, 1, 2000});
        engine::Templates::Register("TinyNpc", [] { return TinyNpcCar(); });
    }
    void TearDown() override {
        engine::Templates::Clear();
        NpcCar::PlayRandomNpc = nullptr;
    }

    // An open lane piece through world points (the path object at the origin).
    PathWay_CatmullRom* Path(std::vector<glm::vec3> pts, bool loop = false, float width = 5.0f) {
        GameObject* go = GameObject::Create("Lane");
        auto* p = go->AddComponent<PathWay_CatmullRom>();
        p->points = std::move(pts);
        p->loop = loop;
        p->width = width;
        p->Rebuild();
        return p;
    }

    // A car of the tiny template put on a path at a point, switched on.
    NpcCar* Car(PathWay_CatmullRom* path, glm::vec3 at) {
        GameObject* go = TinyNpcCar();
        go->SetActive(false);
        go->transform()->SetPosition(at);
        auto* car = go->GetComponent<NpcCar>();
        car->pathWay = path;
        car->Active();
        return car;
    }

    // The player's car: a controller on the root and a tagged body that other cars see.
    CarController* Player(glm::vec3 at, bool dynamic = false) {
        GameObject* root = GameObject::Create("PlayerCar");
        root->SetLayer(engine::Layers::PlayerCar);
        root->transform()->SetPosition(at);
        auto* controller = root->AddComponent<CarController>();
        GameObject* motor = GameObject::Create("Motor", root->transform());
        motor->SetLayer(engine::Layers::PlayerCar);
        motor->SetTag(CarController::kPlayerCarBodyTag);
        motor->AddComponent<engine::BoxCollider>()->SetSize({1.6f, 1.1f, 4.2f});
        if (dynamic) {
            auto* rb = motor->AddComponent<engine::Rigidbody>();
            rb->SetMass(10.0f);
            rb->SetUseGravity(false);
            controller->_motorRb = rb;
        }
        controller->_motor = motor->transform();
        controller->_transform = root->transform();
        return controller;
    }

    void Steps(int n) { Frames(n, kStep); }
};

}  // namespace traffictest

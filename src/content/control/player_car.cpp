#include "content/control/player_car.h"

#include "content/cars/car_models.h"
#include "platform/math/math.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "vehicle/CarController.h"
#include "vehicle/Fuel.h"

namespace content::control {

namespace {

// A short puff at the point of impact: the controller moves it there, clears and plays it.
engine::ParticleSystem* CrashEffect(engine::Transform* parent, const char* name, float rate, float size,
                                    engine::Color color) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 0.15f;
    ps->rateOverTime = rate;
    ps->startLifetime = {0.4f, 0.8f};
    ps->startSpeed = {2.0f, 5.0f};
    ps->startSize = {0.5f * size, size};
    ps->startColor = color;
    ps->gravityModifier = 0.6f;
    ps->shape = engine::ParticleShape::Sphere;
    ps->maxParticles = 40;
    return ps;
}

}  // namespace

engine::GameObject* BuildPlayerCar(glm::vec3 position, float yawDegrees) {
    using T = PlayerCarTuning;
    engine::GameObject* root = engine::GameObject::Create("PlayerCar");
    root->transform()->SetPositionAndRotation(position, engine::Euler(0.0f, yawDegrees, 0.0f));
    root->SetLayer(engine::Layers::PlayerCar);

    engine::GameObject* motor = engine::GameObject::Create("Motor", root->transform());
    motor->SetLayer(engine::Layers::PlayerCar);
    auto* rb = motor->AddComponent<engine::Rigidbody>();
    rb->SetMass(T::kMotorMass);
    rb->SetDrag(T::kMotorDrag);
    rb->SetAngularDrag(0.05f);
    // The controller turns the root itself; the body only slides.
    rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    // A saloon: the cabin box rides clear of kerb height, and two rounded sills below it carry the car
    // up a kerb instead of stopping it dead against the step.
    auto* box = motor->AddComponent<engine::BoxCollider>();
    box->SetCenter({0.0f, T::kSillHeight + 0.5f * (T::kMotorSize.y - T::kSillHeight), 0.0f});
    box->SetSize({T::kMotorSize.x, T::kMotorSize.y - T::kSillHeight, T::kMotorSize.z});
    for (float side : {-1.0f, 1.0f}) {
        auto* sill = motor->AddComponent<engine::CapsuleCollider>();
        sill->SetDirection(2);
        sill->SetRadius(T::kSillHeight);
        sill->SetHeight(T::kMotorSize.z);
        sill->SetCenter({side * (0.5f * T::kMotorSize.x - T::kSillHeight), T::kSillHeight, 0.0f});
    }
    // The model's own body box rides on the same spot; the two must never push each other, nor may
    // the parts that hang on the body.
    engine::Physics::IgnoreLayerCollision(engine::Layers::PlayerCar, engine::Layers::PlayerCar);
    // Crossings are painted slabs 3 cm proud of the asphalt, which runs on beneath them: the body rides
    // the asphalt and only the wheels climb the slabs, or every zebra would throw the car in the air.
    engine::Physics::IgnoreLayerCollision(engine::Layers::PlayerCar, engine::Layers::Crosswalk);
    CarPartLayer();

    auto* fuel = root->AddComponent<Fuel>();
    auto* car = root->AddComponent<CarController>();
    car->_fuel = fuel;
    car->_transform = root->transform();
    car->_motor = motor->transform();
    car->_motorRb = rb;
    car->revSpeed = T::kRevSpeed;
    car->turnSpeed = T::kTurnSpeed;
    car->maxSpeedForTurn = T::kMaxSpeedForTurn;
    car->turnSpeedNormal = T::kTurnSpeedNormal;
    car->maxSpeedForTurnNormal = T::kMaxSpeedForTurnNormal;
    // Degrees of spin per metre rolled for a wheel of about 0.32 m.
    car->_wheelRotateRatio = 180.0f;
    // A short hop: up to 1.2 m (times the height multiplier 2 below) at mid-flight, down at the end.
    car->jumpCurve.keys = {{0.0f, 0.0f}, {0.5f, 0.6f}, {1.0f, 0.0f}};
    // Where passengers get in: beside the front and rear doors, just outside the body.
    car->crashParticle =
        CrashEffect(root->transform(), "CrashParticle", 200.0f, 0.35f, {0.45f, 0.42f, 0.38f, 0.9f});
    car->miniCrashParticle =
        CrashEffect(root->transform(), "MiniCrashParticle", 60.0f, 0.2f, {0.6f, 0.58f, 0.54f, 0.8f});
    car->localDoorPositions = {glm::vec3(-1.1f, 0.0f, 0.35f), glm::vec3(1.1f, 0.0f, 0.35f),
                               glm::vec3(-1.1f, 0.0f, -0.65f), glm::vec3(1.1f, 0.0f, -0.65f)};
    return root;
}

}  // namespace content::control

#include "content/control/player_car.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>
#include <utility>

#include "content/cars/car_models.h"
#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "stations/UI_NitroPage.h"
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

PlayerCarTuning PlayerCarTuning::Get() {
    if (const PlayerCarTuning* t = engine::Resources::LoadKept<PlayerCarTuning>(kAssetPath)) return *t;
    engine::Log::Error("[PlayerCarTuning] the ", kAssetPath,
                       " asset could not be loaded; the car drives on the built-in tuning");
    return {};
}

std::optional<PlayerCarTuning> PlayerCarTuning::FromJson(const nlohmann::json& json) {
    engine::JsonFields f(json, "PlayerCarTuning");
    if (!f.IsObject()) return std::nullopt;
    PlayerCarTuning t;
    constexpr float kTiny = 1e-3f, kBig = 1e6f;
    bool ok = true;
    const std::pair<const char*, float*> numbers[] = {{"motorMass", &t.motorMass},
                                                      {"motorDrag", &t.motorDrag},
                                                      {"revSpeed", &t.revSpeed},
                                                      {"turnSpeed", &t.turnSpeed},
                                                      {"maxSpeedForTurn", &t.maxSpeedForTurn},
                                                      {"turnSpeedNormal", &t.turnSpeedNormal},
                                                      {"maxSpeedForTurnNormal", &t.maxSpeedForTurnNormal},
                                                      {"sillHeight", &t.sillHeight},
                                                      {"wheelRotateRatio", &t.wheelRotateRatio},
                                                      {"maxFuel", &t.maxFuel},
                                                      {"timeToUse", &t.timeToUse},
                                                      {"startingFuel", &t.startingFuel}};
    for (const auto& [name, field] : numbers) {
        if (f.Float(name, *field, kTiny, kBig)) continue;
        if (!f.Has(name)) engine::Log::Error("[PlayerCarTuning] field \"", name, "\" missing");
        ok = false;
    }
    const auto size = json.find("motorSize");
    if (size != json.end() && size->is_array() && size->size() == 3 &&
        std::all_of(size->begin(), size->end(), [](const nlohmann::json& v) { return v.is_number(); })) {
        for (int i = 0; i < 3; ++i) t.motorSize[i] = (*size)[static_cast<std::size_t>(i)].get<float>();
    } else {
        engine::Log::Error("[PlayerCarTuning] \"motorSize\" should be [width, height, length] in metres");
        ok = false;
    }
    if (ok && (t.motorSize.x <= 2 * t.sillHeight || t.motorSize.y <= t.sillHeight || t.motorSize.z <= 0)) {
        engine::Log::Error("[PlayerCarTuning] the sills do not fit under a body of that size");
        ok = false;
    }
    if (ok && t.startingFuel > t.maxFuel) {
        engine::Log::Error("[PlayerCarTuning] startingFuel is more than the tank holds");
        ok = false;
    }
    if (!ok) return std::nullopt;
    static constexpr std::string_view kKnown[] = {"motorMass",
                                                  "motorDrag",
                                                  "revSpeed",
                                                  "turnSpeed",
                                                  "maxSpeedForTurn",
                                                  "turnSpeedNormal",
                                                  "maxSpeedForTurnNormal",
                                                  "motorSize",
                                                  "sillHeight",
                                                  "wheelRotateRatio",
                                                  "maxFuel",
                                                  "timeToUse",
                                                  "startingFuel"};
    for (const auto& item : json.items())
        if (std::find(std::begin(kKnown), std::end(kKnown), item.key()) == std::end(kKnown))
            engine::Log::Warning("[PlayerCarTuning] unknown field \"", item.key(), "\" ignored");
    return t;
}

engine::GameObject* BuildPlayerCar(glm::vec3 position, float yawDegrees) {
    const PlayerCarTuning T = PlayerCarTuning::Get();
    engine::GameObject* root = engine::GameObject::Create("PlayerCar");
    root->transform()->SetPositionAndRotation(position, engine::Euler(0.0f, yawDegrees, 0.0f));
    root->SetLayer(engine::Layers::PlayerCar);

    engine::GameObject* motor = engine::GameObject::Create("Motor", root->transform());
    motor->SetLayer(engine::Layers::PlayerCar);
    auto* rb = motor->AddComponent<engine::Rigidbody>();
    rb->SetMass(T.motorMass);
    rb->SetDrag(T.motorDrag);
    rb->SetAngularDrag(0.05f);
    // The controller turns the root itself; the body only slides.
    rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    // A saloon: the cabin box rides clear of kerb height, and two rounded sills below it carry the car
    // up a kerb instead of stopping it dead against the step.
    auto* box = motor->AddComponent<engine::BoxCollider>();
    box->SetCenter({0.0f, T.sillHeight + 0.5f * (T.motorSize.y - T.sillHeight), 0.0f});
    box->SetSize({T.motorSize.x, T.motorSize.y - T.sillHeight, T.motorSize.z});
    for (float side : {-1.0f, 1.0f}) {
        auto* sill = motor->AddComponent<engine::CapsuleCollider>();
        sill->SetDirection(2);
        sill->SetRadius(T.sillHeight);
        sill->SetHeight(T.motorSize.z);
        sill->SetCenter({side * (0.5f * T.motorSize.x - T.sillHeight), T.sillHeight, 0.0f});
    }
    // The model's own body box rides on the same spot; the two must never push each other, nor may
    // the parts that hang on the body.
    engine::Physics::IgnoreLayerCollision(engine::Layers::PlayerCar, engine::Layers::PlayerCar);
    // Crossings are painted slabs 3 cm proud of the asphalt, which runs on beneath them: the body rides
    // the asphalt and only the wheels climb the slabs, or every zebra would throw the car in the air.
    engine::Physics::IgnoreLayerCollision(engine::Layers::PlayerCar, engine::Layers::Crosswalk);
    CarPartLayer();

    auto* fuel = root->AddComponent<Fuel>();
    fuel->maxFuel = T.maxFuel;
    fuel->currentFuel = T.maxFuel;
    fuel->timeToUse = T.timeToUse;
    fuel->startingFuel = T.startingFuel;
    auto* car = root->AddComponent<CarController>();
    car->_fuel = fuel;
    car->_transform = root->transform();
    car->_motor = motor->transform();
    car->_motorRb = rb;
    car->revSpeed = T.revSpeed;
    car->turnSpeed = T.turnSpeed;
    car->maxSpeedForTurn = T.maxSpeedForTurn;
    car->turnSpeedNormal = T.turnSpeedNormal;
    car->maxSpeedForTurnNormal = T.maxSpeedForTurnNormal;
    car->_wheelRotateRatio = T.wheelRotateRatio;
    // A short hop: up to 1.2 m (times the height multiplier 2 below) at mid-flight, down at the end.
    car->jumpCurve.keys = {{0.0f, 0.0f}, {0.5f, 0.6f}, {1.0f, 0.0f}};
    // Where passengers get in: beside the front and rear doors, just outside the body.
    car->crashParticle =
        CrashEffect(root->transform(), "CrashParticle", 200.0f, 0.35f, {0.45f, 0.42f, 0.38f, 0.9f});
    car->miniCrashParticle =
        CrashEffect(root->transform(), "MiniCrashParticle", 60.0f, 0.2f, {0.6f, 0.58f, 0.54f, 0.8f});
    // The nitro page sits above the car's code; the car only knows how to ask for it.
    car->openNitroPage = [](std::function<void()> onClose) {
        UI_NitroPage* page = UI_NitroPage::Instance();
        if (!page) return false;
        page->Show(std::move(onClose));
        return true;
    };
    car->localDoorPositions = {glm::vec3(-1.1f, 0.0f, 0.35f), glm::vec3(1.1f, 0.0f, 0.35f),
                               glm::vec3(-1.1f, 0.0f, -0.65f), glm::vec3(1.1f, 0.0f, -0.65f)};
    return root;
}

}  // namespace content::control

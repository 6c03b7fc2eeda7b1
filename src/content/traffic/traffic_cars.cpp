/*
 * Turns the traffic tuning into computer cars that a TrafficSystem can draw by weight. Control
 * enters at BuildTrafficSystem, which fetches the tuning, registers one factory per listed model
 * and hands the template names with their weights to the component. A factory, when run, calls
 * BuildTrafficCar, which puts together the body, shell, sensor and behaviour of a single car.
 * FromJson checks the numbers, and the builders then use them without checking again. The tuning
 * is passed on by copy, so changing one copy later does not reach factories or cars made from
 * another.
 */
#include "content/traffic/traffic_cars.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "content/cars/car_builder.h"
#include "content/cars/car_spec.h"
#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "traffic/CarSensor.h"
#include "traffic/CarVisibility.h"
#include "traffic/NpcCar.h"
#include "traffic/NpcCar_ColorChanger.h"

namespace content {

namespace {

// Succeeds only for an array of exactly three numbers: [1, 2] fails, and so does [1, "2", 3].
// Nothing is written until all elements have passed, so on failure `out` keeps what it held.
bool ReadVec3(const nlohmann::json& json, const char* name, glm::vec3& out) {
    const auto it = json.find(name);
    if (it == json.end() || !it->is_array() || it->size() != 3 ||
        !std::all_of(it->begin(), it->end(), [](const nlohmann::json& v) { return v.is_number(); }))
        return false;
    for (int i = 0; i < 3; ++i) out[i] = (*it)[static_cast<std::size_t>(i)].get<float>();
    return true;
}

// Walks down the whole subtree, because the layer is set on one object at a time. It overwrites
// the layer of each object it meets, so a child that needs a layer of its own must stay outside
// the subtree or be added afterwards.
void SetLayerTree(engine::GameObject* go, int layer) {
    go->SetLayer(layer);
    for (engine::Transform* c : go->transform()->children()) SetLayerTree(c->gameObject(), layer);
}

}  // namespace

// Hands out a copy, so a caller may change it without touching the kept asset. The fallback is the
// struct's member defaults: one Peykan of weight 1 and no colour sets.
TrafficTuning TrafficTuning::Get() {
    if (const TrafficTuning* t = engine::Resources::LoadKept<TrafficTuning>(kAssetPath)) return *t;
    engine::Log::Error("[TrafficTuning] the ", kAssetPath,
                       " asset could not be loaded; traffic runs on the "
                       "built-in tuning");
    return {};
}

// Faults are gathered in `ok` instead of returning at the first one, so a single load reports as
// many as it can. A bad number, sensor size, speed order or an empty car list rejects the whole
// asset; a bad car or colour entry costs only that entry.
std::optional<TrafficTuning> TrafficTuning::FromJson(const nlohmann::json& json) {
    engine::JsonFields f(json, "TrafficTuning");
    if (!f.IsObject()) return std::nullopt;
    TrafficTuning t;
    // Limits for the float fields in the table. Zero and negative values lie below 1e-4 and fail,
    // so drag, for one, cannot be switched off by writing 0.
    constexpr float kTiny = 1e-4f, kBig = 1e6f;
    bool ok = true;
    const std::pair<const char*, float*> numbers[] = {{"mass", &t.mass},
                                                      {"drag", &t.drag},
                                                      {"angularDrag", &t.angularDrag},
                                                      {"minSpeed", &t.minSpeed},
                                                      {"maxSpeed", &t.maxSpeed},
                                                      {"brakeSpeed", &t.brakeSpeed},
                                                      {"reachOffset", &t.reachOffset},
                                                      {"forceMultiplier", &t.forceMultiplier},
                                                      {"torqueMultiplier", &t.torqueMultiplier},
                                                      {"probeDistance", &t.probeDistance},
                                                      {"trashTalkFirstTime", &t.trashTalkFirstTime},
                                                      {"trashTalkOtherTime", &t.trashTalkOtherTime},
                                                      {"trashTalkMax", &t.trashTalkMax},
                                                      {"straightWeight", &t.straightWeight},
                                                      {"turnWeight", &t.turnWeight},
                                                      {"kinematicDistance", &t.kinematicDistance}};
    for (const auto& [name, field] : numbers) {
        if (f.Float(name, *field, kTiny, kBig)) continue;
        if (!f.Has(name)) engine::Log::Error("[TrafficTuning] field \"", name, "\" missing");
        ok = false;
    }
    // Counts must lie in 1..10000, so a poolSize of 0 is an error and not a way to ask for empty
    // streets.
    for (const auto& [name, field] :
         {std::pair<const char*, int*>{"poolSize", &t.poolSize},
          std::pair<const char*, int*>{"poolCreatePerFrame", &t.poolCreatePerFrame}}) {
        if (f.Int(name, *field, 1, 10000)) continue;
        if (!f.Has(name)) engine::Log::Error("[TrafficTuning] field \"", name, "\" missing");
        ok = false;
    }
    // ReadVec3 checks only the shape of the array, so a flat or negative box has to be caught
    // here.
    if (!ReadVec3(json, "sensorSize", t.sensorSize) || t.sensorSize.x <= 0 || t.sensorSize.y <= 0 ||
        t.sensorSize.z <= 0) {
        engine::Log::Error("[TrafficTuning] \"sensorSize\" should be [width, height, length] in metres");
        ok = false;
    }
    // Compared only while all fields so far are good; after a failed read the comparison could
    // blame the order of speeds that never came from the asset. Equal speeds pass.
    if (ok && t.minSpeed > t.maxSpeed) {
        engine::Log::Error("[TrafficTuning] minSpeed is above maxSpeed");
        ok = false;
    }
    // The default Peykan has to go first; otherwise a missing or unusable "cars" list would pass
    // as a one-car tuning and the emptiness test below could not catch it.
    t.cars.clear();
    const auto cars = json.find("cars");
    if (cars != json.end() && cars->is_array()) {
        for (const nlohmann::json& c : *cars) {
            const auto model = c.find("model");
            const auto weight = c.find("weight");
            // find() gives end() for a value that is not an object, so the two lookups above can
            // run before the type is tested.
            if (!c.is_object() || model == c.end() || !model->is_string() || weight == c.end() ||
                !weight->is_number() || !(weight->get<float>() > 0)) {
                engine::Log::Warning("[TrafficTuning] a car needs a \"model\" and a positive \"weight\"");
                continue;
            }
            const std::string name = model->get<std::string>();
            if (!FindCarSpec(name)) {
                engine::Log::Warning("[TrafficTuning] unknown car model \"", name, "\" left out");
                continue;
            }
            t.cars.push_back({name, weight->get<float>()});
        }
    }
    if (t.cars.empty()) {
        engine::Log::Error("[TrafficTuning] no usable car in \"cars\"");
        ok = false;
    }
    // Colour sets are optional: without the list `colors` stays empty and `ok` is untouched. A set
    // counts only when all three parts can be read, and its alpha is fixed at 1.
    const auto colors = json.find("colors");
    if (colors != json.end() && colors->is_array()) {
        for (const nlohmann::json& c : *colors) {
            glm::vec3 p, s, g;
            if (!c.is_object() || !ReadVec3(c, "primary", p) || !ReadVec3(c, "secondary", s) ||
                !ReadVec3(c, "glass", g)) {
                engine::Log::Warning(
                    "[TrafficTuning] a colour set needs \"primary\", \"secondary\", \"glass\"");
                continue;
            }
            t.colors.push_back({engine::Color(p, 1.0f), engine::Color(s, 1.0f), engine::Color(g, 1.0f)});
        }
    }
    if (!ok) return std::nullopt;
    return t;
}

// The model is looked up before anything is created, so an unknown one leaves no half-built object
// behind. The root carries the body and the behaviour and drives along +z; the shell and the
// sensor are separate children, so turning the shell does not turn the sensor.
engine::GameObject* BuildTrafficCar(const std::string& model, const TrafficTuning& tuning) {
    const CarSpec* params = FindCarSpec(model);
    if (!params) {
        engine::Log::Error("[TrafficCars] unknown car model ", model);
        return nullptr;
    }
    using engine::GameObject;
    GameObject* root = GameObject::Create(std::string(TrafficTuning::kTemplatePrefix) + model);
    root->SetLayer(engine::Layers::NpcCar);
    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetMass(tuning.mass);
    rb->SetDrag(tuning.drag);
    rb->SetAngularDrag(tuning.angularDrag);
    // The body glides just clear of the asphalt: no ground friction eats the small drive force, and a
    // knock spins it about the vertical only.
    rb->SetUseGravity(false);
    rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                       engine::RigidbodyConstraints::FreezeRotationX |
                       engine::RigidbodyConstraints::FreezeRotationZ);

    // Templates face -z; the car drives along +z.
    GameObject* shell = CarBuilder::BuildIntact(*params, root->transform());
    shell->transform()->SetLocalRotation(engine::Euler(0.0f, 180.0f, 0.0f));
    // Covers the shell only. The sensor hangs on the root and so keeps its own layer.
    SetLayerTree(shell, engine::Layers::NpcCar);
    // The tag and, further down, the repainted renderers both depend on this part. If the shell
    // has no such child, both are skipped and the car is still built.
    engine::Transform* body = shell->transform()->Find(CarPartNames::kBody);
    if (body) body->gameObject()->SetTag(CarSensor::kNpcCarTag);

    GameObject* sensorGo = GameObject::Create("Sensor", root->transform());
    sensorGo->SetLayer(engine::Layers::Sensor);
    // With the default size {1.6, 1, 3} the holder sits 0.7 m up and 0.3 m past half the car's
    // length. The box is shifted forward by half its own length, 1.5 m, so it starts at the
    // holder, reaches 3 m ahead and spans 0.2 to 1.2 m in height.
    sensorGo->transform()->SetLocalPosition(
        {0.0f, 0.5f * tuning.sensorSize.y + 0.2f, 0.5f * params->length + 0.3f});
    auto* trigger = sensorGo->AddComponent<engine::BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetSize(tuning.sensorSize);
    trigger->SetCenter({0.0f, 0.0f, 0.5f * tuning.sensorSize.z});
    auto* sensor = sensorGo->AddComponent<CarSensor>();
    sensor->rayMask = engine::LayerMask::GetMask("NpcCar", "PlayerCar", "CrossRoadBlock");
    sensor->probeDistance = tuning.probeDistance;

    auto* visibility = root->AddComponent<CarVisibility>();
    auto* colours = root->AddComponent<NpcCar_ColorChanger>();
    // Only the body's renderers are collected, so parts outside it, such as the wheels, are not
    // repainted.
    if (body)
        colours->_meshRenderers = body->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true);
    for (const CarColors& c : tuning.colors) colours->Materials.push_back(CarPaint::Block(c));

    // The pointers lead to components of this same object tree, while the numbers are copied, so a
    // car already built keeps the tuning it was made with.
    auto* car = root->AddComponent<NpcCar>();
    car->rb = rb;
    car->Sensor = sensor;
    car->carVisibility = visibility;
    car->minSpeed = tuning.minSpeed;
    car->maxSpeed = tuning.maxSpeed;
    car->brakeSpeed = tuning.brakeSpeed;
    car->reachOffset = tuning.reachOffset;
    car->forceMultiplier = tuning.forceMultiplier;
    car->torqueMultiplier = tuning.torqueMultiplier;
    car->TrashTalk_FirstTime = tuning.trashTalkFirstTime;
    car->TrashTalk_OtherTime = tuning.trashTalkOtherTime;
    car->TrashTalk_Max = tuning.trashTalkMax;
    car->straightWeight = tuning.straightWeight;
    car->turnWeight = tuning.turnWeight;
    car->kinematicDistance = tuning.kinematicDistance;
    // Wheels spin on every 4th frame by one frame's time, so the rate per metre is four turns' worth;
    // the shell is turned round, so rolling forward is a negative turn about the tyre's axis.
    const float perMetre = -4.0f * 360.0f / (2.0f * 3.14159265f * std::max(params->wheelRadius, 0.05f));
    for (const char* side : CarPartNames::kWheelSides) {
        // A wheel is found in two steps, the outer pivot and then its inner child, and it is the
        // inner one that spins. A side lacking either is left out of `Wheels`.
        engine::Transform* outer = shell->transform()->Find(std::string("Tire_") + side + "_Pivot");
        engine::Transform* pivot = outer ? outer->Find(CarPartNames::kPivotChild) : nullptr;
        if (pivot) car->Wheels.push_back({pivot, {perMetre, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}});
    }
    return root;
}

// The returned order follows the tuning. A model listed twice gives two entries under the same
// template name, each with its own weight.
std::vector<WeightedNpcCar> RegisterTrafficCarTemplates(const TrafficTuning& tuning) {
    std::vector<WeightedNpcCar> out;
    for (const TrafficTuning::Car& c : tuning.cars) {
        const std::string name = std::string(TrafficTuning::kTemplatePrefix) + c.model;
        // The factory captures the model name and the tuning by value, as it must not depend on
        // the caller's object: in BuildTrafficSystem the tuning is a local that is gone once that
        // function returns.
        engine::Templates::Register(name,
                                    [model = c.model, tuning] { return BuildTrafficCar(model, tuning); });
        out.push_back({name, c.weight});
    }
    return out;
}

// Fills in the templates and pool sizes right after adding the component, ahead of its start on
// the next frame. The player, car limit and crowdedness are not set here; that is left to the
// caller.
engine::GameObject* BuildTrafficSystem() {
    const TrafficTuning tuning = TrafficTuning::Get();
    engine::GameObject* go = engine::GameObject::Create("TrafficSystem");
    auto* traffic = go->AddComponent<TrafficSystem>();
    traffic->weightedNpcCarPrefabs = RegisterTrafficCarTemplates(tuning);
    traffic->poolSize = tuning.poolSize;
    traffic->poolCreatePerFrame = tuning.poolCreatePerFrame;
    return go;
}

}  // namespace content

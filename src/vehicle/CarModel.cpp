/*
 * Paints a car model, shows its wear and can build its node structure from a raw model. Init loads
 * the condition settings, paints body and parts from the catalogue, then calls Refresh, which adds
 * or removes hood smoke by body condition. ArrangeCarStructure sorts nodes by name and position
 * into wheel followers, a body and parts, filling the lists that the painting, repair and wheel
 * getters walk. Lists may hold null entries, so each loop over them checks.
 */
#include "vehicle/CarModel.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "core/GlobalData.h"
#include "economy/CarDatabase.h"
#include "economy/CarUnlockHelper.h"
#include "economy/DataBase_Car.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/physics/layer_mask.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "vehicle/CarController.h"
#include "vehicle/CarModel_Part.h"
#include "vehicle/WheelGroundFollower.h"

namespace {

// A stored index the catalogue no longer has (it shrank since the paint was bought) shows preset 0.
template <class Preset>
const Preset* PresetAt(const std::vector<Preset>& presets, int index, const char* kind) {
    // Null tells Init that there is nothing to paint with; an index outside a filled list still
    // gives a preset.
    if (presets.empty()) return nullptr;
    if (index < 0 || index >= static_cast<int>(presets.size())) {
        engine::Log::Warning("[CarModel] equipped ", kind, " preset ", index, " is not in the catalogue");
        index = 0;
    }
    return &presets[static_cast<std::size_t>(index)];
}

std::string Lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Matches substrings, so "Front_Wheel_01" counts as "wheel". Only the node name is lowered; the
// words passed in must already be lower case.
bool NameHas(const engine::Transform* t, std::initializer_list<const char*> words) {
    const std::string n = Lower(t->gameObject()->name());
    for (const char* w : words)
        if (n.find(w) != std::string::npos) return true;
    return false;
}

// A node is stored before its children, so element 0 is always the starting node;
// InitializeCarPartsFromBodyVisual relies on that to skip it.
void CollectDepthFirst(engine::Transform* t, std::vector<engine::Transform*>& out) {
    out.push_back(t);
    for (engine::Transform* c : t->children()) CollectDepthFirst(c, out);
}

std::string ColorText(const engine::Color& c) {
    std::ostringstream out;
    out << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    return out.str();
}

}  // namespace

// Takes ownership of the settings, or makes its own from the id when given none. The id selects
// settings and equipped colours, while the enum selects the catalogue record, so the two must name
// the same car.
void CarModel::Init(const std::string& id, CarEnum enumCar,
                    std::unique_ptr<CarConsumablesSettings> settings) {
    carId = id;
    carEnum = enumCar;
    if (!settings) settings = std::make_unique<CarConsumablesSettings>(id);
    carSettings = std::move(settings);
    carSettings->Load();

    // Fetched before painting because ApplyColors writes the body's colours through this pointer.
    bodyRenderer = bodyVisual ? bodyVisual->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;

    const int bodyIndex = CarUnlockHelper::GetEquippedBodyColorIndex(carId);
    const int windowIndex = CarUnlockHelper::GetEquippedWindowColorIndex(carId);
    const CarDatabase* db = CarDatabase::Instance();
    const DataBase_Car* record = db ? db->GetCarByEnum(carEnum) : nullptr;
    engine::Log::Info("Apply: ", id, ", body: ", bodyIndex);
    if (record) {
        const BodyColorPreset* body = PresetAt(record->bodyColorPresets, bodyIndex, "body");
        const WindowColorPreset* window = PresetAt(record->windowColorPresets, windowIndex, "window");
        // Both presets are needed: if either list is empty, neither body nor windows are
        // repainted.
        if (body && window) ApplyColors(*body, *window);
    } else {
        engine::Log::Warning("[CarModel] no catalogue record for ", CarEnumName(carEnum),
                             "; paint left as it is");
    }

    for (CarModel_Part* part : carParts)
        if (part) part->Init(carId);
    // Passing false lets a car that is already worn show its smoke at set-up without opening the
    // repair tutorial.
    Refresh(false);
}

// The two thresholds leave a gap so smoke doesn't flicker. At 0.15 smoke appears, at 0.4 it stays
// as it was, and at 0.6 it is removed. Between them nothing changes, and before Init has supplied
// settings the call does nothing.
void CarModel::Refresh(bool ingame) {
    if (!carSettings) return;
    const float body = carSettings->body;
    engine::Log::Info("Refresh: bodyCondition: ", body);
    if (body <= 0.2f) {
        if (activeSmoke) return;  // a smoke already shown stays
        const GlobalData* global = GlobalData::Instance();
        if (!global || global->Car_Prefa_HoodSmokeb.empty() ||
            !engine::Templates::Has(global->Car_Prefa_HoodSmokeb))
            return;
        glm::vec3 pos;
        glm::quat rot;
        GetHoodSmokeWorldTransform(pos, rot);
        activeSmoke = engine::Templates::Instantiate(global->Car_Prefa_HoodSmokeb, pos, rot, transform());
        if (!activeSmoke) return;
        if (auto* ps = activeSmoke->GetComponentInChildren<engine::ParticleSystem>(true)) ps->Play();
        // Reached only on the call that creates the smoke, so repeated refreshes of a worn car
        // don't ask for the tutorial again.
        if (ingame) {
            // TODO(voice): the driver's EngineSmoke line.
            if (CarController* car = CarController::Instance()) car->ShowRepairCarTutorial();
        }
    } else if (body > 0.5f) {
        for (CarModel_Part* part : carParts)
            if (part) part->Init(carId);
        if (activeSmoke) {
            engine::Object::Destroy(activeSmoke);
            // Clearing the pointer lets a later fall to 0.2 or below create new smoke, since a set
            // pointer ends that branch early.
            activeSmoke = nullptr;
        }
    }
}

// The body gets its three colours in one property block; parts receive the presets and colour
// themselves, even when there is no body renderer.
void CarModel::ApplyColors(const BodyColorPreset& body, const WindowColorPreset& window) {
    if (bodyRenderer) {
        engine::MaterialPropertyBlock block;
        block.SetColor("_PrimaryColor", body.primary);
        block.SetColor("_SecondaryColor", body.secondary);
        block.SetColor("_GlassColor", window.color);
        bodyRenderer->SetPropertyBlock(block);
    }
    engine::Log::Info("ApplyColors: ", body.name, " ", ColorText(body.primary), " ",
                      ColorText(body.secondary));
    for (CarModel_Part* part : carParts)
        if (part) part->ApplyColors(body, window);
}

void CarModel::Drop(CarModel_Part* part) {
    if (part) part->Drop(carId);
}

// Works on the parts only. Smoke is left to Refresh, which removes it once the body condition is
// above 0.5.
void CarModel::Repair() {
    for (CarModel_Part* part : carParts) {
        if (!part) continue;
        part->Repair(carId);
        part->ResetToSpawnPosition();
    }
}

// A missing wheel stays in the result as null, so index i here matches index i of
// GetFrontWheelRotate.
std::vector<engine::Transform*> CarModel::GetFrontWheel() const {
    std::vector<engine::Transform*> out;
    for (WheelGroundFollower* w : frontWheels) out.push_back(w ? w->GetTransform() : nullptr);
    return out;
}

std::vector<engine::Transform*> CarModel::GetRearWheel() const {
    std::vector<engine::Transform*> out;
    for (WheelGroundFollower* w : rearWheels) out.push_back(w ? w->GetTransform() : nullptr);
    return out;
}

std::vector<engine::Transform*> CarModel::GetAllWheel() const {
    std::vector<engine::Transform*> out;
    for (WheelGroundFollower* w : allWheels) out.push_back(w ? w->GetTransform() : nullptr);
    return out;
}

std::vector<glm::vec3> CarModel::GetFrontWheelRotate() const {
    std::vector<glm::vec3> out;
    for (WheelGroundFollower* w : frontWheels) out.push_back(w ? w->RotateVector : glm::vec3(0.0f));
    return out;
}

std::vector<glm::vec3> CarModel::GetRearWheelRotate() const {
    std::vector<glm::vec3> out;
    for (WheelGroundFollower* w : rearWheels) out.push_back(w ? w->RotateVector : glm::vec3(0.0f));
    return out;
}

void CarModel::GetHoodSmokeWorldTransform(glm::vec3& worldPosition, glm::quat& worldRotation) const {
    worldPosition = transform()->TransformPoint(hoodSmokePosition);
    // The car's rotation comes first, so the Euler angles are read in the car's own frame and the
    // smoke tilts with it.
    worldRotation = transform()->rotation() * engine::Euler(hoodSmokeEulerAngles);
}

void CarModel::ArrangeCarStructure() {
    engine::Transform* root = transform();
    allWheels.clear();
    frontWheels.clear();
    rearWheels.clear();

    // The wheels are gathered before any pivot is created, because the new "Tire_" nodes would
    // match the name test too.
    std::vector<engine::Transform*> all;
    CollectDepthFirst(root, all);
    std::vector<engine::Transform*> wheels;
    for (engine::Transform* t : all)
        if (NameHas(t, {"tire", "wheel"})) wheels.push_back(t);

    for (engine::Transform* w : wheels) {
        // In the root's space negative z is front and negative x is left: a wheel at (-0.8, 0.3,
        // -1.4) becomes "Tire_FL_Pivot" and joins frontWheels. Zero counts as rear or right.
        const glm::vec3 p = root->InverseTransformPoint(w->position());
        const std::string side = std::string(p.z < 0 ? "F" : "R") + (p.x < 0 ? "L" : "R");
        engine::GameObject* outer = engine::GameObject::Create("Tire_" + side + "_Pivot", root);
        // Both new nodes take the wheel's world pose before the wheel is moved under them, so
        // turning the pivot turns the wheel about its own origin.
        outer->transform()->SetPositionAndRotation(w->position(), w->rotation());
        engine::GameObject* pivot = engine::GameObject::Create("pivot", outer->transform());
        pivot->transform()->SetPositionAndRotation(w->position(), w->rotation());
        w->SetParent(pivot->transform(), true);
        auto* follower = outer->AddComponent<WheelGroundFollower>();
        follower->Child = pivot->transform();
        follower->groundLayer = engine::LayerMask::GetMask("Crosswalk", "Grass");
        allWheels.push_back(follower);
        engine::Log::Info(side, " ", p.z);
        (p.z < 0 ? frontWheels : rearWheels).push_back(follower);
    }

    engine::Transform* found = nullptr;
    // Only direct children are searched and the first match wins. Without one the method stops
    // here, with the wheels already arranged but carParts untouched.
    for (engine::Transform* c : root->children())
        if (NameHas(c, {"body"})) {
            found = c;
            break;
        }
    if (!found) {
        engine::Log::Warning("No existing body found to convert to BodyVisual.");
        return;
    }
    found->gameObject()->SetName("BodyVisual");
    bodyVisual = found;
    engine::GameObject* bodyNode = engine::GameObject::Create("Body", root);
    bodyNode->transform()->SetLocalPosition(glm::vec3(0.0f));
    Body = bodyNode->transform();
    bodyVisual->SetParent(Body, true);

    const std::vector<engine::Transform*> direct = root->children();  // copy: the loop reparents
    for (engine::Transform* c : direct)
        if (NameHas(c, {"bumper", "hood", "trunk", "mirror"})) c->SetParent(bodyVisual, true);

    // Has to follow the reparenting above, since only nodes below bodyVisual become parts; a hood
    // still under the root would be missed.
    InitializeCarPartsFromBodyVisual();
    engine::Log::Info("Car model structure arranged successfully.");
}

void CarModel::InitializeCarPartsFromBodyVisual() {
    carParts.clear();
    if (!bodyVisual) {
        engine::Log::Warning("bodyVisual not set. Cannot initialize car parts.");
        return;
    }
    std::vector<engine::Transform*> all;
    CollectDepthFirst(bodyVisual, all);
    // Starts at 1 to leave out bodyVisual itself. Descendants at every depth become parts, and a
    // component already on a node is reused, keeping its set values.
    for (std::size_t i = 1; i < all.size(); ++i) {
        engine::GameObject* go = all[i]->gameObject();
        auto* part = go->GetComponent<CarModel_Part>();
        if (!part) {
            part = go->AddComponent<CarModel_Part>();
            engine::Log::Info("Added CarModel_Part to: ", go->name());
        }
        carParts.push_back(part);
    }
}

// Turns the direct children half a turn about the world's vertical axis through the root, leaving
// the root alone. With an unrotated root, a child at offset (1, 0, 2) ends at (-1, 0, -2), which
// swaps the front and rear that ArrangeCarStructure reads from the sign of z.
void CarModel::RotateAllChildren180AroundCenter() {
    engine::Transform* root = transform();
    const glm::vec3 centre = root->position();
    const glm::quat turn = engine::AngleAxis(180.0f, glm::vec3(0, 1, 0));
    const std::vector<engine::Transform*> direct = root->children();
    for (engine::Transform* c : direct) {
        const glm::vec3 p = centre + turn * (c->position() - centre);
        c->SetPositionAndRotation(p, turn * c->rotation());
    }
}

// A new field that points at something inside the model belongs in this list, so that a clone
// refers to its own nodes and components.
void CarModel::RemapReferences(const engine::CloneMap& map) {
    map(bodyVisual, Body, allWheels, frontWheels, rearWheels, carParts, activeSmoke, bodyRenderer);
}

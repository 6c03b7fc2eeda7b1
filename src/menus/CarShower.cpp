/*
 * Swaps the single model on the stage and paints it from the stored choices. The Show methods each
 * resolve a model and an id, then go through SpawnCarModel, which clears the stage, checks what it
 * needs, creates the car and leaves the painting to its CarModel or to PaintEquipped. The paint
 * lookups go by currentCarId_, so it has to match the car on stage. When the stored paint of the
 * shown car changes, RefreshCurrentCar must be called, because spawning the same id again does
 * nothing.
 */
#include "menus/CarShower.h"

#include "economy/CarDatabase.h"
#include "economy/CarUnlockHelper.h"
#include "economy/PlayerCars.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "vehicle/CarModel.h"

namespace Menu {

namespace {

// An index the catalogue no longer has (it shrank since the paint was bought) shows the factory one.
template <class Preset>
const Preset* PresetAt(const std::vector<Preset>& presets, int index, const char* kind) {
    // With no presets there is nothing to fall back on, so this case comes before the index check;
    // index 0 would be out of range too.
    if (presets.empty()) return nullptr;
    // With 3 presets, an index of 5 is logged and shown as preset 0; the stored index is left
    // alone.
    if (index < 0 || index >= static_cast<int>(presets.size())) {
        engine::Log::Warning("[CarShower] equipped ", kind, " preset ", index, " is not in the catalogue");
        index = 0;
    }
    return &presets[static_cast<std::size_t>(index)];
}

}  // namespace

// An owned id ends in 32 hex digits after the underscore, so a preview id can never equal one.
std::string CarShower::PreviewId(CarEnum e) {
    return std::string(CarEnumName(e)) + "_Preview";
}

void CarShower::ShowPlayerCurrentCar() {
    // This call can change the save: it may add a default car or select another one when the
    // current car cannot be driven.
    const std::string id = PlayerCars::GetCurrentCar();
    if (id.empty()) {
        engine::Log::Warning("No current player car to show.");
        return;
    }
    const std::optional<CarEnum> e = PlayerCars::GetCarEnum(id);
    if (!e) {
        engine::Log::Error("[CarShower] current car ", id, " has no readable model");
        return;
    }
    SpawnCarModel(*e, id);
}

void CarShower::ShowPlayerCarByIndex(int index) {
    // The index counts the cars GetAllCars returns. That list leaves out cars that cannot be
    // driven, so it is not a position in the stored id list.
    const auto cars = PlayerCars::GetAllCars();
    if (index < 0 || index >= static_cast<int>(cars.size())) {
        engine::Log::Warning("Player car index out of range.");
        return;
    }
    const auto& [id, model] = cars[static_cast<std::size_t>(index)];
    SpawnCarModel(model, id);
}

void CarShower::ShowDatabaseCar(CarEnum e) {
    SpawnCarModel(e, PreviewId(e));
}

void CarShower::SpawnCarModel(CarEnum e, std::string carId) {
    if (carId.empty()) carId = PreviewId(e);
    // The id is compared rather than the model, so two owned cars of the same model still replace
    // each other.
    if (currentCar_ && currentCarId_ == carId) {
        engine::Log::Info("Same car already spawned. Skipping spawn.");
        return;
    }
    // Clearing comes before the checks below, so a failed spawn leaves an empty stage and not the
    // previous car under the wrong selection.
    Clear();
    const CarDatabase* db = CarDatabase::Instance();
    const DataBase_Car* record = db ? db->GetCarByEnum(e) : nullptr;
    if (!record) {
        engine::Log::Error("[CarShower] no catalogue record for ", CarEnumName(e), "; nothing to show");
        return;
    }
    if (record->carModelPrefab.empty() || !engine::Templates::Has(record->carModelPrefab)) {
        engine::Log::Error("[CarShower] car ", record->carName, " has no model template (\"",
                           record->carModelPrefab, "\"); nothing to show");
        return;
    }
    if (!spawnPoint) {
        engine::Log::Error("[CarShower] no spawn point set; nothing to show");
        return;
    }
    engine::GameObject* car = engine::Templates::Instantiate(record->carModelPrefab, spawnPoint->position(),
                                                             spawnPoint->rotation(), spawnPoint);
    if (!car) return;  // the template logged why
    // While the car is still a child of the spawn point, a zero position and an identity rotation
    // (glm takes w first) put it exactly on that point.
    car->transform()->SetLocalPosition(glm::vec3(0.0f));
    car->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    currentCar_ = car;
    // The id must be set before painting, because PaintEquipped looks up the equipped presets by
    // currentCarId_.
    currentCarId_ = carId;
    // A car model binds to the id and paints itself the way the drive does.
    if (CarModel* model = car->GetComponent<CarModel>()) {
        model->Init(carId, e);
        _model = model;
    } else
        PaintEquipped(e);
    // Detached last, once the pose relative to the spawn point is set; the car is then no longer
    // the spawn point's child, which is why Clear destroys it through currentCar_.
    car->transform()->SetParent(nullptr, true);
}

void CarShower::Clear() {
    if (engine::GameObject* car = currentCar_.get()) engine::Object::Destroy(car);
    // The references and the id are dropped together, so the same-car test in SpawnCarModel cannot
    // match a car that was removed.
    currentCar_.reset();
    _model.reset();
    currentCarId_.clear();
}

void CarShower::RefreshCurrentCar(bool window) {
    if (!currentCar_) return;
    const std::optional<CarEnum> e = PlayerCars::GetCarEnum(currentCarId_);
    if (!e) return;  // a preview: nothing stored to apply
    // Body and glass are both painted again whichever one changed; the window flag only decides
    // about the burst.
    const BodyColorPreset* body = PaintEquipped(*e);
    if (body && !window && color) {
        color->startColor = body->primary;
        color->Play();
    }
}

void CarShower::OnCarPurchased() {
    // The burst is optional in the scene, and it plays in white here whatever paint the car has.
    if (!color) return;
    color->startColor = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    color->Play();
}

const BodyColorPreset* CarShower::PaintEquipped(CarEnum e) {
    const CarDatabase* db = CarDatabase::Instance();
    const DataBase_Car* record = db ? db->GetCarByEnum(e) : nullptr;
    if (!record) return nullptr;
    // A preview id has nothing stored, so it reads the factory presets.
    const BodyColorPreset* body =
        PresetAt(record->bodyColorPresets, CarUnlockHelper::GetEquippedBodyColorIndex(currentCarId_), "body");
    const WindowColorPreset* glass = PresetAt(
        record->windowColorPresets, CarUnlockHelper::GetEquippedWindowColorIndex(currentCarId_), "window");
    // Both presets are needed: if the record lacks either list, nothing is painted, and the null
    // result also keeps RefreshCurrentCar from playing the burst.
    if (!body || !glass) return nullptr;
    Paint(*body, *glass);
    return body;
}

void CarShower::Paint(const BodyColorPreset& body, const WindowColorPreset& window) {
    engine::GameObject* car = currentCar_.get();
    if (!car) return;
    if (CarModel* model = car->GetComponent<CarModel>()) {
        model->ApplyColors(body, window);
        return;
    }
    for (engine::Renderer* r : car->GetComponentsInChildren<engine::Renderer>(true)) {
        // The burst effect is not part of the paint job.
        if (dynamic_cast<engine::ParticleSystem*>(r)) continue;
        engine::MaterialPropertyBlock block;
        // The renderer's present block is read first, so that values other than the three colours
        // are carried over into the block written back.
        r->GetPropertyBlock(block);
        block.SetColor("_PrimaryColor", body.primary);
        block.SetColor("_SecondaryColor", body.secondary);
        block.SetColor("_GlassColor", window.color);
        r->SetPropertyBlock(block);
    }
}

}  // namespace Menu

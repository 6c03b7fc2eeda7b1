/*
 * Runs the garage door and one paid repair per visit. The trigger callbacks keep a set of the
 * car's colliders, and the door follows whether that set is empty. Once a collider's position lies
 * in the bay, OnTriggerStay prices the wear and asks the wallet for the coins; the wallet's
 * callback starts RepairProcess. While isRepairing is set, that routine alone moves the door.
 */
#include "stations/RepairGarage.h"

#include "core/GlobalData.h"
#include "economy/CoinSystem.h"
#include "economy/CurrencyShop.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "vehicle/CarConsumablesSettings.h"
#include "vehicle/CarController.h"
#include "vehicle/CarModel.h"

namespace {
constexpr ConsumableType kRepaired[] = {ConsumableType::Wire, ConsumableType::Tire, ConsumableType::Oil,
                                        ConsumableType::Brake, ConsumableType::Body};
}

bool RepairGarage::Counts(const engine::Collider& other) const {
    // The bay's own collider is ruled out, so it cannot count as a visitor.
    return &other != innerTrigger && other.gameObject() && other.gameObject()->CompareTag(playerCarTag);
}

void RepairGarage::SetDoor(bool open) {
    if (doorAnimator) doorAnimator->SetBool(openParam, open);
}

int RepairGarage::PriceFor(const CarConsumablesSettings& record) const {
    const GlobalData* data = GlobalData::Instance();
    const int each = data ? data->Car_Consumables_Price : 80;
    int worn = 0;
    // With the fallback price of 80, a worn wire and a worn tire cost 160; a condition of exactly
    // wornBelow is not worn.
    for (ConsumableType t : kRepaired)
        if (record.GetConsumable(t) < wornBelow) ++worn;
    return each * worn;
}

void RepairGarage::OnTriggerEnter(engine::Collider& other) {
    if (!Counts(other)) return;
    // Checked before the insert, so only the first of the car's colliders opens the door.
    const bool first = inside_.empty();
    inside_.insert(&other);
    if (first && !isRepairing) SetDoor(true);
}

void RepairGarage::OnTriggerExit(engine::Collider& other) {
    if (!Counts(other)) return;
    inside_.erase(&other);
    if (!inside_.empty()) return;
    // The last collider has left, so the next visit may try a repair again.
    isOld = false;
    if (!isRepairing) SetDoor(false);
}

void RepairGarage::OnTriggerStay(engine::Collider& other) {
    if (!Counts(other) || isOld || isRepairing || !innerTrigger) return;
    if (!innerTrigger->bounds().Contains(other.transform()->position())) return;
    // Set before the checks below, so a missing model, a zero price or a refused payment is not
    // tried again every physics step until the car leaves.
    isOld = true;  // one attempt per visit
    CarController* car = CarController::Instance();
    CarModel* model = car ? car->gameObject()->GetComponentInChildren<CarModel>() : nullptr;
    if (!model || !model->GetSettings()) return;
    calculatePrice = PriceFor(*model->GetSettings());
    if (calculatePrice <= 0) return;  // as new: the car drives through
    CoinSystem* wallet = CoinSystem::Instance();
    if (!wallet) {
        engine::Log::Warning("[RepairGarage] no wallet to pay the repair with");
        return;
    }
    // The callback holds references rather than raw pointers and checks each one, because the
    // garage, car or model may be gone by the time the wallet answers.
    engine::Ref<RepairGarage> self(this);
    engine::Ref<CarController> carRef(car);
    engine::Ref<CarModel> modelRef(model);
    wallet->UseCoin(calculatePrice, true, [self, carRef, modelRef](bool paid) {
        RepairGarage* g = self.get();
        if (!paid || !g || !carRef.get() || !modelRef.get()) return;
        g->StartRoutine(g->RepairProcess(carRef.get(), modelRef.get()));
    });
}

engine::Routine RepairGarage::RepairProcess(CarController* car, CarModel* model) {
    engine::Ref<CarController> carRef(car);
    engine::Ref<CarModel> modelRef(model);
    engine::Log::Info("RepairProcess");
    // Set before the door closes, so colliders entering or leaving during the repair do not move
    // it.
    isRepairing = true;
    SetDoor(false);
    car->Repair(true);
    // The last second is waited separately below: with a duration of 3, the car is restored and
    // moved after 2 seconds and the door opens after 3.
    co_await engine::Seconds(repairDuration - 1.0f);
    // The raw pointers may have gone stale during the wait, so both are fetched again.
    if ((car = carRef.get()) && (model = modelRef.get())) {
        if (CarConsumablesSettings* record = model->GetSettings()) {
            for (ConsumableType t : kRepaired) record->ChangeConsumable(t, 1.0f);
            record->Save();
        }
        model->Repair();
        model->Refresh(false);
        // The move happens while the door is still shut; without an exit point the car stays where
        // it is.
        if (carExitPoint) car->SetPosition(carExitPoint->position(), carExitPoint->eulerAngles());
    }
    co_await engine::Seconds(1.0f);
    if (particle) particle->Play();
    if (whoofSource) whoofSource->Play();
    // Ends what Repair(true) began, if the car still exists. The door and the flag are reset even
    // without it, so the garage can serve again.
    if ((car = carRef.get())) car->Repair(false);
    SetDoor(true);
    isRepairing = false;
}

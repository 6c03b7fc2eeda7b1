#include "vehicle/UI_EmptyFuel.h"

#include "core/TimeService.h"
#include "economy/CoinSystem.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/object.h"
#include "platform/object/scene_manager.h"
#include "vehicle/CarController.h"
#include "vehicle/Fuel.h"

namespace {

Fuel* CarFuel() {
    CarController* car = CarController::Instance();
    if (!car) return nullptr;
    return car->_fuel ? car->_fuel : car->GetComponent<Fuel>();
}

}  // namespace

void UI_EmptyFuel::Start() {
    if (Fuel* f = fuel ? fuel : CarFuel()) Bind(f);
    if (Obj) Obj->SetActive(false);
}

// The car can be set up after this page starts; it is picked up as soon as it exists.
void UI_EmptyFuel::Update() {
    if (!bound_)
        if (Fuel* f = fuel ? fuel : CarFuel()) Bind(f);
}

void UI_EmptyFuel::Bind(Fuel* f) {
    fuel = f;
    bound_ = true;
    emptySub_ = f->OnTankEmpty.Subscribe([ref = engine::Ref<UI_EmptyFuel>(this)] {
        if (UI_EmptyFuel* self = ref.get()) self->Active();
    });
}

void UI_EmptyFuel::Active() {
    // TODO(voice): DriverVoice.Play(DriverDialogue.OutOfFuel)
    if (TimeService::Instance()) TimeService::Instance()->LerpTimeScale(0);
    if (Obj) Obj->SetActive(true);
}

void UI_EmptyFuel::OnGasClick() {
    CoinSystem* wallet = CoinSystem::Instance();
    if (!wallet) {
        engine::Log::Warning("[UI_EmptyFuel] No wallet.");
        return;
    }
    // Short of gems the wallet refuses and the page stays up.
    wallet->UseGem(PriceGem, true, [ref = engine::Ref<UI_EmptyFuel>(this)](bool ok) {
        UI_EmptyFuel* self = ref.get();
        if (!ok || !self) return;
        if (TimeService::Instance()) TimeService::Instance()->ResetTimeScale();
        if (self->fuel) self->fuel->AddFuel(self->RefillLiters);
        if (self->Obj) self->Obj->SetActive(false);
    });
}

void UI_EmptyFuel::OnMenuClick() {
    // One drive per load of the city: the way back is a fresh start through the loader.
    if (TimeService::Instance()) TimeService::Instance()->ResetTimeScale();
    engine::SceneManager::LoadScene("Loading");
}

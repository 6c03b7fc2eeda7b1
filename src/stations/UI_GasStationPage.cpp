/*
 * Runs the pump page: a held button starts a routine that sells litre after litre until the finger
 * lifts, the tank is full or payment fails. Awake finds the tank and wires the buttons and clip
 * events; Active opens the page with fresh totals, StartPump launches Pump, and Deactive closes
 * the page and reports the litres sold. isActive gates new pumping and tells a late hide event
 * that the page is open again, while pumpRoutine keeps a second pump from starting.
 */
#include "stations/UI_GasStationPage.h"

#include "economy/DailyChallengeManager.h"

#include "core/DigitCounter.h"
#include "core/DriverVoice.h"
#include "core/MathHelper.h"
#include "economy/CoinSystem.h"
#include "economy/CurrencyShop.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/random.h"
#include "platform/ui/button.h"
#include "vehicle/CarController.h"
#include "vehicle/Fuel.h"

void UI_GasStationPage::Awake() {
    PublishInstance();
    if (!fuel) {
        // A tank set in the scene wins, then the car's own, then the one on the object named
        // PlayerCar. Without any, the page still opens but StartPump does nothing.
        if (CarController* car = CarController::Instance()) fuel = car->_fuel;
        if (!fuel)
            if (engine::GameObject* go = engine::GameObject::Find("PlayerCar"))
                fuel = go->GetComponent<Fuel>();
        if (!fuel) engine::Log::Warning("Fuel component not found in scene.");
    }
    Wire(pumpButtonLow, priceLow);
    Wire(pumpButtonHigh, priceHigh);
    Wire(pumpButtonFree, 0.0f);
    if (litreCounter) litreCounter->Set(0);
    if (costCounter) costCounter->Set(0);
    // The hide clip ends with OnEndAnimation; the nozzle sound is cued by the show clip.
    if (Animator) {
        // The handlers look the page up through a Ref at each event, so an event that comes after
        // its destruction does nothing.
        engine::Ref<UI_GasStationPage> self(this);
        Animator->AddEventHandler("OnEndAnimation", [self](const engine::AnimationEvent&) {
            if (UI_GasStationPage* p = self.get()) p->OnEndAnimation();
        });
        Animator->AddEventHandler("PlayNozzle", [self](const engine::AnimationEvent&) {
            if (UI_GasStationPage* p = self.get()) p->PlayNozzle();
        });
    }
    if (Obj) Obj->SetActive(false);
}

void UI_GasStationPage::OnDestroy() {
    ReleaseInstance();
}

void UI_GasStationPage::Wire(engine::Button* button, float price) {
    if (!button) {
        engine::Log::Warning("Pump button reference missing.");
        return;
    }
    // The pump runs exactly as long as the finger holds the button.
    button->onPointerDown.Clear();
    // Drops handlers already on the button, so wiring it again replaces them instead of stacking a
    // second set.
    button->onPointerUp.Clear();
    button->onPointerExit.Clear();
    engine::Ref<UI_GasStationPage> self(this);
    button->onPointerDown
        .Subscribe([self, price] {
            if (UI_GasStationPage* p = self.get()) p->StartPump(price);
        })
        .Release();
    button->onPointerUp
        .Subscribe([self] {
            if (UI_GasStationPage* p = self.get()) p->StopPump();
        })
        .Release();
    // Sliding off the button counts as letting go; an up event after that finds no routine left to
    // stop.
    button->onPointerExit
        .Subscribe([self] {
            if (UI_GasStationPage* p = self.get()) p->StopPump();
        })
        .Release();
}

void UI_GasStationPage::Active() {
    if (Obj) Obj->SetActive(true);
    if (CloseObj) CloseObj->SetActive(true);
    isActive = true;
    ResetSession();
}

void UI_GasStationPage::ResetSession() {
    totalLitres = totalCost = 0;
    UpdateCounters(true);
}

void UI_GasStationPage::StartPump(float price) {
    // A second press while a pump runs is ignored, so the price of the first press holds.
    if (!isActive || pumpRoutine || !fuel) return;
    // The routine runs up to its first wait inside StartRoutine: at a full tank it is already over
    // by the time its id comes back, and keeping that id would lock the pump.
    pumpFinished_ = false;
    const engine::RoutineId id = StartRoutine(Pump(price));
    if (!pumpFinished_) pumpRoutine = id;
}

engine::Routine UI_GasStationPage::Pump(float price) {
    // Seconds per litre: a pumpRate of 2 waits 0.5 s. The rate must be above 0 and is read once,
    // so a change applies from the next press.
    const float interval = 1.0f / pumpRate;
    if (_pumpSfx) _pumpSfx->Play();
    for (;;) {
        if (fuel->maxFuel - fuel->currentFuel <= 0.0f) break;
        if (price > static_cast<float>(CoinSystem::Coin())) {
            // Refused like any coin spend that falls short: the coin shop opens, nothing is charged.
            if (CurrencyShop* shop = CurrencyShop::Instance())
                shop->ShowTab(CurrencyShop::Tab::Coin);
            else
                engine::Log::Warning("[UI_GasStationPage] not enough coins and no currency shop to open");
            break;
        }
        // Coins are whole, so the price is rounded with ties going to the even number: 2.5 charges
        // 2 and 3.5 charges 4. The free pump charges 0 and counts as paid without touching the
        // wallet.
        const int charge = static_cast<int>(MathHelper::RoundHalfEven(price));
        bool paid = charge == 0;
        if (!paid) {
            // paid is read right after this call, so the wallet has to answer before UseCoin
            // returns for the litre to be given.
            if (CoinSystem* wallet = CoinSystem::Instance())
                wallet->UseCoin(charge, true, [&paid](bool ok) { paid = ok; });
            else if (CoinSystem::Coin() >= charge) {
                CoinSystem::SetCoin(CoinSystem::Coin() - charge);
                paid = true;
            }
        }
        if (!paid) break;
        fuel->AddFuel(1);
        totalLitres += 1;
        totalCost += price;
        UpdateCounters(false);
        // The wait follows the sale, so the first litre comes at once and a short tap still buys
        // one.
        co_await engine::Seconds(interval);
    }
    if (_pumpSfx) _pumpSfx->Stop();
    // Cleared before StopPump, which would otherwise stop the very routine that is calling it. The
    // flag below tells StartPump not to keep the id when the loop ended before its first wait.
    pumpRoutine = {};
    pumpFinished_ = true;
    StopPump();
}

void UI_GasStationPage::StopPump() {
    if (_pumpSfx) _pumpSfx->Stop();
    if (pumpRoutine) {
        const engine::RoutineId id = pumpRoutine;
        pumpRoutine = {};
        StopRoutine(id);
    }
}

void UI_GasStationPage::UpdateCounters(bool immediate) {
    const int litres = static_cast<int>(MathHelper::RoundHalfEven(totalLitres));
    const int cost = static_cast<int>(MathHelper::RoundHalfEven(totalCost));
    for (auto [counter, value] : {std::pair{litreCounter, litres}, std::pair{costCounter, cost}}) {
        if (!counter) continue;
        if (immediate)
            counter->Set(value);
        else
            counter->DisplayNumber(value, -1.0f);
    }
}

void UI_GasStationPage::Deactive() {
    if (!isActive) return;
    if (CloseObj) CloseObj->SetActive(false);
    // Must be false before OnEndAnimation runs, which leaves the panel up while the page is
    // active.
    isActive = false;
    if (Animator && Animator->isActiveAndEnabled())
        Animator->SetTrigger(kHideTrigger);
    else
        OnEndAnimation();  // nothing to animate: closed at once
    if (engine::Random::Value() < 0.5f) DriverVoice::Play(DialogueEnums::DriverDialogue::Refuel);
    // Closing does not clear the totals, the next Active does, so they can still be read here.
    const int litres = static_cast<int>(MathHelper::RoundHalfEven(totalLitres));
    if (DailyChallengeManager* challenges = DailyChallengeManager::Instance())
        challenges->ReportProgress(ChallengeType::Use_GasStation_Litter, litres);
    OnLitresPumped.Raise(litres);
}

void UI_GasStationPage::OnEndAnimation() {
    // A car that drove in again during the hide animation reopened the page: it stays.
    if (isActive) return;
    if (Obj) Obj->SetActive(false);
}

void UI_GasStationPage::PlayNozzle() {
    if (_nozzleSfx) _nozzleSfx->Play();
}

/*
 * Keeps the on-screen gauge in step with a Fuel component and the stored reserve. Binding happens
 * in Start, or in a later Update once the car exists, and subscribes to the tank's refill event.
 * Update polls the tank for needle, full mark and low light, while reserve changes reach the text
 * only through refeshExtraFuel, which sets up a count that Update then plays.
 */
#include "vehicle/FuelUI.h"

#include <algorithm>

#include "core/MathHelper.h"
#include "core/NumberFormat.h"
#include "core/TimeService.h"
#include "core/TutorialPage.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/object.h"
#include "platform/object/transform.h"
#include "platform/time.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "vehicle/CarController.h"
#include "vehicle/Fuel.h"
#include "vehicle/PlayerReserves.h"

namespace {

constexpr float kLowFuelFraction = 0.2f;
constexpr float kNeedleRate = 7.0f;  // fraction of the remaining turn per second
constexpr float kGlowSeconds = 2.0f;

Fuel* FindFuel() {
    CarController* car = CarController::Instance();
    if (!car) return nullptr;
    return car->_fuel ? car->_fuel : car->GetComponent<Fuel>();
}

}  // namespace

void FuelUI::Start() {
    if (!fuelScript) {
        engine::Log::Warning("Fuel script is not assigned.");
        fuelScript = FindFuel();
    }
    if (!fuelPointer) engine::Log::Warning("Fuel pointer UI Image is not assigned.");
    if (!lowFuelLight) engine::Log::Warning("Low fuel light is not assigned.");
    // The car may be set up after the gauge first shows; Update binds it when it appears.
    if (fuelScript) Bind(fuelScript);
    if (lowFuelLight) lowFuelLight->SetActive(false);
    refeshExtraFuel();
}

void FuelUI::OnDestroy() {
    refillSub_.Reset();
}

// Setting bound_ ends the per-frame search in Update. The callback goes through a Ref, so a refill
// raised after this gauge is gone does nothing.
void FuelUI::Bind(Fuel* fuel) {
    fuelScript = fuel;
    bound_ = true;
    refillSub_ = fuel->OnTankRefill.Subscribe([ref = engine::Ref<FuelUI>(this)] {
        if (FuelUI* self = ref.get()) self->OnTankRefill();
    });
}

// Not clamped: callers that need an angle or a mask amount clamp it themselves. Without a tank, or
// with no capacity, it reads 0.
float FuelUI::Fill() const {
    if (!fuelScript || fuelScript->maxFuel <= 0) return 0;
    return fuelScript->currentFuel / fuelScript->maxFuel;
}

// Counts from the last reserve seen to the current one: 150 down to 50 shows 100 halfway through.
// lastEX moves to the new value at once, so a call during a count starts from that count's target,
// not from the number on screen.
void FuelUI::refeshExtraFuel() {
    if (!ExtraFuelText) return;
    const float reserve = PlayerReserves::Fuel();
    ef_start = static_cast<float>(MathHelper::RoundHalfEven(lastEX));
    ef_end = static_cast<float>(MathHelper::RoundHalfEven(reserve));
    ef_t = 0;
    ef_f = 0;
    ef_isLerp = true;
    lastEX = reserve;
}

void FuelUI::deactiveExtraFuel() {
    if (extraFuelGlowObj) extraFuelGlowObj->SetActive(false);
}

// Fuel raises this after taking the litres from the reserve and adding them to the tank, so both
// reads here are already new. A reserve of 30 in a 100 litre tank gives a fill of 0.3.
void FuelUI::OnTankRefill() {
    refeshExtraFuel();
    if (extraFuelGlowObj) extraFuelGlowObj->SetActive(true);
    if (extraFuelMaskImage)
        extraFuelMaskImage->fillAmount =
            extraFuelMin + std::clamp(Fill(), 0.0f, 1.0f) * (extraFuelMax - extraFuelMin);
    Invoke([this] { deactiveExtraFuel(); }, kGlowSeconds);
}

void FuelUI::Update() {
    if (!bound_) {
        if (Fuel* fuel = fuelScript ? fuelScript : FindFuel()) Bind(fuel);
    }

    // The reserve counts in real time so it still moves while the fuel page holds the game still.
    if (ef_isLerp && ExtraFuelText) {
        ef_t += engine::Time::unscaledDeltaTime();
        ef_f = ef_t / ef_d;
        if (ef_f >= 1) {
            ExtraFuelText->SetText(NumberFormat::Amount(lastEX));
            ef_isLerp = false;
        } else {
            const float v = ef_start + (ef_end - ef_start) * ef_f;
            ExtraFuelText->SetText(MathHelper::GetStringWithComma(MathHelper::RoundHalfEven(v)));
        }
    }

    if (!fuelScript) return;
    const float fill = Fill();
    if (fuelPointer) {
        const float target =
            emptyRotationAngle + (fullRotationAngle - emptyRotationAngle) * std::clamp(fill, 0.0f, 1.0f);
        // At 350 with a target of 10, diff is -340 and wraps to 20, so the needle turns 20 degrees
        // on instead of 340 back.
        const float now = fuelPointer->localEulerAngles().z;
        // Euler read-backs wrap; chase along the short way in the gauge's own range.
        float diff = target - now;
        while (diff > 180.0f) diff -= 360.0f;
        while (diff < -180.0f) diff += 360.0f;
        // Capped at 1 so that a frame longer than a seventh of a second lands on the target
        // instead of passing it.
        const float step = std::min(1.0f, kNeedleRate * engine::Time::deltaTime());
        fuelPointer->SetLocalEulerAngles({0, 0, now + diff * step});
    }
    if (fullAlertObj) fullAlertObj->SetActive(fill >= 1.0f);

    const bool low = fuelScript->currentFuel <= kLowFuelFraction * fuelScript->maxFuel;
    const bool lightOn = lowFuelLight && lowFuelLight->activeSelf();
    if (lowFuelLight) {
        // The light's own active state remembers that the warning was given, so the event and
        // tutorial fire once per fall to the mark, not every frame.
        if (low && !lightOn) {
            // TODO(voice): DriverVoice.Play(DriverDialogue.LowFuel)
            OnLowFuel.Raise();
            if (GasTutorial) GasTutorial->Active();
            lowFuelLight->SetActive(true);
        } else if (!low && lightOn) {
            lowFuelLight->SetActive(false);
        }
    }
}

void FuelUI::OnFuelClick() {
    if (TimeService::Instance()) TimeService::Instance()->LerpTimeScale(0);
    refeshExtraFuel();
    const bool opened = openFuelPage && openFuelPage([ref = engine::Ref<FuelUI>(this)] {
                            if (FuelUI* self = ref.get()) self->refeshExtraFuel();
                            if (TimeService::Instance()) TimeService::Instance()->LerpTimeScale(1);
                        });
    // With no page the close action will not run, so time has to be set going again here.
    if (!opened) {
        engine::Log::Warning("[FuelUI] No fuel page.");
        if (TimeService::Instance()) TimeService::Instance()->LerpTimeScale(1);
    }
}

#include "vehicle/Fuel.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/time.h"
#include "vehicle/CarConsumablesSettings.h"
#include "vehicle/CarController.h"
#include "vehicle/PlayerReserves.h"

void Fuel::Start() {
    if (!carController) carController = GetComponent<CarController>();
    if (!carController) engine::Log::Error("CarController not found! Fuel script requires a CarController.");
}

void Fuel::Update() {
    if (!carController || currentFuel <= 0) return;
    const float dt = engine::Time::deltaTime();
    const float s = carController->currentSpeed;

    // One frame a second skips the save, so the record's own once-a-second write gets its turn.
    t += dt;
    if (t < 1) {
        b += s * dt;
        SaveFuel();
    } else {
        b = 0;
        t = 0;
    }

    // Reversing burns fuel like driving forward.
    currentFuel -= std::abs(s) * dt * fuelConsumptionRate;
    if (currentFuel > 0) return;

    const float reserve = PlayerReserves::Fuel();
    if (reserve > 0) {
        const float liters = std::min(reserve, maxFuel);
        PlayerReserves::SetFuel(reserve - liters);
        // The last frame may have drawn the tank a little below zero; a dry tank holds nothing.
        currentFuel = 0;
        AddFuel(liters);
        OnTankRefill.Raise();
    } else {
        currentFuel = 0;
        carController->isBlockByFuel = true;
        SaveFuel();
        // Written at once: left to the once-a-second write it would never come, as a dry tank no
        // longer updates, and the next drive would start with the fuel of the last write.
        if (carSettings) {
            carSettings->Save();
            lastSave = static_cast<float>(engine::Time::time());
        }
        OnTankEmpty.Raise();
    }
}

void Fuel::Init(const std::string&, CarConsumablesSettings* settings) {
    carSettings = settings;
    if (!carController) carController = GetComponent<CarController>();
    if (settings) currentFuel = settings->gas * maxFuel;
    if (startingFuel > currentFuel) {
        currentFuel = startingFuel;
        SaveFuel();
    }
    if (currentFuel > 0) refreshBlocking();
    const float acc = carController ? carController->accSpeed() : 0.0f;
    fuelConsumptionRate = acc > 0 ? maxFuel / (acc * timeToUse) : 0.0f;
}

void Fuel::AddFuel(float liters) {
    currentFuel = std::min(currentFuel + liters, maxFuel);
    if (currentFuel > 0) refreshBlocking();
    SaveFuel();
}

void Fuel::SaveFuel() {
    if (!carSettings || maxFuel <= 0) return;
    fFuel = currentFuel / maxFuel;
    carSettings->ChangeConsumable(ConsumableType::Gas, fFuel);
    const float now = static_cast<float>(engine::Time::time());
    if (now - lastSave >= 1.0f) {
        lastSave = now;
        carSettings->Save();
    }
}

void Fuel::FullTheTank() {
    currentFuel = maxFuel;
    SaveFuel();
}

void Fuel::refreshBlocking() {
    if (carController && currentFuel > 0) carController->isBlockByFuel = false;
}

#include "vehicle/Fuel.h"

#include <algorithm>

#include "vehicle/CarConsumablesSettings.h"
#include "vehicle/CarController.h"

void Fuel::Start() {}

void Fuel::Update() {}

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

void Fuel::SaveFuel() {}

void Fuel::FullTheTank() {
    currentFuel = maxFuel;
    SaveFuel();
}

void Fuel::refreshBlocking() {
    if (carController && currentFuel > 0) carController->isBlockByFuel = false;
}

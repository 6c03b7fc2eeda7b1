#pragma once
// The car's tank. Driving empties it in proportion to the speed value; a dry tank refills itself
// from the player's fuel reserve, or blocks the car when the reserve is empty.
#include <string>

#include "platform/event.h"
#include "platform/object/component.h"

namespace engine {
class GameObject;
}
class CarController;
class CarConsumablesSettings;

class Fuel : public engine::Component {
  public:
    float maxFuel = 100;
    float currentFuel = 100;
    float timeToUse = 300;    // seconds at full throttle that empty a full tank
    float startingFuel = 10;  // at least this much at the start of a drive
    engine::GameObject* EmptyFuel = nullptr;
    float fuelConsumptionRate = 0;

    engine::Event<> OnTankEmpty;
    engine::Event<> OnTankRefill;

    void Start() override;
    void Update() override;

    void Init(const std::string& carId, CarConsumablesSettings* settings);
    void AddFuel(float liters);
    void SaveFuel();
    void FullTheTank();
    float GetNeededFuel() const { return maxFuel - currentFuel; }
    void refreshBlocking();

  private:
    CarController* carController = nullptr;
    CarConsumablesSettings* carSettings = nullptr;
    float t = 0;
    float b = 0;
    float fFuel = 0;
    float lastSave = 0;
};

#pragma once
// One car's wear record: six conditions from 0 (worn out) to 1 (new), stored per car under
// "Car_<carName>_<Wire|Tire|Oil|Brake|Body|Gas>". Changes are not clamped here (the writers keep them
// in range), but loading takes a stored value outside 0..1 as its nearest bound, and infinity as new.
#include <array>
#include <string>
#include <string_view>

#include "vehicle/ConsumableType.h"

class CarConsumablesSettings {
  public:
    explicit CarConsumablesSettings(std::string name) : carName(std::move(name)) {}

    std::string carName;
    float wire = 1, tire = 1, oil = 1, brake = 1, body = 1, gas = 1;

    CarConsumablesSettings Clone(std::string nameofCloneCar) const;
    // Logs "<Member>==> <value>" for every type but Gas, which changes every frame of a drive.
    void ChangeConsumable(ConsumableType type, float value);
    float GetConsumable(ConsumableType type) const;  // 0 outside the enum
    void Save() const;                               // all six, in enum order, through PlayerSave
    void Load();                                     // all six, missing keys as 1
    std::string Key(ConsumableType type) const;

  private:
    // Save runs about once a second in a drive: its six keys are built once per car name.
    const std::string& CachedKey(ConsumableType type) const;
    mutable std::string keysFor_;
    mutable bool keysBuilt_ = false;
    mutable std::array<std::string, kConsumableTypeCount> keys_;
};

#pragma once
// One driver of the driver store.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "economy/PurchasePrice.h"

class DataBase_Driver {
  public:
    std::string name;  // internal name; key of the ownership flag
    std::string description;
    std::string farsiName;       // shown to the player, stored already shaped
    std::string carModelPrefab;  // template of the driver's figure, e.g. "Drivers/Reza"
    std::string voice;           // name of the driver's voice line set
    PurchasePrice Price;

    // "Driver-" + name, through PlayerSave.
    bool IsPurchased() const;
    void SetIsPurchased(bool value) const;
    // Free drivers need no purchase flag.
    bool IsAvailble() const;

    static std::optional<DataBase_Driver> FromJson(const nlohmann::json& json, const std::string& owner);
};

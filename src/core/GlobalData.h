#pragma once
// Game-wide tuning, read from the data asset "GlobalData" on first use and kept for the run.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class GlobalData {
  public:
    std::string Car_Prefa_HoodSmokeb;      // template of the smoke put on a badly damaged car's hood
    int FirstDefaultCar = 0;               // CarEnum of the car a new player gets
    int Car_Body_Crash_Health_Count = 50;  // hard crashes that take the body from 1 to 0
    int Car_Consumables_Price = 80;        // coins to restore one worn consumable

    // The loaded asset, or nullptr (logged) when it cannot be loaded; the next call tries again.
    // The pointer stays valid at least until the next call.
    static const GlobalData* Instance();

    // Missing or unusable fields keep their defaults, with a log line; nullopt when the JSON is
    // not an object.
    static std::optional<GlobalData> FromJson(const nlohmann::json& json);
};

#pragma once
// The driver catalogue, asset "Databases/DriverDatabase", and which driver the player drives with.
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/DataBase_Driver.h"

class DriverDatabase {
  public:
    static constexpr const char* kAssetPath = "Databases/DriverDatabase";

    std::vector<DataBase_Driver> drivers;

    // nullptr with "DriverDatabase asset not found in Resources folder!"; the next call tries again.
    static const DriverDatabase* Instance();

    // "CurrentDriver", default 0, through PlayerSave.
    static int Current();
    static void SetCurrent(int index);
    // drivers[Current()]; a stored index outside the table (a catalogue that shrank) gives the
    // first driver, and nullptr only for an empty table.
    const DataBase_Driver* GetCurrent() const;

    static std::optional<DriverDatabase> FromJson(const nlohmann::json& json);
};

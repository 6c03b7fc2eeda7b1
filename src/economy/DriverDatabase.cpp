/*
 * Loads the driver catalogue and resolves the player's choice in it. The choice is saved as a
 * position in the drivers list, so reordering the catalogue changes who is selected.
 */
#include "economy/DriverDatabase.h"

#include <memory>

#include "core/PlayerSave.h"
#include "economy/CatalogueJson.h"
#include "platform/assets/resources.h"
#include "platform/log.h"

namespace {
constexpr const char* kOwner = "DriverDatabase";
}

const DriverDatabase* DriverDatabase::Instance() {
    const DriverDatabase* kept = engine::Resources::LoadKept<DriverDatabase>(kAssetPath);
    if (!kept) engine::Log::Error("DriverDatabase asset not found in Resources folder!");
    return kept;
}

// Returns the stored number as it is; GetCurrent does the range check.
int DriverDatabase::Current() {
    return PlayerSave::GetInt("CurrentDriver", 0);
}

// Stores the index unchecked, as a static method has no table to compare it with.
void DriverDatabase::SetCurrent(int index) {
    PlayerSave::SetInt("CurrentDriver", index);
}

// The result points into drivers, so it holds only while that vector is unchanged.
const DataBase_Driver* DriverDatabase::GetCurrent() const {
    // Must come before the range check, whose fallback calls front(), which is undefined on an
    // empty vector.
    if (drivers.empty()) {
        engine::Log::Warning("[", kOwner, "] no drivers in the catalogue");
        return nullptr;
    }
    const int i = Current();
    // With three drivers, a stored 3 or -1 gives drivers[0]. The save isn't corrected, so the
    // warning returns on each call until SetCurrent stores a valid index.
    if (i < 0 || i >= static_cast<int>(drivers.size())) {
        engine::Log::Warning("[", kOwner, "] stored driver ", i, " is not in the catalogue; using the first");
        return &drivers.front();
    }
    return &drivers[static_cast<std::size_t>(i)];
}

std::optional<DriverDatabase> DriverDatabase::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        engine::Log::Error("[", kOwner, "] the asset should be a JSON object, not ", json.type_name());
        return std::nullopt;
    }
    DriverDatabase db;
    if (!catalogue_json::ReadList<DataBase_Driver>(
            json, "drivers", db.drivers, kOwner,
            [](const nlohmann::json& d) { return DataBase_Driver::FromJson(d, kOwner); }))
        return std::nullopt;
    catalogue_json::WarnUnknownFields(json, kOwner, {"drivers"});
    return db;
}

/*
 * Reads a driver from the catalogue and keeps its ownership in PlayerSave, under a key made from
 * the name. The object itself holds no purchase state, so copies of a driver agree.
 */
#include "economy/DataBase_Driver.h"

#include "core/PlayerSave.h"
#include "economy/CatalogueJson.h"
#include "platform/assets/json_fields.h"

// Renaming a driver loses sight of earlier purchases, and two drivers with one name would share
// the flag.
bool DataBase_Driver::IsPurchased() const {
    return PlayerSave::GetBool("Driver-" + name, false);
}

void DataBase_Driver::SetIsPurchased(bool value) const {
    PlayerSave::SetBool("Driver-" + name, value);
}

// The price is tested first, so a free driver is available without a look at the save.
bool DataBase_Driver::IsAvailble() const {
    return Price.amount == 0 || IsPurchased();
}

std::optional<DataBase_Driver> DataBase_Driver::FromJson(const nlohmann::json& j, const std::string& owner) {
    engine::JsonFields f(j, owner);
    if (!f.IsObject()) return std::nullopt;
    DataBase_Driver d;
    f.String("name", d.name);
    f.String("description", d.description);
    f.String("farsiName", d.farsiName);
    f.String("carModelPrefab", d.carModelPrefab);
    f.String("voice", d.voice);
    catalogue_json::ReadPrice(j, "Price", d.Price, owner);
    catalogue_json::WarnUnknownFields(
        j, owner, {"name", "description", "farsiName", "carModelPrefab", "voice", "Price"});
    return d;
}

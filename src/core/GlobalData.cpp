/*
 * Reads the tuning asset field by field over the defaults of the class. Instance fetches the kept
 * copy and passes a failed load on as nullptr. FromJson gives up only when the JSON is not an
 * object, so one bad field costs just that field.
 */
#include "core/GlobalData.h"

#include <memory>

#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/log.h"

const GlobalData* GlobalData::Instance() {
    const GlobalData* kept = engine::Resources::LoadKept<GlobalData>("GlobalData");
    if (!kept)
        engine::Log::Error("[GlobalData] the GlobalData asset could not be loaded; trying again on next use");
    return kept;
}

std::optional<GlobalData> GlobalData::FromJson(const nlohmann::json& json) {
    engine::JsonFields f(json, "GlobalData");
    if (!f.IsObject()) return std::nullopt;
    // Starts out with the member defaults, which stay wherever a read below finds nothing usable:
    // without Car_Consumables_Price the price is 80.
    GlobalData g;
    // These two have no sensible built-in value: the content must give them.
    if (!f.Has("Car_Prefa_HoodSmokeb"))
        engine::Log::Warning(
            "[GlobalData] field \"Car_Prefa_HoodSmokeb\" missing; damaged cars get no hood smoke");
    if (!f.Has("FirstDefaultCar"))
        engine::Log::Warning("[GlobalData] field \"FirstDefaultCar\" missing; new players get car 0");
    f.String("Car_Prefa_HoodSmokeb", g.Car_Prefa_HoodSmokeb);
    f.Int("FirstDefaultCar", g.FirstDefaultCar, 0);
    // The body loses 1/count per hard crash, so 0 would divide by zero.
    f.Int("Car_Body_Crash_Health_Count", g.Car_Body_Crash_Health_Count, 1);
    f.Int("Car_Consumables_Price", g.Car_Consumables_Price, 0);
    f.WarnUnknownFields();
    return g;
}

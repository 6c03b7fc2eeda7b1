/*
 * Turns one catalogue record into a car and back. FromJson starts from a car holding the defaults,
 * overlays the fields the record has, and hands each entry of the two preset lists to ReadBody or
 * ReadWindow. ToJson writes the same keys, in a fixed order. A field's key therefore stands in
 * three places, the read, the known-field list and the writer, and these must change together. A
 * record fails as a whole or yields a car; no half-read car gets out.
 */
#include "economy/DataBase_Car.h"

#include "economy/CatalogueJson.h"
#include "platform/assets/json_fields.h"
#include "platform/log.h"

namespace {

// Gives nullopt only for an entry that is not an object. The results of the colour and price
// readers are not checked, so a problem in one of those fields does not by itself drop the preset.
std::optional<BodyColorPreset> ReadBody(const nlohmann::json& j, const std::string& owner) {
    engine::JsonFields f(j, owner);
    if (!f.IsObject()) return std::nullopt;
    BodyColorPreset p;
    f.String("name", p.name);
    catalogue_json::ReadColor(j, "primary", p.primary, owner);
    catalogue_json::ReadColor(j, "secondary", p.secondary, owner);
    catalogue_json::ReadPrice(j, "Price", p.Price, owner);
    // Must list the same keys as the reads above, or a field in proper use would be reported as
    // unknown.
    catalogue_json::WarnUnknownFields(j, owner, {"name", "primary", "secondary", "Price"});
    return p;
}

// Works as ReadBody does, with one colour in place of two. A preset without "color" stays opaque
// white, the default of WindowColorPreset.
std::optional<WindowColorPreset> ReadWindow(const nlohmann::json& j, const std::string& owner) {
    engine::JsonFields f(j, owner);
    if (!f.IsObject()) return std::nullopt;
    WindowColorPreset p;
    f.String("name", p.name);
    catalogue_json::ReadColor(j, "color", p.color, owner);
    catalogue_json::ReadPrice(j, "Price", p.Price, owner);
    catalogue_json::WarnUnknownFields(j, owner, {"name", "color", "Price"});
    return p;
}

}  // namespace

// Reads in the order of the class's fields. carName comes before the carEnum check so that the
// error message can name the car that is being rejected.
std::optional<DataBase_Car> DataBase_Car::FromJson(const nlohmann::json& j, const std::string& owner) {
    engine::JsonFields f(j, owner);
    if (!f.IsObject()) return std::nullopt;
    DataBase_Car c;
    f.String("carName", c.carName);
    f.String("persianName", c.persianName);
    f.String("carModelPrefab", c.carModelPrefab);
    const auto e = j.find("carEnum");
    // Held apart from c.carEnum, which already has a valid default: without the optional, a record
    // with a bad carEnum would pass for a Dyane.
    std::optional<CarEnum> carEnum;
    // Accepts the enum's name, which is the form ToJson writes.
    if (e != j.end() && e->is_string()) carEnum = CarEnumFromName(e->get_ref<const std::string&>());
    // Accepts the enum's number as well. A value such as 2.5 or true is neither string nor
    // integer, so carEnum stays empty and the record is refused below.
    if (e != j.end() && e->is_number_integer()) carEnum = CarEnumFromInt(e->get<int>());
    if (!carEnum) {
        // Shows the offending value as JSON text; dump may run only on a found field, hence the
        // test against end first.
        engine::Log::Error("[", owner, "] car \"", c.carName, "\" has no valid carEnum (",
                           e == j.end() ? std::string("missing") : e->dump(), ")");
        return std::nullopt;
    }
    c.carEnum = *carEnum;
    f.Int("sortOrder", c.sortOrder);
    catalogue_json::ReadPrice(j, "Price", c.Price, owner);
    // The trailing 0 is the lower limit for these tuning values. A record that leaves one out
    // keeps the class default, so a car without "maxNitro" has 100, but one without "accSpeed" has
    // 0.
    f.Float("accSpeed", c.accSpeed, 0);
    f.Float("revSpeed", c.revSpeed, 0);
    f.Float("turnSpeed", c.turnSpeed, 0);
    f.Float("maxSpeed", c.maxSpeed, 0);
    f.Float("nitroMultiplier", c.nitroMultiplier, 0);
    f.Float("maxNitro", c.maxNitro, 0);
    f.Float("nitroUseRate", c.nitroUseRate, 0);
    f.Float("minNitroToActivate", c.minNitroToActivate, 0);
    // Passed without a lower limit because it is a bit mask: with bit 31 set, the int is negative
    // and still a proper mask.
    f.Int("crashTriggerLayers", c.crashTriggerLayers);
    f.Float("crashProximityRadius", c.crashProximityRadius, 0);
    f.Float("crashJumpForce", c.crashJumpForce, 0);
    // Rates are shares of a whole; outside 0..1 a worn car would drive backwards or faster.
    f.Float("Wire_UseRate_PerMeter", c.Wire_UseRate_PerMeter, 0, 1);
    f.Float("Wire_MaxSpeed_Rate", c.Wire_MaxSpeed_Rate, 0, 1);
    f.Float("Tire_UseRate_PerMeter", c.Tire_UseRate_PerMeter, 0, 1);
    f.Float("Tire_MaxSpeed_Rate", c.Tire_MaxSpeed_Rate, 0, 1);
    f.Float("Brake_UseRate_PerMeter", c.Brake_UseRate_PerMeter, 0, 1);
    f.Float("Brake_BrakeTime_Rate", c.Brake_BrakeTime_Rate, 0, 1);
    f.Float("Oil_UseRate_PerMeter", c.Oil_UseRate_PerMeter, 0, 1);
    f.Float("Oil_MaxSpeed_Rate", c.Oil_MaxSpeed_Rate, 0, 1);
    // The order of the entries carries meaning, since index 0 is the factory paint. A false result
    // drops the whole car, including the fields read so far.
    if (!catalogue_json::ReadList<BodyColorPreset>(
            j, "bodyColorPresets", c.bodyColorPresets, owner,
            [&](const nlohmann::json& p) { return ReadBody(p, owner); }))
        return std::nullopt;
    // Same rule as for the paints: index 0 is the factory tint, and an unreadable list rejects the
    // car.
    if (!catalogue_json::ReadList<WindowColorPreset>(
            j, "windowColorPresets", c.windowColorPresets, owner,
            [&](const nlohmann::json& p) { return ReadWindow(p, owner); }))
        return std::nullopt;
    catalogue_json::ReadBool(j, "IsFlyingCar", c.IsFlyingCar, owner);
    // Runs last, so a car rejected above gets no warnings about its extra fields.
    catalogue_json::WarnUnknownFields(j, owner,
                                      {"carName",
                                       "persianName",
                                       "carModelPrefab",
                                       "carEnum",
                                       "sortOrder",
                                       "Price",
                                       "accSpeed",
                                       "revSpeed",
                                       "turnSpeed",
                                       "maxSpeed",
                                       "nitroMultiplier",
                                       "maxNitro",
                                       "nitroUseRate",
                                       "minNitroToActivate",
                                       "crashTriggerLayers",
                                       "crashProximityRadius",
                                       "crashJumpForce",
                                       "Wire_UseRate_PerMeter",
                                       "Wire_MaxSpeed_Rate",
                                       "Tire_UseRate_PerMeter",
                                       "Tire_MaxSpeed_Rate",
                                       "Brake_UseRate_PerMeter",
                                       "Brake_BrakeTime_Rate",
                                       "Oil_UseRate_PerMeter",
                                       "Oil_MaxSpeed_Rate",
                                       "bodyColorPresets",
                                       "windowColorPresets",
                                       "IsFlyingCar"});
    return c;
}

// Writes each field even when it equals its default, so the output doesn't depend on the defaults
// in the class. ordered_json keeps the keys in insertion order, where plain nlohmann::json would
// sort them by name.
nlohmann::ordered_json DataBase_Car::ToJson() const {
    using catalogue_json::ColorToJson;
    using catalogue_json::PriceToJson;
    // Short name for the converter that the float fields go through; the integers, strings and the
    // bool are written directly.
    const auto F = catalogue_json::FloatToJson;
    // Created as an array up front, so a car without paints is written with [] and not null.
    nlohmann::ordered_json body = nlohmann::ordered_json::array();
    for (const auto& p : bodyColorPresets)
        body.push_back({{"name", p.name},
                        {"primary", ColorToJson(p.primary)},
                        {"secondary", ColorToJson(p.secondary)},
                        {"Price", PriceToJson(p.Price)}});
    // Built like the paint list, and likewise [] when there are no tints.
    nlohmann::ordered_json window = nlohmann::ordered_json::array();
    for (const auto& p : windowColorPresets)
        window.push_back(
            {{"name", p.name}, {"color", ColorToJson(p.color)}, {"Price", PriceToJson(p.Price)}});
    // The nested braces become a JSON object only while each entry is a pair that starts with a
    // string; one entry of another shape would turn the whole result into an array.
    return {{"carName", carName},
            {"persianName", persianName},
            {"carModelPrefab", carModelPrefab},
            {"carEnum", CarEnumName(carEnum)},
            {"sortOrder", sortOrder},
            {"Price", PriceToJson(Price)},
            {"accSpeed", F(accSpeed)},
            {"revSpeed", F(revSpeed)},
            {"turnSpeed", F(turnSpeed)},
            {"maxSpeed", F(maxSpeed)},
            {"nitroMultiplier", F(nitroMultiplier)},
            {"maxNitro", F(maxNitro)},
            {"nitroUseRate", F(nitroUseRate)},
            {"minNitroToActivate", F(minNitroToActivate)},
            {"crashTriggerLayers", crashTriggerLayers},
            {"crashProximityRadius", F(crashProximityRadius)},
            {"crashJumpForce", F(crashJumpForce)},
            {"Wire_UseRate_PerMeter", F(Wire_UseRate_PerMeter)},
            {"Wire_MaxSpeed_Rate", F(Wire_MaxSpeed_Rate)},
            {"Tire_UseRate_PerMeter", F(Tire_UseRate_PerMeter)},
            {"Tire_MaxSpeed_Rate", F(Tire_MaxSpeed_Rate)},
            {"Brake_UseRate_PerMeter", F(Brake_UseRate_PerMeter)},
            {"Brake_BrakeTime_Rate", F(Brake_BrakeTime_Rate)},
            {"Oil_UseRate_PerMeter", F(Oil_UseRate_PerMeter)},
            {"Oil_MaxSpeed_Rate", F(Oil_MaxSpeed_Rate)},
            {"bodyColorPresets", body},
            {"windowColorPresets", window},
            {"IsFlyingCar", IsFlyingCar}};
}

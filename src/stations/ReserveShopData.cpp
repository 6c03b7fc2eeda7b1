/*
 * Turns the reserve shops' JSON asset into typed pack lists and refill values. FromJson fills a
 * local result, passing list entries through ReadPack, and hands it back only after each section
 * has been accepted, so a caller gets a complete set or nullopt. Instance asks Resources for the
 * kept asset and may return null, which callers must check.
 */
#include "stations/ReserveShopData.h"

#include <string>

#include "economy/CatalogueJson.h"
#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/log.h"

namespace {

constexpr const char* kOwner = "ReserveShop";

// One pack: {"name": "Can", "price": 3, "<amountField>": 50, "displayColor": "#FAC25C"}.
template <class Pack>
std::optional<Pack> ReadPack(const nlohmann::json& j, const char* amountField, float Pack::*amount) {
    engine::JsonFields f(j, kOwner);
    if (!f.IsObject()) return std::nullopt;
    Pack p;
    // The result is not checked, so a bad name does not refuse the pack. It is read first because
    // the error message below quotes it.
    f.String("name", p.name);
    // An amount of 0 falls below the 0.001 floor and refuses the pack, while 50 passes.
    if (!f.Int("price", p.price, 1) || !f.Float(amountField, p.*amount, 1e-3f, 1e6f)) {
        engine::Log::Error("[", kOwner, "] pack \"", p.name,
                           "\" needs a price of at least 1 gem and a positive ", amountField);
        return std::nullopt;
    }
    // A pack without a colour keeps its default white; a colour that is present but unreadable
    // refuses the pack.
    if (j.contains("displayColor") && !catalogue_json::ReadColor(j, "displayColor", p.displayColor, kOwner))
        return std::nullopt;
    catalogue_json::WarnUnknownFields(j, kOwner, {"name", "price", amountField, "displayColor"});
    return p;
}

}  // namespace

const ReserveShopData* ReserveShopData::Instance() {
    const ReserveShopData* kept = engine::Resources::LoadKept<ReserveShopData>(kAssetPath);
    if (!kept)
        engine::Log::Error("[", kOwner, "] the ", kAssetPath,
                           " asset could not be loaded; the shops sell nothing until it can");
    return kept;
}

std::optional<ReserveShopData> ReserveShopData::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        engine::Log::Error("[", kOwner, "] the asset should be a JSON object, not ", json.type_name());
        return std::nullopt;
    }
    using FuelPack = UI_FuelPage::NitroPack;
    using NitroPack = UI_NitroPage::NitroPack;
    ReserveShopData d;
    if (!catalogue_json::ReadList<FuelPack>(
            json, "FuelPacks", d.FuelPacks, kOwner,
            [](const nlohmann::json& j) { return ReadPack<FuelPack>(j, "amount", &FuelPack::amount); }))
        return std::nullopt;
    // The two pack types name their amount differently, in the JSON and as a member, so each list
    // gives the shared reader its own pair.
    if (!catalogue_json::ReadList<NitroPack>(
            json, "NitroPacks", d.NitroPacks, kOwner, [](const nlohmann::json& j) {
                return ReadPack<NitroPack>(j, "nitroAmount", &NitroPack::nitroAmount);
            }))
        return std::nullopt;
    const auto refill = json.find("EmergencyRefill");
    if (refill == json.end() || !refill->is_object()) {
        engine::Log::Error("[", kOwner, "] \"EmergencyRefill\" should be an object with litres and gems");
        return std::nullopt;
    }
    engine::JsonFields f(*refill, kOwner);
    if (!f.Float("litres", d.EmergencyRefillLitres, 1e-3f, 1e6f) ||
        !f.Int("gems", d.EmergencyRefillGems, 1)) {
        engine::Log::Error("[", kOwner, "] \"EmergencyRefill\" needs positive litres and at least 1 gem");
        return std::nullopt;
    }
    // Reached only once the values are accepted: leftover fields are reported but do not refuse
    // the asset.
    f.WarnUnknownFields();
    catalogue_json::WarnUnknownFields(json, kOwner, {"FuelPacks", "NitroPacks", "EmergencyRefill"});
    return d;
}

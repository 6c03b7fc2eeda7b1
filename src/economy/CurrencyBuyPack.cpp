#include "economy/CurrencyBuyPack.h"

#include "economy/CatalogueJson.h"
#include "platform/assets/json_fields.h"
#include "platform/log.h"

namespace {

// {"Min": a, "Max": b}, both at least 0. A range running backwards is logged and pays nothing, so a
// typo in the data never sells a chest that gives less than it says.
void ReadRange(const nlohmann::json& row, const char* name, const CurrencyBuyPack& p,
               CurrencyBuyPack::Range& out, const std::string& owner) {
    if (!row.is_object() || !row.contains(name)) return;
    engine::JsonFields f(row[name], owner);
    if (!f.IsObject()) return;
    CurrencyBuyPack::Range r;
    f.Int("Min", r.Min, 0);
    f.Int("Max", r.Max, 0);
    f.WarnUnknownFields();
    if (r.Max < r.Min) {
        engine::Log::Error("[", owner, "] \"", p.Name, "\": ", name, " runs from ", r.Min, " down to ", r.Max,
                           "; it pays nothing");
        r = {};
    }
    out = r;
}

}  // namespace

std::optional<CurrencyBuyPack> CurrencyBuyPack::FromJson(const nlohmann::json& j, const std::string& owner) {
    engine::JsonFields f(j, owner);
    if (!f.IsObject()) return std::nullopt;
    CurrencyBuyPack p;
    f.String("Name", p.Name);
    f.String("FarsiName", p.FarsiName);
    f.Int("Amount", p.Amount, 0);
    f.Enum("BuyWithCurrency", p.BuyWithCurrency, {{"Coin", CurrencyType::Coin}, {"Gem", CurrencyType::Gem}});
    f.Int("Price", p.Price, 0);
    ReadRange(j, "RewardCoins", p, p.RewardCoins, owner);
    ReadRange(j, "RewardGems", p, p.RewardGems, owner);
    catalogue_json::WarnUnknownFields(
        j, owner, {"Name", "FarsiName", "Amount", "BuyWithCurrency", "Price", "RewardCoins", "RewardGems"});
    return p;
}

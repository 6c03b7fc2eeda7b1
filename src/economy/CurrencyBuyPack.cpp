#include "economy/CurrencyBuyPack.h"

#include "economy/CatalogueJson.h"
#include "platform/assets/json_fields.h"

std::optional<CurrencyBuyPack> CurrencyBuyPack::FromJson(const nlohmann::json& j, const std::string& owner) {
    engine::JsonFields f(j, owner);
    if (!f.IsObject()) return std::nullopt;
    CurrencyBuyPack p;
    f.String("Name", p.Name);
    f.String("FarsiName", p.FarsiName);
    f.Int("Amount", p.Amount, 0);
    f.Enum("BuyWithCurrency", p.BuyWithCurrency, {{"Coin", CurrencyType::Coin}, {"Gem", CurrencyType::Gem}});
    f.Int("Price", p.Price, 0);
    catalogue_json::WarnUnknownFields(j, owner, {"Name", "FarsiName", "Amount", "BuyWithCurrency", "Price"});
    return p;
}

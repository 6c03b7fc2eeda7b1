#include "economy/CurrencyDB.h"

#include <memory>

#include "economy/CatalogueJson.h"
#include "economy/CoinSystem.h"
#include "platform/assets/resources.h"
#include "platform/log.h"

namespace {
constexpr const char* kOwner = "CurrencyDB";
}

const CurrencyDB* CurrencyDB::Instance() {
    const CurrencyDB* kept = engine::Resources::LoadKept<CurrencyDB>(kAssetPath);
    if (!kept)
        engine::Log::Error("[CurrencyDB] the CurrencyDB asset could not be loaded; trying again on next use");
    return kept;
}

void CurrencyDB::Buy(int type, int index, std::function<void(bool)> result) const {
    if (type != kCoinPackType && type != kChestType) return;
    const std::vector<CurrencyBuyPack>& table = type == kCoinPackType ? CoinPacks : Chests;
    if (index < 0 || index >= static_cast<int>(table.size())) {
        engine::Log::Warning("[CurrencyDB] no row ", index, " in the ",
                             type == kCoinPackType ? "coin packs" : "chests");
        return;
    }
    CoinSystem* wallet = CoinSystem::Instance();
    if (!wallet) {
        engine::Log::Error("[CurrencyDB] no wallet to buy with");
        return;
    }
    const CurrencyBuyPack pack = table[static_cast<std::size_t>(index)];
    // The price is always gems; BuyWithCurrency only picks the icon.
    wallet->UseGem(pack.Price, true, [type, pack, result = std::move(result)](bool ok) {
        if (ok && type == kCoinPackType) {
            if (CoinSystem* w = CoinSystem::Instance()) w->AddCoin(pack.Amount, false);
        }
        if (result) result(ok);
    });
}

std::optional<CurrencyDB> CurrencyDB::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        engine::Log::Error("[", kOwner, "] the asset should be a JSON object, not ", json.type_name());
        return std::nullopt;
    }
    CurrencyDB db;
    auto read = [](const nlohmann::json& j) { return CurrencyBuyPack::FromJson(j, kOwner); };
    if (!catalogue_json::ReadList<CurrencyBuyPack>(json, "CoinPacks", db.CoinPacks, kOwner, read))
        return std::nullopt;
    if (!catalogue_json::ReadList<CurrencyBuyPack>(json, "Chests", db.Chests, kOwner, read))
        return std::nullopt;
    catalogue_json::WarnUnknownFields(json, kOwner, {"CoinPacks", "Chests"});
    return db;
}

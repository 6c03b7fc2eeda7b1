/*
 * Sells rows of the coin-pack and chest tables for gems, and reads those tables from JSON. Buy
 * checks the request, then asks the wallet for the price; the goods are granted in the wallet's
 * callback, and result runs after that. A chest goes through OpenChest, which draws the gift, pays
 * it and shows a message with the line built by ChestRewardLine.
 */
#include "economy/CurrencyDB.h"

#include <memory>

#include "core/MathHelper.h"
#include "core/MessageBox.h"
#include "economy/CatalogueJson.h"
#include "economy/CoinSystem.h"
#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/random.h"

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
    // Copied so that the callback owns its row. The callback also holds this, so the database has
    // to live until the wallet answers.
    const CurrencyBuyPack pack = table[static_cast<std::size_t>(index)];
    if (type == kChestType && !pack.HasReward()) {
        engine::Log::Error("[CurrencyDB] chest \"", pack.Name, "\" has no reward in the data; not sold");
        if (result) result(false);
        return;
    }
    // The price is always gems; BuyWithCurrency only picks the icon.
    wallet->UseGem(pack.Price, true, [this, type, pack, result = std::move(result)](bool ok) {
        if (ok && type == kCoinPackType) {
            // The wallet is looked up again instead of captured, since it may be gone by the time
            // the callback runs.
            if (CoinSystem* w = CoinSystem::Instance()) w->AddCoin(pack.Amount, false);
        }
        if (ok && type == kChestType) OpenChest(pack);
        if (result) result(ok);
    });
}

void CurrencyDB::OpenChest(const CurrencyBuyPack& chest) const {
    // The upper bound is left out of the draw, so Max + 1 lets Max itself come up: a range of 5 to
    // 10 asks for Range(5, 11). An unset range, 0 to 0, draws 0.
    auto draw = [](CurrencyBuyPack::Range r) { return engine::Random::Range(r.Min, r.Max + 1); };
    const int coins = draw(chest.RewardCoins);
    const int gems = draw(chest.RewardGems);
    if (CoinSystem* w = CoinSystem::Instance()) {
        if (coins > 0) w->AddCoin(coins, false);
        if (gems > 0) w->AddGem(gems);
    }
    engine::Log::Info("[CurrencyDB] chest \"", chest.Name, "\" gave ", coins, " coins and ", gems, " gems");
    if (MessageBox* box = MessageBox::Instance())
        box->ShowMessage(ChestTexts.Opened, ChestRewardLine(coins, gems));
}

std::string CurrencyDB::ChestRewardLine(int coins, int gems) const {
    // Stored texts are in display order, so the line is built from its last word to its first:
    // "<coins> coins and <gems> gems" reads right to left.
    std::string coinPart = ChestTexts.Coins + " " + MathHelper::GetStringWithComma(coins);
    // This test comes first, so a chest whose two draws are both 0 still gets a line, the coin one
    // with 0. With 1500 coins and 20 gems both tests pass, and the gem part is put before the coin
    // part.
    if (gems <= 0) return coinPart;
    std::string gemPart = ChestTexts.Gems + " " + MathHelper::GetStringWithComma(gems);
    if (coins <= 0) return gemPart;
    return gemPart + " " + ChestTexts.And + " " + coinPart;
}

std::optional<CurrencyDB> CurrencyDB::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        engine::Log::Error("[", kOwner, "] the asset should be a JSON object, not ", json.type_name());
        return std::nullopt;
    }
    CurrencyDB db;
    auto read = [](const nlohmann::json& j) { return CurrencyBuyPack::FromJson(j, kOwner); };
    // If either list is refused the whole asset is given up, so the shop never gets one table
    // without the other.
    if (!catalogue_json::ReadList<CurrencyBuyPack>(json, "CoinPacks", db.CoinPacks, kOwner, read))
        return std::nullopt;
    if (!catalogue_json::ReadList<CurrencyBuyPack>(json, "Chests", db.Chests, kOwner, read))
        return std::nullopt;
    // Optional: without this object the four words stay empty and the tables still load.
    if (json.contains("ChestTexts")) {
        engine::JsonFields f(json["ChestTexts"], kOwner);
        if (f.IsObject()) {
            f.String("Opened", db.ChestTexts.Opened);
            f.String("Coins", db.ChestTexts.Coins);
            f.String("Gems", db.ChestTexts.Gems);
            f.String("And", db.ChestTexts.And);
            f.WarnUnknownFields();
        }
    }
    catalogue_json::WarnUnknownFields(json, kOwner, {"CoinPacks", "Chests", "ChestTexts"});
    return db;
}

#pragma once
// One row of the currency shop: a coin pack or a chest, priced in gems.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct CurrencyBuyPack {
    // Same members and values as the game-wide CurrencyType.
    enum class CurrencyType { Coin = 0, Gem = 1 };

    std::string Name;                                  // editor label; "Coin <row from 1>" for coin packs
    std::string FarsiName;                             // shown for chests, stored already shaped
    int Amount = 0;                                    // coins a coin pack grants
    CurrencyType BuyWithCurrency = CurrencyType::Gem;  // only picks the price icon
    int Price = 0;                                     // in gems

    // What a chest pays, drawn evenly from Min to Max, both included.
    struct Range {
        int Min = 0;
        int Max = 0;
    };
    Range RewardCoins;
    Range RewardGems;
    // A chest that would pay nothing is not sold.
    bool HasReward() const { return RewardCoins.Max > 0 || RewardGems.Max > 0; }

    static std::optional<CurrencyBuyPack> FromJson(const nlohmann::json& json, const std::string& owner);
};

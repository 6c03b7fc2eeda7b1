#pragma once
// The currency shop's tables, asset "DataBases/CurrencyDB": coin packs sold for gems, and chests.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/CurrencyBuyPack.h"

class CurrencyDB {
  public:
    static constexpr const char* kAssetPath = "DataBases/CurrencyDB";
    static constexpr int kCoinPackType = 0;
    static constexpr int kChestType = 2;

    std::vector<CurrencyBuyPack> CoinPacks;
    std::vector<CurrencyBuyPack> Chests;
    // The words of an opened chest's message, stored shaped.
    struct Texts {
        std::string Opened;  // the message's first line
        std::string Coins;
        std::string Gems;
        std::string And;
    };
    Texts ChestTexts;

    // nullptr (logged) when the asset cannot be loaded; the next call tries again.
    static const CurrencyDB* Instance();

    // Type 0 (coin pack): takes the gem price and grants the coins. Type 2 (chest): takes the gem
    // price, pays coins and gems drawn from the chest's ranges and says what it gave through the
    // message box; a chest that would pay nothing is refused with result(false) and costs nothing.
    // result(true) after a purchase, result(false) when the gems were short. Any other type, or a row
    // that does not exist, does nothing.
    void Buy(int type, int index, std::function<void(bool)> result) const;

    static std::optional<CurrencyDB> FromJson(const nlohmann::json& json);

    // The message's second line for a chest's gift, in display order (read right to left).
    std::string ChestRewardLine(int coins, int gems) const;

  private:
    void OpenChest(const CurrencyBuyPack& chest) const;
};

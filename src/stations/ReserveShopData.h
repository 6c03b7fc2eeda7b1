#pragma once
// What the reserve shops sell and for how much, asset "DataBases/ReserveShop": the fuel page's and
// the nitro page's packs, and the empty-tank page's emergency refill.
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "stations/UI_FuelPage.h"
#include "stations/UI_NitroPage.h"

class ReserveShopData {
  public:
    static constexpr const char* kAssetPath = "DataBases/ReserveShop";

    std::vector<UI_FuelPage::NitroPack> FuelPacks;
    std::vector<UI_NitroPage::NitroPack> NitroPacks;
    float EmergencyRefillLitres = 0;
    int EmergencyRefillGems = 0;

    // nullptr (logged) when the asset cannot be read; the next call tries again.
    static const ReserveShopData* Instance();

    // A pack needs a price of at least one gem and a positive amount; the refill likewise. Any
    // fault refuses the whole asset, so no page sells at a price nobody set.
    static std::optional<ReserveShopData> FromJson(const nlohmann::json& json);
};

#pragma once
// The two bundles a gift code may grant, asset "DataBases/GiftBundles": coins, gems, litres for the
// fuel reserve and seconds for the nitro store.
#include <optional>

#include <nlohmann/json.hpp>

namespace Menu {

struct GiftBundle {
    int coins = 0;
    int gems = 0;
    float fuel = 0.0f;   // litres
    float nitro = 0.0f;  // seconds
};

class GiftBundles {
  public:
    static constexpr const char* kAssetPath = "DataBases/GiftBundles";

    GiftBundle Small;
    GiftBundle Large;

    // nullptr (logged) when the asset cannot be read; the next call tries again.
    static const GiftBundles* Instance();

    // Both bundles must be there, with no negative amount: a gift never takes anything away.
    static std::optional<GiftBundles> FromJson(const nlohmann::json& json);
};

}  // namespace Menu

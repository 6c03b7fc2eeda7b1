#pragma once
// The utility catalogue, asset "Databases/UtilityDatabase": special abilities, radio music and horns,
// with the player's current horn and the last track the radio picked.
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/HornItem.h"
#include "economy/MusicItem.h"
#include "economy/SpecialItem.h"

class UtilityDatabase {
  public:
    static constexpr const char* kAssetPath = "Databases/UtilityDatabase";

    std::vector<SpecialItem> specialItems;
    std::vector<MusicItem> musicItems;
    std::vector<HornItem> hornItems;

    // nullptr with "UtilityDatabase not found in Resources/Databases!"; the next call tries again.
    static const UtilityDatabase* Instance();

    const SpecialItem* GetSpecialItem(SpecialItemType type) const;  // the first of that type
    // Special items are owned from the start: having one in the catalogue is owning it.
    bool HasSpecialItem(SpecialItemType type) const;
    // Records the item as owned ("SpecialItem-" + type name); ownership does not depend on it.
    void PurchaseSpecialItem(SpecialItemType type) const;

    // A random available track, avoiding "LastPlayedMusic" while another one is available; the
    // pick is stored as the new "LastPlayedMusic". nullptr when no track is available.
    const MusicItem* GetRandomUnlockedMusic() const;
    // The available horn named by "CurrentHorn", else the first available horn (then stored as
    // current); nullptr when none is available.
    const HornItem* GetCurrentHorn() const;
    // Stores the horn's name as current when it is in the catalogue and available.
    void SetCurrentHorn(const HornItem& horn) const;

    // Editing command: replaces every horn name by its right-to-left display form.
    void RTLHorns();

    static std::optional<UtilityDatabase> FromJson(const nlohmann::json& json);
};

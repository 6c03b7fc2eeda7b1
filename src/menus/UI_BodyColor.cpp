/*
 * Supplies the body paint data for the shared colour page: presets and prices from the car's
 * catalogue record, ownership and equipped choice from CarUnlockHelper. LoadColors must run first,
 * as PriceOf and SwatchOf read the list it fills.
 */
#include "menus/UI_BodyColor.h"

#include "economy/CarUnlockHelper.h"

namespace Menu {

int UI_BodyColor::LoadColors(const DataBase_Car& record) {
    colors = record.bodyColorPresets;
    return ColorCount();
}

PurchasePrice UI_BodyColor::PriceOf(int i) const {
    // The index is not checked here, so i must lie in 0 to ColorCount() - 1.
    return colors[static_cast<std::size_t>(i)].Price;
}

std::pair<engine::Color, engine::Color> UI_BodyColor::SwatchOf(int i) const {
    const BodyColorPreset& p = colors[static_cast<std::size_t>(i)];
    return {p.primary, p.secondary};
}

bool UI_BodyColor::IsUnlocked(const std::string& id, int i) const {
    return CarUnlockHelper::IsBodyColorUnlocked(id, i);
}

void UI_BodyColor::Unlock(const std::string& id, int i) const {
    CarUnlockHelper::UnlockBodyColor(id, i);
}

int UI_BodyColor::Equipped(const std::string& id) const {
    return CarUnlockHelper::GetEquippedBodyColorIndex(id);
}

void UI_BodyColor::Equip(const std::string& id, int i) const {
    CarUnlockHelper::SetEquippedBodyColorIndex(id, i);
}

}  // namespace Menu

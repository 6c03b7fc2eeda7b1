/*
 * Serves a colour page from a copy of one car record's window presets, while ownership and the
 * equipped choice go through CarUnlockHelper, keyed by car id and preset index.
 */
#include "menus/UI_WindowColor.h"

#include "economy/CarUnlockHelper.h"

namespace Menu {

int UI_WindowColor::LoadColors(const DataBase_Car& record) {
    colors = record.windowColorPresets;
    return ColorCount();
}

PurchasePrice UI_WindowColor::PriceOf(int i) const {
    // The index is not checked: it must lie from 0 to ColorCount() - 1, so LoadColors has to run
    // first.
    return colors[static_cast<std::size_t>(i)].Price;
}

std::pair<engine::Color, engine::Color> UI_WindowColor::SwatchOf(int i) const {
    const WindowColorPreset& p = colors[static_cast<std::size_t>(i)];
    return {p.color, p.color};
}

bool UI_WindowColor::IsUnlocked(const std::string& id, int i) const {
    return CarUnlockHelper::IsWindowColorUnlocked(id, i);
}

void UI_WindowColor::Unlock(const std::string& id, int i) const {
    CarUnlockHelper::UnlockWindowColor(id, i);
}

int UI_WindowColor::Equipped(const std::string& id) const {
    return CarUnlockHelper::GetEquippedWindowColorIndex(id);
}

void UI_WindowColor::Equip(const std::string& id, int i) const {
    CarUnlockHelper::SetEquippedWindowColorIndex(id, i);
}

}  // namespace Menu

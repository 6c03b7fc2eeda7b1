#include "menus/UI_CustomizeCar.h"

#include "menus/ComingSoon.h"

namespace Menu {

void UI_CustomizeCar::Activate() {
    UIPanel::Activate();
    ShowComingSoon();
}

void UI_CustomizeCar::OnCustomizeTypeClick(CarCustomizeType type) {
    OnCustomizeTypeClickEvent.Raise(type);
}

}  // namespace Menu

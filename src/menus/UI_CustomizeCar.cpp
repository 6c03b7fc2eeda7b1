/*
 * Turns the choice of a customisation type into an event for subscribers.
 */
#include "menus/UI_CustomizeCar.h"

namespace Menu {

void UI_CustomizeCar::OnCustomizeTypeClick(CarCustomizeType type) {
    OnCustomizeTypeClickEvent.Raise(type);
}

}  // namespace Menu

#include "menus/UI_Store_Car.h"

#include "menus/ComingSoon.h"

namespace Menu {

void UI_Store_Car::Activate() {
    UIPanel::Activate();
    ShowComingSoon();
}

}  // namespace Menu

#include "menus/UI_BodyColor.h"

#include "menus/ComingSoon.h"

namespace Menu {

void UI_BodyColor::Activate() {
    UIPanel::Activate();
    ShowComingSoon();
}

}  // namespace Menu

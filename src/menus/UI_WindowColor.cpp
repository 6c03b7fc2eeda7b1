#include "menus/UI_WindowColor.h"

#include "menus/ComingSoon.h"

namespace Menu {

void UI_WindowColor::Activate() {
    UIPanel::Activate();
    ShowComingSoon();
}

}  // namespace Menu

#include "menus/UI_Store_Driver.h"

#include "menus/ComingSoon.h"

namespace Menu {

void UI_Store_Driver::Activate() {
    UIPanel::Activate();
    ShowComingSoon();
}

}  // namespace Menu

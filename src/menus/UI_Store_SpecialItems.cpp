#include "menus/UI_Store_SpecialItems.h"

#include "menus/ComingSoon.h"

namespace Menu {

void UI_Store_SpecialItems::Activate() {
    UIPanel::Activate();
    ShowComingSoon();
}

}  // namespace Menu

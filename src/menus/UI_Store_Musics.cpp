#include "menus/UI_Store_Musics.h"

#include "menus/ComingSoon.h"

namespace Menu {

void UI_Store_Musics::Activate() {
    UIPanel::Activate();
    ShowComingSoon();
}

}  // namespace Menu

#include "menus/UI_SelectCar.h"

#include "menus/ComingSoon.h"

namespace Menu {

void UI_SelectCar::Activate() {
    UIPanel::Activate();
    ShowComingSoon();
}

void UI_SelectCar::OnSubmitClick() {
    OnSubmitClickEvent.Raise();
}

void UI_SelectCar::OnCustomizeCarClick() {
    OnCustomizeClickEvent.Raise();
}

}  // namespace Menu

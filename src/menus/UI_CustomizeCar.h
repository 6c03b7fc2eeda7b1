#pragma once
// The customisation screen: chooses between the body paint and the window tint pages of the car
// being looked at.

#include "core/UIPanel.h"
#include "menus/CarCustomizeType.h"
#include "platform/event.h"

namespace Menu {

class PlayerCarHelper;

class UI_CustomizeCar : public UIPanel {
  public:
    PlayerCarHelper* helper = nullptr;  // the menu's shared selection
    engine::Event<CarCustomizeType> OnCustomizeTypeClickEvent;

    void OnColorBodyClick() { OnCustomizeTypeClick(CarCustomizeType::BodyColor); }
    void OnColorWindowClick() { OnCustomizeTypeClick(CarCustomizeType::WindowColor); }
    void OnCustomizeTypeClick(CarCustomizeType type);
};

}  // namespace Menu

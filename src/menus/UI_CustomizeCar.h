#pragma once
// The customisation screen: chooses between the body paint and the window tint pages.
// Its contents are still to come: for now it says so when shown, and its back button works.

#include "core/UIPanel.h"
#include "platform/event.h"

namespace Menu {

class PlayerCarHelper;

enum class CarCustomizeType { BodyColor = 0, WindowColor = 1 };

class UI_CustomizeCar : public UIPanel {
  public:
    PlayerCarHelper* helper = nullptr;  // the menu's shared selection
    engine::Event<CarCustomizeType> OnCustomizeTypeClickEvent;

    void OnCustomizeTypeClick(CarCustomizeType type);
    void Activate() override;
};

}  // namespace Menu

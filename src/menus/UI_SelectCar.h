#pragma once
// The car selection screen: pages through the owned cars, picks one, or opens customisation.
// Its contents are still to come: for now it says so when shown, and its back button works.

#include "core/UIPanel.h"
#include "platform/event.h"

namespace Menu {

class PlayerCarHelper;
class UI_SelectCar : public UIPanel {
  public:
    PlayerCarHelper* helper = nullptr;  // the menu's shared selection
    engine::Event<> OnSubmitClickEvent;
    engine::Event<> OnCustomizeClickEvent;

    void OnSubmitClick();
    void OnCustomizeCarClick();
    void Activate() override;
};

}  // namespace Menu

#pragma once
// The body paint page of the car being customised.
// Its contents are still to come: for now it says so when shown, and its back button works.

#include "core/UIPanel.h"
#include "platform/event.h"

namespace Menu {

class PlayerCarHelper;
class UI_BodyColor : public UIPanel {
  public:
    PlayerCarHelper* helper = nullptr;  // the menu's shared selection
    void Activate() override;
};

}  // namespace Menu

#pragma once
// The car store page, beside the store console.
// Its contents are still to come: for now it says so when shown. The console's back arrow leaves it.

#include "core/UIPanel.h"
#include "platform/event.h"

namespace Menu {

class UI_Store_Car : public UIPanel {
  public:
    engine::Event<> OnPurchaseCar;  // a car was bought
    void Activate() override;
};

}  // namespace Menu

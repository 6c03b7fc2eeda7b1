#pragma once
// The special-items store page, beside the store console.
// Its contents are still to come: for now it says so when shown. The console's back arrow leaves it.

#include "core/UIPanel.h"
#include "platform/event.h"

namespace Menu {

class UI_Store_SpecialItems : public UIPanel {
  public:
    void Activate() override;
};

}  // namespace Menu

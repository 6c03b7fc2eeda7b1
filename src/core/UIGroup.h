#pragma once
// The panels of one menu with a back stack: showing a panel hides the others and remembers the one
// it replaced, so Back returns there.
#include <vector>

#include "platform/object/component.h"

class UIPanel;

class UIGroup : public engine::Component {
  public:
    std::vector<UIPanel*> panels;
    UIPanel* startPanel = nullptr;
    std::vector<UIPanel*> panelHistory;  // back stack, top at the end

    void StartGroup();
    void ShowPanel(UIPanel* panelToShow);
    void Back();
    UIPanel* currentPanel() const { return currentPanel_; }

  private:
    UIPanel* currentPanel_ = nullptr;
};

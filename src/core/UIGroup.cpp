/*
 * Switches between the panels of a group, keeping currentPanel_ and the back stack in step with
 * what is shown; StartGroup resets both and opens the start panel.
 */
#include "core/UIGroup.h"

#include "core/UIPanel.h"

void UIGroup::StartGroup() {
    panelHistory.clear();
    currentPanel_ = nullptr;
    for (UIPanel* p : panels)
        if (p) p->DeactivateInstant();
    if (startPanel) {
        startPanel->Activate();
        currentPanel_ = startPanel;
    }
}

void UIGroup::ShowPanel(UIPanel* panelToShow) {
    if (!panelToShow || panelToShow == currentPanel_) return;
    if (panelToShow->closeOthersOnActivate) {
        for (UIPanel* p : panels)
            if (p && p != panelToShow) p->Deactivate();
    }
    // From A, showing B pushes A, and Back then pops it. A panel without this flag leaves no entry
    // for the one it replaced.
    if (panelToShow->closeCurrentGroup && currentPanel_) {
        panelHistory.push_back(currentPanel_);
        currentPanel_->Deactivate();
    }
    panelToShow->Activate();
    currentPanel_ = panelToShow;
}

void UIGroup::Back() {
    if (panelHistory.empty()) return;
    UIPanel* previous = panelHistory.back();
    panelHistory.pop_back();
    if (currentPanel_) currentPanel_->Deactivate();
    if (previous) previous->Activate();
    currentPanel_ = previous;
}

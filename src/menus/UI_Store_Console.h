#pragma once
// The tab strip beside every store page. Each tab opens one store state and lights up while that
// state is current.
#include <vector>

#include "core/MenuState.h"
#include "core/UIPanel.h"
#include "platform/event.h"
#include "platform/object/component.h"

namespace engine {
class Animator;
}

namespace Menu {

class UI_Store_Console_Button : public engine::Component {
  public:
    engine::Animator* _animator = nullptr;   // bool parameter "On"
    MenuState State = MenuState::Store_Car;  // the state this tab opens

    // Raised with State on every press; the menu listens and ignores a state that is already current.
    engine::Event<MenuState> OnClickEvent;

    void OnClick();
    void SetState(bool on);
};

class UI_Store_Console : public UIPanel {
  public:
    std::vector<UI_Store_Console_Button*> _buttons;

    // Lights exactly the tabs whose State is `state`.
    void SetCurrent(MenuState state);
};

}  // namespace Menu

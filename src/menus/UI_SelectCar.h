#pragma once
// The car selection screen: pages through the owned cars on the stage with their condition, makes
// the one looked at the current car, or opens customisation on it.
#include <string>

#include "core/UIPanel.h"
#include "platform/event.h"

namespace engine {
class Text;
}

namespace Menu {

class CarShower;
class PlayerCarHelper;
class UI_CarPanel;

class UI_SelectCar : public UIPanel {
  public:
    PlayerCarHelper* helper = nullptr;  // the menu's shared selection
    UI_CarPanel* _panel = nullptr;
    engine::Text* _counterText = nullptr;
    CarShower* _carShower = nullptr;  // the garage stage
    engine::Event<> OnSubmitClickEvent;
    engine::Event<> OnCustomizeClickEvent;

    void Activate() override;
    void OnRightClick();
    void OnLeftClick();
    void OnSubmitClick();
    // Puts the current car back on the stage before leaving, so browsing selects nothing.
    void OnBackClick() override;
    void OnCustomizeCarClick();
    void ShowTempCar();

    // "2/5": the position looked at, from 1, over the number of owned cars.
    std::string CounterText() const;

  private:
    void UpdateCounter();
    void Step(int by);
};

}  // namespace Menu

#pragma once
// The car store page, beside the store console: pages through the whole catalogue on the stage and
// sells the model shown. A model already owned can be bought again, as a second car of its own.
#include "core/UIPanel.h"
#include "economy/CarEnum.h"
#include "platform/event.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Menu {

class CarShower;

class UI_Store_Car : public UIPanel {
  public:
    engine::Event<> OnPurchaseCar;  // a car was bought and made current
    engine::Text* _carName = nullptr;
    engine::Text* _carPrice = nullptr;
    engine::GameObject* _coinObj = nullptr;  // price icons: only the price's currency shows
    engine::GameObject* _gemObj = nullptr;
    CarShower* _carShower = nullptr;   // the garage stage
    CarEnum carShop = CarEnum::Dyane;  // the model shown; kept while the store is left

    void Activate() override;
    void OnRightClick();
    void OnLeftClick();
    void OnShopClick();
    void ShowTempCar();

  private:
    void Step(int by);
};

}  // namespace Menu

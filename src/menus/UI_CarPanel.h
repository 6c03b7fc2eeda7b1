#pragma once
// The condition panel of the car selection screen: the shown car's name and one gauge per wearing
// part, each with a repair button that restores that part alone for a fixed price in coins.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/object.h"
#include "vehicle/ConsumableType.h"

namespace engine {
class Button;
class Slider;
class Text;
class UiImage;
}  // namespace engine
class CarModel;

namespace Menu {

class UI_CarPanel;

class UI_CarPanel_Item : public engine::Component {
  public:
    ConsumableType type = ConsumableType::Wire;
    engine::Slider* slider = nullptr;  // 0..1, shows only
    engine::UiImage* fillImage = nullptr;
    engine::Button* repairButton = nullptr;
    engine::Text* priceText = nullptr;
    UI_CarPanel* parentPanel = nullptr;

    // Green when new, yellow at half, red when worn out (alpha 1).
    static glm::vec4 GaugeColor(float value);

    void UpdateUI(float value);
    void OnRepairClicked();
};

class UI_CarPanel : public engine::Component {
  public:
    engine::Text* _carName = nullptr;
    std::vector<UI_CarPanel_Item*> itemUIs;

    void Refresh(CarModel* carModel);
    // Pays the repair price in coins (the coin page opens when they are short); on payment the part
    // is as new and stored, and a body repair also puts back every knocked-off part.
    void RepairItem(ConsumableType type);
    CarModel* currentCarModel() const { return currentCarModel_.get(); }

  private:
    // The preview is replaced as the player pages, so the panel must not outlive its model.
    engine::Ref<CarModel> currentCarModel_;
};

}  // namespace Menu

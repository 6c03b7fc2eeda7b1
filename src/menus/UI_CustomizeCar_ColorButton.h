#pragma once
// One colour choice of a paint or tint page: two swatches, the owned marker with the equipped tick
// over it, or the price with its currency icon while the preset is still to buy.
#include <string>

#include "economy/PurchasePrice.h"
#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/render/material_properties.h"

namespace engine {
class GameObject;
class Graphic;
class Text;
}  // namespace engine

namespace Menu {

class UI_CustomizeCar_ColorButton : public engine::Component {
  public:
    engine::GameObject* obj = nullptr;  // the button, shown or hidden
    engine::Graphic* baseColorImg = nullptr;
    engine::Graphic* secondColorImg = nullptr;
    engine::GameObject* tickBaseObj = nullptr;  // owned marker
    engine::GameObject* tickObj = nullptr;      // equipped tick
    engine::GameObject* priceObj = nullptr;
    engine::Text* priceText = nullptr;
    engine::GameObject* coinObj = nullptr;
    engine::GameObject* gemObj = nullptr;
    int index = 0;
    engine::Event<int> OnClickEvent;  // raised with `index`

    void Active();
    void Deactive();
    void Refresh(int presetIndex, bool selected, bool isPurchased, const PurchasePrice& price,
                 engine::Color a, engine::Color b);
    void OnClick();

    // A price as the button shows it: the plain amount, no thousands separators.
    static std::string PriceLabel(const PurchasePrice& price);
};

}  // namespace Menu

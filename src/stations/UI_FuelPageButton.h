#pragma once
// One pack on the fuel page: what it gives, its price in gems, its colour.
#include "platform/object/component.h"
#include "stations/UI_FuelPage.h"

namespace engine {
class Button;
class Text;
class UiImage;
}  // namespace engine

class UI_FuelPageButton : public engine::Component {
  public:
    engine::Text* titleText = nullptr;
    engine::Text* secondLogoText = nullptr;
    engine::Text* priceText = nullptr;
    engine::UiImage* background = nullptr;
    engine::Button* button = nullptr;
    UI_FuelPage::NitroPack packData;

    void Initialize(const UI_FuelPage::NitroPack& pack);
};

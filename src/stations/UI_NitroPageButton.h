#pragma once
// One pack on the nitro page: how many seconds it gives, its price in gems, its colour.
#include "platform/object/component.h"
#include "stations/UI_NitroPage.h"

namespace engine {
class Button;
class Text;
class UiImage;
}  // namespace engine

class UI_NitroPageButton : public engine::Component {
  public:
    engine::Text* titleText = nullptr;
    engine::Text* secondLogoText = nullptr;
    engine::Text* priceText = nullptr;
    engine::UiImage* background = nullptr;
    engine::Button* button = nullptr;
    UI_NitroPage::NitroPack packData;

    void Initialize(const UI_NitroPage::NitroPack& pack);
};

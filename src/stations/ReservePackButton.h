#pragma once
// One pack on a reserve's shop page: what it gives, its price in gems, its colour.
#include "platform/object/component.h"

namespace engine {
class Button;
class Text;
class UiImage;
}  // namespace engine

template <class Traits>
class ReservePackButton : public engine::Component {
  public:
    using Pack = typename Traits::Pack;

    engine::Text* titleText = nullptr;
    engine::Text* secondLogoText = nullptr;
    engine::Text* priceText = nullptr;
    engine::UiImage* background = nullptr;
    engine::Button* button = nullptr;
    Pack packData;

    void Initialize(const Pack& pack);
};

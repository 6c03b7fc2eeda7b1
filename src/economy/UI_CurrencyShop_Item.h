#pragma once
// One offer on a currency shop page: what it gives, its price and the icon of its currency.
#include "economy/CurrencyBuyPack.h"
#include "platform/event.h"
#include "platform/object/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class UI_CurrencyShop_Item : public engine::Component {
  public:
    engine::Text* AmountText = nullptr;
    engine::Text* PriceText = nullptr;
    engine::GameObject* CoinValueObj = nullptr;
    engine::GameObject* GemValueObj = nullptr;

    // type 0: a coin pack (its amount is shown); type 2: a chest (its Persian name is shown).
    void Init(int type, int index, const CurrencyBuyPack& pack);
    void OnClick();

    int type() const { return _type; }
    int index() const { return _index; }

    void Awake() override;

  private:
    int _type = 0;
    int _index = 0;
    engine::ScopedSubscription click_;
};

#pragma once
// The currency shop window: a coin-pack page, a chest page and the free-rewards page, one shown at a
// time, with a row of tab buttons. Hidden when it starts.
#include <vector>

#include "platform/object/component.h"
#include "platform/object/singleton.h"

namespace engine {
class GameObject;
}
class CurrencyShop_TabButton;
class UI_CurrencyShop_Item;

class CurrencyShop : public engine::Component, public engine::Singleton<CurrencyShop> {
  public:
    enum class Tab { Coin = 0, Chest = 3, Free = 4 };

    // The object shown and hidden; the shop's own object when unset.
    engine::GameObject* Window = nullptr;
    engine::GameObject* CoinTab = nullptr;
    engine::GameObject* ChestTab = nullptr;
    engine::GameObject* FreeTab = nullptr;
    std::vector<CurrencyShop_TabButton*> TabButtons;
    std::vector<UI_CurrencyShop_Item*> CoinTab_ItemButtons;   // one per coin pack, in table order
    std::vector<UI_CurrencyShop_Item*> ChestTab_ItemButtons;  // one per chest

    // Shows the window on that page.
    void ShowTab(Tab t);
    void OnCloseClick();
    Tab CurrentTab() const { return _currentTab; }
    bool IsOpen() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::GameObject* WindowObject() const;
    static void Fill(const std::vector<UI_CurrencyShop_Item*>& items, int type);

    Tab _currentTab = Tab::Coin;
    bool openedBeforeStart_ = false;
};

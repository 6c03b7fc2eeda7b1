#pragma once
// The special-items store page, beside the store console. Every special ability is owned from the
// start, so the page shows each as bought and its button does nothing.
#include <functional>
#include <string_view>

#include "core/UIPanel.h"
#include "platform/ui/ui_sprite.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Text;
class UiImage;
}  // namespace engine
class UtilityDatabase;

namespace Menu {

class UI_Store_SpecialItems : public UIPanel {
  public:
    static constexpr const char* kPurchasedText = "ﻩﺪﺷ ﯼﺭﺍﺪﯾﺮﺧ";  // purchased, shaped

    engine::Text* _itemName = nullptr;
    engine::Text* _itemPrice = nullptr;
    engine::Text* _itemDesc = nullptr;
    engine::Text* _selecText = nullptr;
    engine::UiImage* _itemIcon = nullptr;
    engine::Button* _purchaseButton = nullptr;
    engine::GameObject* _coinObj = nullptr;
    engine::GameObject* _gemObj = nullptr;
    engine::Animator* _animator = nullptr;  // trigger "Shake" on every move
    int _index = 0;

    // The catalogue shown; the shipped one when unset.
    const UtilityDatabase* database = nullptr;
    // Turns an item's icon name into its picture; without it the icon is left as it is.
    std::function<engine::UiSprite(std::string_view icon)> iconLoader;

    void Activate() override;
    void ShowCurrentItem();
    void OnRightClick();
    void OnLeftClick();
    void OnPurchaseClick();

  private:
    const UtilityDatabase* Catalogue() const;
    void Move(int step);
};

}  // namespace Menu

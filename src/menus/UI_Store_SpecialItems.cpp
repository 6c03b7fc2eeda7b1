/*
 * Pages through the special items of the catalogue as a display only. Move changes the index and
 * ShowCurrentItem redraws the name, icon and description from it. Each item is shown as already
 * purchased, with no price and a disabled button.
 */
#include "menus/UI_Store_SpecialItems.h"

#include "economy/UtilityDatabase.h"
#include "menus/StorePrice.h"
#include "platform/anim/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace Menu {

const UtilityDatabase* UI_Store_SpecialItems::Catalogue() const {
    return database ? database : UtilityDatabase::Instance();
}

void UI_Store_SpecialItems::Activate() {
    UIPanel::Activate();
    ShowCurrentItem();
}

void UI_Store_SpecialItems::ShowCurrentItem() {
    const UtilityDatabase* db = Catalogue();
    if (!db || db->specialItems.empty()) return;
    // An index outside the list returns to the first item.
    if (_index < 0 || _index >= static_cast<int>(db->specialItems.size())) _index = 0;
    const SpecialItem& item = db->specialItems[static_cast<std::size_t>(_index)];
    if (_itemName) _itemName->SetText(item.farsiName);
    // The sprite comes from the iconLoader callback; with none set, the icon keeps its current
    // picture.
    if (_itemIcon && iconLoader) _itemIcon->sprite = iconLoader(item.icon);
    if (_itemDesc) _itemDesc->SetText(item.farsiDesc);
    if (_selecText) _selecText->SetText(kPurchasedText);
    if (_purchaseButton) _purchaseButton->interactable = false;
    ShowPrice(nullptr, _itemPrice, _coinObj, _gemObj);
}

void UI_Store_SpecialItems::Move(int step) {
    const UtilityDatabase* db = Catalogue();
    if (!db || db->specialItems.empty()) return;
    const int n = static_cast<int>(db->specialItems.size());
    // Wraps both ways: with 4 items, -1 from 0 gives 3 and 1 from 3 gives 0.
    _index = ((_index + step) % n + n) % n;
    if (_animator) _animator->SetTrigger("Shake");
    ShowCurrentItem();
}

void UI_Store_SpecialItems::OnRightClick() {
    Move(1);
}

void UI_Store_SpecialItems::OnLeftClick() {
    Move(-1);
}

void UI_Store_SpecialItems::OnPurchaseClick() {
    // Owned from the start: there is nothing to buy.
}

}  // namespace Menu

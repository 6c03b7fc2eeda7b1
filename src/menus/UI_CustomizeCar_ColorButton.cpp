/*
 * Draws one preset as owned, equipped or for sale, and reports clicks by preset index. Refresh
 * stores the index that OnClick later raises, so a button must be refreshed before its clicks name
 * the right preset. Widgets left null are skipped.
 */
#include "menus/UI_CustomizeCar_ColorButton.h"

#include "platform/object/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace Menu {

namespace {

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

void UI_CustomizeCar_ColorButton::Active() {
    Show(obj, true);
}

void UI_CustomizeCar_ColorButton::Deactive() {
    Show(obj, false);
}

std::string UI_CustomizeCar_ColorButton::PriceLabel(const PurchasePrice& price) {
    return std::to_string(price.amount);
}

void UI_CustomizeCar_ColorButton::Refresh(int presetIndex, bool selected, bool isPurchased,
                                          const PurchasePrice& price, engine::Color a, engine::Color b) {
    index = presetIndex;
    if (baseColorImg) baseColorImg->color = a;
    if (secondColorImg) secondColorImg->color = b;
    // Both branches set the price and the two tick objects, so nothing from the earlier state
    // stays on once a preset is bought.
    if (isPurchased) {
        Show(priceObj, false);
        Show(tickBaseObj, true);
        Show(tickObj, selected);
        return;
    }
    Show(tickBaseObj, false);
    Show(tickObj, false);
    Show(priceObj, true);
    if (priceText) priceText->SetText(PriceLabel(price));
    const bool gem = price.currencyType == CurrencyType::Gem;
    Show(gemObj, gem);
    // Any currency but gems gets the coin icon.
    Show(coinObj, !gem);
}

void UI_CustomizeCar_ColorButton::OnClick() {
    OnClickEvent.Raise(index);
}

}  // namespace Menu

/*
 * Fills one shop offer from its pack and turns a click into a purchase. Init keeps the type and
 * index but not the pack, so both must be the pack's place in the CurrencyDB.
 */
#include "economy/UI_CurrencyShop_Item.h"

#include "core/MathHelper.h"
#include "economy/CurrencyDB.h"
#include "platform/object/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

void UI_CurrencyShop_Item::Awake() {
    if (engine::Button* b = GetComponent<engine::Button>())
        click_ = b->onClick.Subscribe([this] { OnClick(); });
}

void UI_CurrencyShop_Item::Init(int type, int index, const CurrencyBuyPack& pack) {
    // Until Init has run, a click would ask for type 0, index 0.
    _type = type;
    _index = index;
    if (AmountText)
        AmountText->SetText(type == CurrencyDB::kChestType ? pack.FarsiName
                                                           : MathHelper::GetStringWithComma(pack.Amount));
    if (PriceText) PriceText->SetText(MathHelper::GetStringWithComma(pack.Price));
    // Both icons are set on each call, so an offer filled a second time does not keep the earlier
    // currency's icon.
    if (CoinValueObj) CoinValueObj->SetActive(pack.BuyWithCurrency == CurrencyBuyPack::CurrencyType::Coin);
    if (GemValueObj) GemValueObj->SetActive(pack.BuyWithCurrency == CurrencyBuyPack::CurrencyType::Gem);
}

void UI_CurrencyShop_Item::OnClick() {
    // The wallet shows the outcome (counting boards, or the shop staying open when gems are short).
    if (const CurrencyDB* db = CurrencyDB::Instance()) db->Buy(_type, _index, nullptr);
}

/*
 * Shows a price on optional widgets and charges it to the wallet in its own currency.
 */
#include "menus/StorePrice.h"

#include "core/MathHelper.h"
#include "economy/CoinSystem.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/ui/text.h"

namespace Menu {

// A null price stands for one not to be shown: the label is emptied and both icons go off.
void ShowPrice(const PurchasePrice* price, engine::Text* label, engine::GameObject* coinObj,
               engine::GameObject* gemObj) {
    if (label) label->SetText(price ? MathHelper::GetStringWithComma(price->amount) : std::string());
    if (coinObj) coinObj->SetActive(price && price->currencyType == CurrencyType::Coin);
    if (gemObj) gemObj->SetActive(price && price->currencyType == CurrencyType::Gem);
}

void SpendPrice(const PurchasePrice& price, std::function<void(bool)> onResult) {
    CoinSystem* wallet = CoinSystem::Instance();
    if (!wallet) {
        engine::Log::Warning("[Store] no wallet to pay from; nothing bought");
        if (onResult) onResult(false);
        return;
    }
    // Any currency other than Gem is charged as coins. onResult is moved into the call, so it must
    // not be used after this.
    if (price.currencyType == CurrencyType::Gem)
        wallet->UseGem(price.amount, true, std::move(onResult));
    else
        wallet->UseCoin(price.amount, true, std::move(onResult));
}

}  // namespace Menu

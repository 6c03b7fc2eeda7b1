#pragma once
// What the store pages share: a price on a label with its currency's icon, and spending it.
#include <functional>

#include "economy/PurchasePrice.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Menu {

// The amount with thousands separators and only the icon of its currency; none of either for a
// price that is not to be shown.
void ShowPrice(const PurchasePrice* price, engine::Text* label, engine::GameObject* coinObj,
               engine::GameObject* gemObj);

// Spends the price from the wallet (too few coins opens the currency shop on its coin page);
// onResult(false) when it is short or there is no wallet.
void SpendPrice(const PurchasePrice& price, std::function<void(bool)> onResult);

}  // namespace Menu

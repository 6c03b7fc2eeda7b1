/*
 * Keeps a horn's ownership in PlayerSave under its name; a renamed horn counts as not bought.
 */
#include "economy/HornItem.h"

#include "core/PlayerSave.h"

bool HornItem::IsPurchased() const {
    return PlayerSave::GetBool("HornItem-" + name, false);
}

void HornItem::SetIsPurchased(bool value) const {
    PlayerSave::SetBool("HornItem-" + name, value);
}

bool HornItem::IsAvailable() const {
    return price.amount == 0 || IsPurchased();
}

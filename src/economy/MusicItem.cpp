/*
 * Keeps a track's bought flag in PlayerSave under the track's name, so renaming a track loses its
 * purchase.
 */
#include "economy/MusicItem.h"

#include "core/PlayerSave.h"

bool MusicItem::IsPurchased() const {
    return PlayerSave::GetBool("MusicItem-" + name, false);
}

void MusicItem::SetIsPurchased(bool value) const {
    PlayerSave::SetBool("MusicItem-" + name, value);
}

bool MusicItem::IsAvailable() const {
    return price.amount == 0 || IsPurchased();
}

/*
 * Runs two independent carousels, one for music and one for horns, over the lists of one
 * catalogue. Each arrow moves its own index, triggers its animator and redraws its own half; each
 * button acts on the item at that index and redraws too. Music is only ever bought, while an owned
 * horn can also be made the current one. Ownership is asked of the item at every redraw, so the
 * page keeps no copy of it.
 */
#include "menus/UI_Store_Musics.h"

#include "economy/UtilityDatabase.h"
#include "menus/StorePrice.h"
#include "platform/anim/animator.h"
#include "platform/object/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace Menu {

namespace {

void SetLabel(engine::Text* label, const char* text) {
    if (label) label->SetText(text);
}

// Wraps around both ends; the list is not empty.
int Step(int index, int step, std::size_t size) {
    // Made signed before the arithmetic, since an unsigned size would turn a negative sum into a
    // huge number. With 3 items, index 0 and step -1 give (-1 + 3) % 3 = 2.
    const int n = static_cast<int>(size);
    return ((index + step) % n + n) % n;
}

void ShowIcon(engine::UiImage* icon, const std::vector<engine::UiSprite>& sprites, int index) {
    if (!icon || sprites.empty()) return;
    // Sprites repeat when there are fewer of them than items: with 3 sprites, item 4 shows sprite
    // 1. An empty list leaves the icon as it was.
    icon->sprite = sprites[static_cast<std::size_t>(index) % sprites.size()];
}

}  // namespace

// A catalogue set on the page takes precedence over the shared instance.
const UtilityDatabase* UI_Store_Musics::Catalogue() const {
    return database ? database : UtilityDatabase::Instance();
}

void UI_Store_Musics::Activate() {
    UIPanel::Activate();
    ShowMusic();
    ShowHorn();
}

void UI_Store_Musics::ShowMusic() {
    const UtilityDatabase* db = Catalogue();
    if (!db || db->musicItems.empty()) return;
    // A position outside the list falls back to the first item before it is used as an index.
    if (_musicIndex < 0 || _musicIndex >= static_cast<int>(db->musicItems.size())) _musicIndex = 0;
    const MusicItem& m = db->musicItems[static_cast<std::size_t>(_musicIndex)];
    if (_musicName) _musicName->SetText(m.name);
    const bool owned = m.IsAvailable();
    SetLabel(_musicStatus, owned ? MUSIC_PLAYLIST_TEXT : "");
    ShowPrice(owned ? nullptr : &m.price, _musicPriceText, _musiccoinObj, _musicgemObj);
    // Owned music has nothing left to press for, so its button is disabled.
    if (_musicButton) _musicButton->interactable = !owned;
    ShowIcon(_musicIcon, _musicIconSprites, _musicIndex);
}

void UI_Store_Musics::ShowHorn() {
    const UtilityDatabase* db = Catalogue();
    if (!db || db->hornItems.empty()) return;
    if (_hornIndex < 0 || _hornIndex >= static_cast<int>(db->hornItems.size())) _hornIndex = 0;
    const HornItem& h = db->hornItems[static_cast<std::size_t>(_hornIndex)];
    if (_hornName) _hornName->SetText(h.name);
    const bool owned = h.IsAvailable();
    if (owned) {
        const HornItem* current = db->GetCurrentHorn();
        // Horns are matched by name, so the names must be unique for just one to read as selected.
        // With no current horn, each owned one offers selection.
        SetLabel(_hornStatus, current && current->name == h.name ? HORN_SELECTED_TEXT : HORN_SELECT_TEXT);
    } else {
        SetLabel(_hornStatus, "");
    }
    ShowPrice(owned ? nullptr : &h.price, _hornPriceText, _horncoinObj, _horngemObj);
    // Stays pressable in both states: the button buys a horn not yet owned and selects an owned
    // one.
    if (_hornButton) _hornButton->interactable = true;
    ShowIcon(_hornIcon, _hornIconSprites, _hornIndex);
}

void UI_Store_Musics::OnMusicRight() {
    const UtilityDatabase* db = Catalogue();
    if (!db || db->musicItems.empty()) return;
    // Step divides by the list size, which is why an empty list returns above.
    _musicIndex = Step(_musicIndex, 1, db->musicItems.size());
    if (_musicAnimator) _musicAnimator->SetTrigger("Shake");
    ShowMusic();
}

void UI_Store_Musics::OnMusicLeft() {
    const UtilityDatabase* db = Catalogue();
    if (!db || db->musicItems.empty()) return;
    _musicIndex = Step(_musicIndex, -1, db->musicItems.size());
    if (_musicAnimator) _musicAnimator->SetTrigger("Shake");
    ShowMusic();
}

void UI_Store_Musics::OnHornRight() {
    const UtilityDatabase* db = Catalogue();
    if (!db || db->hornItems.empty()) return;
    _hornIndex = Step(_hornIndex, 1, db->hornItems.size());
    if (_hornAnimator) _hornAnimator->SetTrigger("Shake");
    ShowHorn();
}

void UI_Store_Musics::OnHornLeft() {
    const UtilityDatabase* db = Catalogue();
    if (!db || db->hornItems.empty()) return;
    _hornIndex = Step(_hornIndex, -1, db->hornItems.size());
    if (_hornAnimator) _hornAnimator->SetTrigger("Shake");
    ShowHorn();
}

void UI_Store_Musics::OnMusicButtonClick() {
    const UtilityDatabase* db = Catalogue();
    if (!db || _musicIndex < 0 || _musicIndex >= static_cast<int>(db->musicItems.size())) return;
    const MusicItem& m = db->musicItems[static_cast<std::size_t>(_musicIndex)];
    // Repeats the ownership test that disables the button, so a call that arrives anyway cannot
    // charge twice for owned music.
    if (m.IsAvailable()) return;
    SpendPrice(m.price, [&m](bool ok) {
        // m refers to the catalogue's own entry, which must stay in place until the payment is
        // answered. A refusal leaves it unowned.
        if (ok) m.SetIsPurchased(true);
    });
    ShowMusic();
}

void UI_Store_Musics::OnHornButtonClick() {
    const UtilityDatabase* db = Catalogue();
    if (!db || _hornIndex < 0 || _hornIndex >= static_cast<int>(db->hornItems.size())) return;
    const HornItem& h = db->hornItems[static_cast<std::size_t>(_hornIndex)];
    if (h.IsAvailable()) {
        // Choosing an owned horn costs nothing and replaces the current one.
        db->SetCurrentHorn(h);
    } else {
        // Bought, not chosen: a second press chooses.
        SpendPrice(h.price, [&h](bool ok) {
            if (ok) h.SetIsPurchased(true);
        });
    }
    // Refreshes the label and price after either branch, so a newly chosen horn reads as selected
    // at once.
    ShowHorn();
}

}  // namespace Menu

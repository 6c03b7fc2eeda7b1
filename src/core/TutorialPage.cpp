/*
 * Hides a help page at start and opens it once per save key, showing the close button kCloseDelay
 * seconds later.
 */
#include "core/TutorialPage.h"

#include "core/PlayerSave.h"
#include "platform/object/game_object.h"

void TutorialPage::Start() {
    Deactive();
}

void TutorialPage::Active() {
    const std::string key = SaveKey();
    if (PlayerSave::GetBool(key, false)) return;
    // Saved before the page opens, so it counts as seen even if the game ends while it is up.
    PlayerSave::SetBool(key, true);
    if (_obj) _obj->SetActive(true);
    if (_closeObj) _closeObj->SetActive(false);
    Invoke([this] { ShowClose(); }, kCloseDelay);
}

void TutorialPage::Deactive() {
    if (_obj) _obj->SetActive(false);
}

void TutorialPage::ShowClose() {
    if (_closeObj) _closeObj->SetActive(true);
}

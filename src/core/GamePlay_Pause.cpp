/*
 * Opens and closes the pause page of a running drive, from the keys or from its buttons, and takes
 * the time scale to zero while it shows. Pausing and continuing share meFreezeTime, which records
 * whether this page did the freezing, so closing it leaves a freeze that was already there alone.
 * Leaving for the menu resets the time scale before the loader scene is requested.
 */
#include "core/GamePlay_Pause.h"

#include "core/GameCore.h"
#include "core/TimeService.h"
#include "menus/RadioPlayer.h"
#include "platform/input/gamepad.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"

void GamePlay_Pause::Start() {
    if (pageObj) pageObj->SetActive(false);
}

void GamePlay_Pause::Update() {
    if (!engine::Input::GetBackKeyDown() && !engine::Gamepad::GetButtonDown(engine::GamepadButton::Start))
        return;
    // Until the opening sequence has set the started flag, the key press is ignored, so the page
    // cannot open over the menu.
    const GameCore* core = GameCore::Instance();
    if (!core || !core->IsGameStarted()) return;
    if (pageObj && pageObj->activeSelf())
        OnContinueClick();
    else
        OnPauseClick();
}

void GamePlay_Pause::OnPauseClick() {
    TimeService* time = TimeService::Instance();
    if (!time) {
        engine::Log::Warning("[GamePlay_Pause] No TimeService.");
        meFreezeTime = false;
    } else if (time->IsFreeze) {
        meFreezeTime = false;
    } else {
        meFreezeTime = true;
        time->LerpTimeScale(0.0f);
    }
    if (pageObj) pageObj->SetActive(true);
}

void GamePlay_Pause::OnContinueClick() {
    Deactive();
}

void GamePlay_Pause::Deactive() {
    // Clearing the flag afterwards makes a repeated call leave the time scale alone.
    if (meFreezeTime && TimeService::Instance()) TimeService::Instance()->LerpTimeScale(1.0f);
    meFreezeTime = false;
    if (pageObj) pageObj->SetActive(false);
}

void GamePlay_Pause::OnMenuClick() {
    // One drive per load of "Control": the way back is a fresh start through the loader.
    if (TimeService::Instance()) TimeService::Instance()->ResetTimeScale();
    engine::SceneManager::LoadScene("Loading");
}

void GamePlay_Pause::OnChangeMusicClick() {
    if (RadioPlayer* radio = RadioPlayer::Instance())
        radio->FindNewMusic();
    else
        engine::Log::Warning("[GamePlay_Pause] No radio.");
}

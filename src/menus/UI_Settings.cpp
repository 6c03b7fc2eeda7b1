/*
 * Shows and edits the stored sound volumes and graphics tier. Active opens the page and loads the
 * sliders and buttons from AudioCore and QualityManager; slider changes then travel back through
 * OnChangeValue, and button presses through OnGraphicClick. The page object is separate from this
 * component, which publishes itself as the singleton in Awake and releases it in OnDestroy.
 */
#include "menus/UI_Settings.h"

#include "core/AudioCore.h"
#include "core/QualityManager.h"
#include "menus/CreditsWindow.h"
#include "platform/device/device_info.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace Menu {

void UI_Settings::Awake() {
    PublishInstance();
}

void UI_Settings::OnDestroy() {
    ReleaseInstance();
}

// Keeps the page hidden until Active is called.
void UI_Settings::Start() {
    if (obj) obj->SetActive(false);
}

void UI_Settings::Active() {
    if (obj) {
        obj->SetActive(true);
        obj->transform()->SetAsLastSibling();  // over any menu panel shown since
    }
    RefreshGraphicButtons();
    // Showing the stored values must not write them back: no change events here.
    if (const AudioCore* audio = AudioCore::Instance()) {
        if (musicSlider) musicSlider->SetValueWithoutNotify(audio->AudioVolume_Musics());
        if (sfxSlider) sfxSlider->SetValueWithoutNotify(audio->AudioVolume_Sfxs());
        if (dialogueSlider) dialogueSlider->SetValueWithoutNotify(audio->AudioVolume_Dialogues());
    } else {
        engine::Log::Warning("[UI_Settings] No AudioCore.");
    }
    if (versionText) versionText->SetText(VersionLabel());
}

void UI_Settings::Deactive() {
    if (credits) credits->Deactivate();
    if (obj) obj->SetActive(false);
}

// Writes all three volumes whichever slider moved, so the sliders must already hold the stored
// values; Active loads them before the player can drag one. A slider that is not set leaves its
// volume alone.
void UI_Settings::OnChangeValue() {
    AudioCore* audio = AudioCore::Instance();
    if (!audio) {
        engine::Log::Warning("[UI_Settings] No AudioCore.");
        return;
    }
    if (musicSlider) audio->SetAudioVolume_Musics(musicSlider->value());
    if (sfxSlider) audio->SetAudioVolume_Sfxs(sfxSlider->value());
    if (dialogueSlider) audio->SetAudioVolume_Dialogues(dialogueSlider->value());
    // Comes after the three setters so that the mixer takes up all the new values in one go.
    audio->RefreshAudioMixer();
}

void UI_Settings::OnGraphicClick(int tier) {
    // The tier is an index into GraphicButtons, so the number of buttons bounds what may be cast
    // to QualityTier.
    if (tier < 0 || tier >= static_cast<int>(GraphicButtons.size())) return;
    QualityManager* quality = QualityManager::Instance();
    if (!quality) {
        engine::Log::Warning("[UI_Settings] No QualityManager.");
        return;
    }
    quality->SetTier(static_cast<QualityTier>(tier));
    RefreshGraphicButtons();
}

void UI_Settings::OnCreditsClick() {
    if (credits) credits->Activate();
}

std::string UI_Settings::VersionLabel() {
    return "v" + engine::DeviceInfo::appVersion() + "-" + engine::DeviceInfo::deviceUniqueIdentifier();
}

void UI_Settings::RefreshGraphicButtons() {
    const int saved = QualityManager::Saved();
    // Greys out the stored tier alone: with three buttons and tier 1 saved, 0 and 2 can be
    // pressed. A saved value that matches no index leaves every button pressable.
    for (std::size_t i = 0; i < GraphicButtons.size(); ++i)
        if (GraphicButtons[i]) GraphicButtons[i]->interactable = static_cast<int>(i) != saved;
}

}  // namespace Menu

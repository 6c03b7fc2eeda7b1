/*
 * Carries one music source across scene loads and takes it from full volume through a fade to a
 * stop. Update starts the fade when the game reports a started drive, and Resume, called by a
 * newly loaded copy, undoes it.
 */
#include "menus/Menu_Music.h"

#include <algorithm>

#include "core/GameCore.h"
#include "platform/audio/audio_source.h"
#include "platform/object/game_object.h"
#include "platform/time.h"

void Menu_Music::Awake() {
    if (Menu_Music* first = Instance(); first && first != this && first->IsAlive()) {
        first->Resume();
        ClaimInstance();  // destroys this copy's object
        return;
    }
    ClaimInstance();
    engine::Object::DontDestroyOnLoad(gameObject());
}

void Menu_Music::Start() {
    if (Instance() != this || !audioSource) return;
    // Read before any fade: Resume restores this level and the fade step is scaled by it.
    fullVolume_ = audioSource->volume;
    if (!audioSource->playOnAwake || !audioSource->isPlaying()) audioSource->Play();
}

void Menu_Music::OnDestroy() {
    ReleaseInstance();
}

void Menu_Music::Resume() {
    fading_ = false;
    driving_ = false;
    if (!audioSource) return;
    audioSource->volume = fullVolume_;
    if (!audioSource->isPlaying()) audioSource->Play();
}

void Menu_Music::Update() {
    if (!audioSource) return;
    // The menu and the drive share one scene: the drive's start is what ends the menu music.
    const GameCore* core = GameCore::Instance();
    // driving_ stays set until Resume, so a finished fade does not start again during the drive.
    if (!driving_ && core && core->IsGameStarted()) {
        driving_ = true;
        fading_ = audioSource->isPlaying();
    }
    if (!fading_) return;
    // At full volume 0.6 and 1.5 s, a 0.1 s frame takes off 0.04; with no fade time one step takes
    // it all.
    const float step =
        fadeSeconds > 0.0f ? fullVolume_ * engine::Time::unscaledDeltaTime() / fadeSeconds : fullVolume_;
    audioSource->volume = std::max(0.0f, audioSource->volume - step);
    if (audioSource->volume <= 0.0f) {
        audioSource->Stop();
        fading_ = false;
    }
}

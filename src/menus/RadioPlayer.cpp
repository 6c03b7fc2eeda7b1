#include "menus/RadioPlayer.h"

#include <algorithm>
#include <string>

#include "core/GameCore.h"
#include "economy/UtilityDatabase.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/time.h"

void RadioPlayer::Awake() {
    _refrence = this;
}

void RadioPlayer::Start() {
    if (AudioSource) {
        baseVolume_ = AudioSource->volume;
        // The radio picks its own tracks: one ending is the cue for the next.
        AudioSource->loop = false;
    }
    if (GameCore* core = GameCore::Instance())
        onStart_ = core->OnStartGame.Subscribe([this] { Active(); });
    else
        engine::Log::Warning("[RadioPlayer] No GameCore: the radio stays off.");
}

void RadioPlayer::OnDestroy() {
    onStart_.Unsubscribe();
    if (_refrence == this) _refrence = nullptr;
}

void RadioPlayer::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    // The dip eases in and out so a voice line does not chop the music.
    duckLeft_ = std::max(0.0f, duckLeft_ - dt);
    const float target = duckLeft_ > 0.0f ? duckVolume : 1.0f;
    const float rate = duckFadeSeconds > 0.0f ? (1.0f - duckVolume) * dt / duckFadeSeconds : 1.0f;
    duckGain_ = duckGain_ < target ? std::min(target, duckGain_ + rate) : std::max(target, duckGain_ - rate);
    if (AudioSource) AudioSource->volume = baseVolume_ * duckGain_;

    if (!isActive_ || !AudioSource) return;
    if (retryLeft_ > 0.0f) {
        retryLeft_ -= dt;
        return;
    }
    if (!AudioSource->isPlaying()) FindNewMusic();
}

void RadioPlayer::FindNewMusic() {
    if (!AudioSource) return;
    const UtilityDatabase* db = UtilityDatabase::Instance();
    const MusicItem* m = db ? db->GetRandomUnlockedMusic() : nullptr;
    if (!m) {
        // Nothing the player may hear: stay silent, and ask again a little later rather than
        // every frame.
        AudioSource->Stop();
        current_.clear();
        retryLeft_ = retrySeconds;
        return;
    }
    std::shared_ptr<const engine::AudioClip> clip =
        clipLoader ? clipLoader(m->clip) : engine::AudioClip::Load(m->clip + ".ogg");
    if (!clip) {
        engine::Log::Warning("[RadioPlayer] No sound for " + m->clip + ".");
        AudioSource->Stop();
        current_.clear();
        retryLeft_ = retrySeconds;
        return;
    }
    AudioSource->clip = std::move(clip);
    AudioSource->Play();
    current_ = m->name;
    retryLeft_ = 0.0f;
}

void RadioPlayer::Duck(float seconds) {
    duckLeft_ = std::max(duckLeft_, seconds);
}

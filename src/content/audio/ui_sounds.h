#pragma once
// The interface's little sounds, synthesised once: coin chime, gem sparkle, button click. And the
// game's one mixer, whose groups every source routes through so the volume settings reach them.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"

namespace content::audio {

std::shared_ptr<engine::AudioMixer> GameMixer();
std::shared_ptr<engine::AudioMixerGroup> SfxGroup();
std::shared_ptr<engine::AudioMixerGroup> MusicGroup();

std::shared_ptr<const engine::AudioClip> CoinClip();
std::shared_ptr<const engine::AudioClip> ClickClip();
// A glassy rising chime for gems, and the soft breathy puff of a fare vanishing into smoke.
std::shared_ptr<const engine::AudioClip> GemClip();
std::shared_ptr<const engine::AudioClip> PuffClip();

}  // namespace content::audio

/*
 * Reports this listener to the audio system when enabled, and on disabling only if a system
 * exists.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"

namespace engine {

void AudioListener::OnEnable() {
    AudioSystem::Get().ListenerEnabled(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* s = AudioSystem::TryGet()) s->ListenerDisabled(this);
}

}  // namespace engine

/*
 * Keeps a table of voices, each tying a backend handle to the source that started it, and turns
 * that source's settings into gain, pitch and direction. Callers hold a slot and generation
 * instead of a pointer, and a reference whose voice has ended simply finds nothing. BeginFrame
 * advances the backend; EndFrame then frees the voices that ended and sends fresh parameters to
 * the others. Owners and listeners are raw pointers read during these updates, so both must be
 * withdrawn, through StopVoices and ListenerDisabled, before they are destroyed.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/time.h"

namespace engine {

namespace {

std::optional<AudioDevice> g_preferred;
std::string g_deviceName;

constexpr int kLoopbackFrequency = 48000;

// std::clamp lets NaN through, so a non-finite blend is turned into 0 (plain 2D) first.
float SpatialBlend(const AudioSource& s) {
    return std::clamp(std::isfinite(s.spatialBlend) ? s.spatialBlend : 0.0f, 0.0f, 1.0f);
}

}  // namespace

void AudioSystem::SetPreferredDevice(AudioDevice device) {
    g_preferred = device;
}
AudioDevice AudioSystem::PreferredDevice() {
    // The environment is read at most once and the answer kept; an earlier SetPreferredDevice call
    // wins over it. Any unrecognised value means Auto.
    if (!g_preferred) {
        const char* env = std::getenv("TAXI_AUDIO_DEVICE");
        const std::string_view v = env ? env : "";
        g_preferred = v == "null"       ? AudioDevice::Null
                      : v == "loopback" ? AudioDevice::Loopback
                                        : AudioDevice::Auto;
    }
    return *g_preferred;
}
void AudioSystem::SetDeviceName(std::string name) {
    g_deviceName = std::move(name);
}

AudioSystem* AudioSystem::TryGet() {
    Engine* e = Engine::TryCurrent();
    return e ? e->FindSystem<AudioSystem>() : nullptr;
}

AudioSystem& AudioSystem::Get() {
    if (AudioSystem* s = TryGet()) return *s;
    Engine& e = Engine::Current();
    // The engine gets a raw pointer, and the object frees itself in Shutdown, so nothing else may
    // delete it.
    auto* s = new AudioSystem();
    e.AddSystem(s);
    return *s;
}

AudioSystem::AudioSystem() {
    std::string why;
    switch (PreferredDevice()) {
        case AudioDevice::Null:
            break;
        case AudioDevice::Loopback:
            backend_ = MakeOpenALLoopbackBackend(kLoopbackFrequency, &why);
            if (!backend_) Log::Warning("[Audio] ", why, "; using the null device");
            break;
        case AudioDevice::Auto:
            backend_ = MakeOpenALBackend(g_deviceName.empty() ? nullptr : g_deviceName.c_str(), &why);
            // The one line a machine without sound gets; the game plays on, silently.
            if (!backend_) Log::Warning("[Audio] ", why, "; sound is off, using the null device");
            break;
    }
    // Both a failed open and the Null choice end here, so the other methods use backend_ without a
    // null check.
    if (!backend_) backend_ = MakeNullAudioBackend();
    Log::Info("[Audio] device: ", backend_->name());
}

AudioSystem::~AudioSystem() {
    for (Voice& v : voices_)
        if (v.used) backend_->DestroyVoice(v.handle);
}

const char* AudioSystem::deviceName() const {
    return backend_->name();
}
bool AudioSystem::isNullDevice() const {
    return std::string_view(backend_->name()) == "null";
}

bool AudioSystem::RenderLoopback(float* out, int frames) {
    // The qualifier is needed: unqualified, the name would find this member function instead of
    // the free one.
    return engine::RenderLoopback(*backend_, out, frames);
}

std::size_t AudioSystem::playingVoiceCount() const {
    std::size_t n = 0;
    // A paused voice still counts as active in the backend, hence the separate check of the paused
    // flag.
    for (const Voice& v : voices_)
        if (v.used && backend_->IsActive(v.handle) && !v.paused) ++n;
    return n;
}

// Resolves a reference, or gives null when its voice is gone. If slot 0 held generation 1 and was
// reused as generation 2, the reference {0, 1} no longer matches. The pointer must not be kept
// across StartVoice, which may grow the vector.
AudioSystem::Voice* AudioSystem::Find(const VoiceRef& ref) {
    if (ref.slot < 0 || static_cast<std::size_t>(ref.slot) >= voices_.size()) return nullptr;
    Voice& v = voices_[static_cast<std::size_t>(ref.slot)];
    return v.used && v.generation == ref.generation ? &v : nullptr;
}

AudioSystem::VoiceRef AudioSystem::StartVoice(AudioSource* owner, std::shared_ptr<const AudioClip> clip,
                                              double seconds, float volumeScale, bool oneShot) {
    // The backend voice comes first, so running out leaves the table untouched and returns an
    // empty reference.
    const int handle = backend_->CreateVoice();
    if (handle < 0) {
        if (!warnedVoices_) Log::Warning("[Audio] out of voices: sounds are dropped");
        warnedVoices_ = true;
        return {};
    }
    std::size_t slot = voices_.size();
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].used) {
            slot = i;
            break;
        }
    if (slot == voices_.size()) voices_.emplace_back();
    Voice& v = voices_[slot];
    // The count must outlive the reset on the next line; starting over at 0 would let old
    // references match the new voice.
    const std::uint32_t generation = v.generation + 1;
    v = Voice{};
    v.used = true;
    v.generation = generation;
    v.handle = handle;
    v.owner = owner;
    v.oneShot = oneShot;
    v.volumeScale = volumeScale;
    // ParamsFor reads owner, oneShot and volumeScale, so they must be filled in before this call.
    backend_->Start(handle, std::move(clip), seconds, ParamsFor(v));
    return {static_cast<int>(slot), generation};
}

void AudioSystem::StopVoice(VoiceRef& ref) {
    if (Voice* v = Find(ref)) {
        backend_->DestroyVoice(v->handle);
        // Only the flag is cleared: the generation stays in the slot for StartVoice to count on
        // from.
        v->used = false;
    }
    ref = {};
}

void AudioSystem::StopVoices(AudioSource* owner) {
    for (Voice& v : voices_)
        if (v.used && v.owner == owner) {
            backend_->DestroyVoice(v.handle);
            v.used = false;
        }
}

void AudioSystem::SetVoicePaused(const VoiceRef& ref, bool paused) {
    if (Voice* v = Find(ref)) {
        v->paused = paused;
        backend_->SetPaused(v->handle, paused);
    }
}

bool AudioSystem::IsVoiceActive(const VoiceRef& ref) {
    Voice* v = Find(ref);
    return v && backend_->IsActive(v->handle);
}

double AudioSystem::VoicePosition(const VoiceRef& ref) {
    Voice* v = Find(ref);
    return v ? backend_->Position(v->handle) : 0.0;
}

void AudioSystem::SeekVoice(const VoiceRef& ref, double seconds) {
    if (Voice* v = Find(ref)) backend_->Seek(v->handle, seconds);
}

float AudioSystem::VoiceGain(const VoiceRef& ref) {
    Voice* v = Find(ref);
    return v ? backend_->Gain(v->handle) : 0.0f;
}

void AudioSystem::ListenerEnabled(AudioListener* listener) {
    // Removing it first prevents duplicates and moves a re-enabled listener to the back, where
    // activeListener looks. When that one is disabled, the one enabled before it takes over.
    std::erase(listeners_, listener);
    listeners_.push_back(listener);
    if (listeners_.size() > 1 && !warnedListeners_) {
        Log::Warning("[Audio] more than one AudioListener is active; the last enabled one is used");
        warnedListeners_ = true;
    }
}

void AudioSystem::ListenerDisabled(AudioListener* listener) {
    std::erase(listeners_, listener);
}

AudioListener* AudioSystem::activeListener() const {
    return listeners_.empty() ? nullptr : listeners_.back();
}

float AudioSystem::EffectiveGain(const AudioSource& s, float volumeScale) const {
    if (s.mute) return 0.0f;
    float gain = std::clamp(std::isfinite(s.volume) ? s.volume : 0.0f, 0.0f, 1.0f) * volumeScale;
    if (s.outputAudioMixerGroup) gain *= s.outputAudioMixerGroup->ChainGain();
    const float blend = SpatialBlend(s);
    if (blend > 0.0f && s.transform()) {
        // Without a listener, distance is measured from the world origin; ParamsFor falls back the
        // same way for direction.
        const glm::vec3 from = activeListener() ? activeListener()->transform()->position() : glm::vec3(0.0f);
        const float d = glm::length(s.transform()->position() - from);
        // Inverse-distance roll-off from minDistance, flat again beyond maxDistance.
        const float minD = std::max(std::isfinite(s.minDistance) ? s.minDistance : 1.0f, 0.001f);
        // std::clamp below needs its bounds in order, so a maxDistance smaller than minDistance is
        // raised to it.
        const float maxD = std::max(std::isfinite(s.maxDistance) ? s.maxDistance : minD, minD);
        const float attenuation = minD / std::clamp(d, minD, maxD);
        gain *= 1.0f + (attenuation - 1.0f) * blend;
    }
    return gain;
}

VoiceParams AudioSystem::ParamsFor(Voice& v) {
    VoiceParams p;
    const AudioSource* s = v.owner;
    if (!s) return p;
    p.gain = EffectiveGain(*s, v.volumeScale);
    p.pitch = std::isfinite(s->pitch) ? std::max(0.0f, s->pitch) : 1.0f;
    // One-shots ignore the source's loop flag; otherwise they would never end and EndFrame could
    // not free them.
    p.loop = !v.oneShot && s->loop;
    const float blend = SpatialBlend(*s);
    if (blend > 0.0f && s->transform()) {
        glm::vec3 rel = s->transform()->position();
        if (const AudioListener* l = activeListener())
            rel = glm::inverse(l->transform()->rotation()) * (rel - l->transform()->position());
        const float len = glm::length(rel);
        // A source right on top of the listener has no direction to normalise, so the default one
        // stays.
        if (len > 1e-4f) {
            // A part-2D sound is pulled towards straight ahead, which narrows its panning; OpenAL
            // pans by direction alone, so a shorter vector would not.
            const glm::vec3 toward =
                glm::vec3(0.0f, 0.0f, 1.0f) + (rel / len - glm::vec3(0.0f, 0.0f, 1.0f)) * blend;
            const float tl = glm::length(toward);
            // With blend 0.5, a source along x gives (0.5, 0, 0.5), which normalises to 45 degrees
            // off ahead. One directly behind cancels to zero length and is placed straight ahead.
            p.direction = tl > 1e-4f ? toward / tl : glm::vec3(0.0f, 0.0f, 1.0f);
        }
    }
    return p;
}

void AudioSystem::BeginFrame() {
    // Real time, not game time: a paused game (time scale 0) still hears its menu music.
    backend_->Tick(Time::unscaledDeltaTime());
}

void AudioSystem::EndFrame() {
    for (Voice& v : voices_) {
        if (!v.used) continue;
        // Ended voices are released here, which makes their slot and handle available again.
        // Paused ones are still active and stay.
        if (!backend_->IsActive(v.handle)) {
            backend_->DestroyVoice(v.handle);
            v.used = false;
            continue;
        }
        if (v.owner) backend_->SetParams(v.handle, ParamsFor(v));
    }
}

void AudioSystem::ApplicationPause(bool paused) {
    // This is separate from each voice's own pause, so voices paused individually stay paused when
    // the application resumes.
    backend_->SetDevicePaused(paused);
}

void AudioSystem::Shutdown() {
    delete this;  // closes the device
}

}  // namespace engine

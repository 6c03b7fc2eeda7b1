#pragma once
// The audio service of the running engine. It attaches itself to the current engine the first time a
// source or listener wakes (no set-up call in game code), opens the default OpenAL device, and falls
// back to the null device with one warning when there is none. Each frame it moves the null device's
// clocks by the real frame time, follows sources' positions and refills the real device's buffers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.h"

namespace engine {

class AudioBackend;
class AudioClip;
class AudioListener;
class AudioSource;
struct VoiceParams;

enum class AudioDevice {
    Auto,      // the default OpenAL device, else the null device
    Null,      // no device at all (headless runs, tests)
    Loopback,  // OpenAL rendering on demand through RenderLoopback (tests of the real mixing path)
};

class AudioSystem final : public EngineSystem {
  public:
    // Which device the next audio system opens; the current one keeps its device. Until set, the
    // environment's TAXI_AUDIO_DEVICE ("null", "loopback") decides, else Auto: test runs set it to
    // null so that clip ends follow frame time on machines with a sound card too.
    static void SetPreferredDevice(AudioDevice device);
    static AudioDevice PreferredDevice();
    // An OpenAL device name for Auto (empty: the default device).
    static void SetDeviceName(std::string name);

    // The system of the current engine, made and attached on first use.
    static AudioSystem& Get();
    // The system of the current engine if there is one.
    static AudioSystem* TryGet();

    ~AudioSystem() override;

    // "openal", "loopback" or "null".
    const char* deviceName() const;
    bool isNullDevice() const;
    // Stereo float frames from a loopback device; false on other devices.
    bool RenderLoopback(float* out, int frames);

    std::size_t playingVoiceCount() const;

    // EngineSystem.
    void BeginFrame() override;
    void EndFrame() override;
    void ApplicationPause(bool paused) override;
    void Shutdown() override;

    // Used by AudioSource and AudioListener; not for game code.
    struct VoiceRef {
        int slot = -1;
        std::uint32_t generation = 0;
        explicit operator bool() const { return slot >= 0; }
    };
    VoiceRef StartVoice(AudioSource* owner, std::shared_ptr<const AudioClip> clip, double seconds,
                        float volumeScale, bool oneShot);
    void StopVoice(VoiceRef& voice);
    // Every voice of the source: its clip and its one-shots.
    void StopVoices(AudioSource* owner);
    void SetVoicePaused(const VoiceRef& voice, bool paused);
    bool IsVoiceActive(const VoiceRef& voice);
    double VoicePosition(const VoiceRef& voice);
    void SeekVoice(const VoiceRef& voice, double seconds);
    // The gain a voice of this source plays with now (for tests and the debug overlay).
    float EffectiveGain(const AudioSource& source, float volumeScale = 1.0f) const;
    float VoiceGain(const VoiceRef& voice);

    void ListenerEnabled(AudioListener* listener);
    void ListenerDisabled(AudioListener* listener);
    AudioListener* activeListener() const;

  private:
    struct Voice {
        bool used = false;
        std::uint32_t generation = 0;
        int handle = -1;
        AudioSource* owner = nullptr;
        bool oneShot = false;
        float volumeScale = 1.0f;
        bool paused = false;
    };

    AudioSystem();
    Voice* Find(const VoiceRef& ref);
    VoiceParams ParamsFor(Voice& v);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::vector<AudioListener*> listeners_;
    bool warnedListeners_ = false;
    bool warnedVoices_ = false;
};

}  // namespace engine

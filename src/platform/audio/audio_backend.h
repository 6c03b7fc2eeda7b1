#pragma once
// What the audio system asks of a device: voices that play a clip from a position with a gain, a
// pitch and a listener-relative direction. Two implementations: OpenAL (real or loopback) and null.
#include <memory>

#include <glm/glm.hpp>

#include "platform/audio/audio_clip.h"

namespace engine {

struct VoiceParams {
    float gain = 1.0f;   // everything folded in: volume, mixer groups, distance
    float pitch = 1.0f;  // >= 0
    bool loop = false;
    // Listener space (x right, y up, z forward), unit length; zero for 2D sounds. The spatial blend
    // has already pulled it towards straight ahead, so a half-2D sound pans half as far.
    glm::vec3 direction{0.0f};
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // A handle for a new voice, or -1 when the device has no more.
    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;
    // Plays from `seconds` into the clip (clamped), replacing whatever the voice played.
    virtual void Start(int voice, std::shared_ptr<const AudioClip> clip, double seconds,
                       const VoiceParams& p) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual void SetParams(int voice, const VoiceParams& p) = 0;
    virtual void Seek(int voice, double seconds) = 0;
    // True from Start until the clip ends (a looping one never does) or Stop; paused counts as playing.
    virtual bool IsActive(int voice) = 0;
    virtual double Position(int voice) = 0;
    // Once a frame with the real frame time; the null device moves its clocks, OpenAL refills buffers.
    virtual void Tick(double realDt) = 0;
    // The app went to the background (or came back).
    virtual void SetDevicePaused(bool paused) = 0;
    // The gain a voice was last given (the null device reports it; tests use it).
    virtual float Gain(int voice) = 0;
};

std::unique_ptr<AudioBackend> MakeNullAudioBackend();
// Null (with *why set) when the device cannot be opened. deviceName null means the default device.
std::unique_ptr<AudioBackend> MakeOpenALBackend(const char* deviceName, std::string* why);
// OpenAL Soft's loopback device: renders on demand (stereo float at `frequency`), for tests.
std::unique_ptr<AudioBackend> MakeOpenALLoopbackBackend(int frequency, std::string* why);
// Renders `frames` stereo frames from a loopback backend; false for any other backend.
bool RenderLoopback(AudioBackend& backend, float* out, int frames);

}  // namespace engine

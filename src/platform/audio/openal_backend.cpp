// OpenAL Soft: each voice is an AL source fed from its clip in small queued buffers, refilled once a
// frame, so long music costs a few kilobytes of device memory and looping or seeking needs no
// second copy of the clip.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/log.h"

namespace engine {

namespace {

constexpr int kBuffersPerVoice = 4;
constexpr std::int64_t kChunkFrames = 4096;  // ~93 ms at 44.1 kHz; four cover a 300 ms hitch
constexpr int kMaxVoices = 64;               // phones' OpenAL Soft default is 256; stay well under

class OpenALBackend final : public AudioBackend {
  public:
    OpenALBackend(ALCdevice* device, ALCcontext* context, bool loopback)
        : device_(device), context_(context), loopback_(loopback) {
        alDistanceModel(AL_NONE);  // distance is folded into the gain we compute
    }
    ~OpenALBackend() override {
        alcMakeContextCurrent(context_);
        for (Voice& v : voices_)
            if (v.source) {
                alSourceStop(v.source);
                alSourcei(v.source, AL_BUFFER, 0);
                alDeleteSources(1, &v.source);
                alDeleteBuffers(kBuffersPerVoice, v.buffers.data());
            }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    const char* name() const override { return loopback_ ? "loopback" : "openal"; }
    bool loopback() const { return loopback_; }
    ALCdevice* device() const { return device_; }

    int CreateVoice() override {
        std::size_t slot = voices_.size();
        for (std::size_t i = 0; i < voices_.size(); ++i)
            if (!voices_[i].used) {
                slot = i;
                break;
            }
        if (slot == voices_.size()) {
            if (voices_.size() >= kMaxVoices) return -1;
            voices_.emplace_back();
        }
        Voice& v = voices_[slot];
        // AL sources and buffers are kept when a voice ends: one-shots come and go every few frames.
        if (!v.source) {
            alGetError();
            alGenSources(1, &v.source);
            alGenBuffers(kBuffersPerVoice, v.buffers.data());
            if (alGetError() != AL_NO_ERROR) {
                if (alIsSource(v.source)) alDeleteSources(1, &v.source);
                for (ALuint b : v.buffers)
                    if (alIsBuffer(b)) alDeleteBuffers(1, &b);
                v = Voice{};
                return -1;
            }
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        }
        Reset(v);
        v.used = true;
        v.reader.reset();
        v.clip.reset();
        return static_cast<int>(slot);
    }

    void DestroyVoice(int id) override {
        Voice* v = At(id);
        if (!v) return;
        Reset(*v);
        v->reader.reset();
        v->clip.reset();
        v->used = false;
    }

    void Start(int id, std::shared_ptr<const AudioClip> clip, double seconds, const VoiceParams& p) override {
        Voice* v = At(id);
        if (!v || !clip) return;
        Reset(*v);
        if (v->clip != clip) v->reader.reset();
        v->clip = std::move(clip);
        v->next = std::clamp<std::int64_t>(static_cast<std::int64_t>(seconds * v->clip->frequency()), 0,
                                           v->clip->samples());
        Apply(*v, p);
        v->active = true;
        Fill(*v);
        if (v->queued.empty()) {
            v->active = false;
            return;
        }
        if (!devicePaused_) alSourcePlay(v->source);
    }

    void Stop(int id) override {
        if (Voice* v = At(id)) Reset(*v);
    }

    void SetPaused(int id, bool paused) override {
        Voice* v = At(id);
        if (!v || v->paused == paused) return;
        v->paused = paused;
        if (!v->active || devicePaused_) return;
        if (paused)
            alSourcePause(v->source);
        else
            alSourcePlay(v->source);
    }

    void SetParams(int id, const VoiceParams& p) override {
        if (Voice* v = At(id)) Apply(*v, p);
    }

    void Seek(int id, double seconds) override {
        Voice* v = At(id);
        if (!v || !v->clip || !v->active) return;
        const bool paused = v->paused;
        auto clip = v->clip;
        const VoiceParams p = v->params;
        Start(id, clip, seconds, p);
        if (paused) SetPaused(id, true);
    }

    bool IsActive(int id) override {
        Voice* v = At(id);
        return v && v->active;
    }

    double Position(int id) override {
        Voice* v = At(id);
        if (!v || !v->active || v->queued.empty()) return 0.0;
        ALint offset = 0;
        alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
        // The offset counts from the first buffer still queued, processed or not.
        std::int64_t rest = std::max<ALint>(offset, 0);
        for (const Chunk& c : v->queued) {
            if (rest < c.frames) return static_cast<double>(c.start + rest) / v->clip->frequency();
            rest -= c.frames;
        }
        const Chunk& last = v->queued.back();
        return static_cast<double>(last.start + last.frames) / v->clip->frequency();
    }

    float Gain(int id) override {
        Voice* v = At(id);
        return v ? v->params.gain : 0.0f;
    }

    void SetDevicePaused(bool paused) override {
        if (devicePaused_ == paused) return;
        devicePaused_ = paused;
        // Pausing the whole device is what a phone wants when the app leaves the screen.
        for (Voice& v : voices_) {
            if (!v.used || !v.active || v.paused) continue;
            if (paused)
                alSourcePause(v.source);
            else
                alSourcePlay(v.source);
        }
    }

    void Tick(double /*realDt*/) override {
        for (Voice& v : voices_) {
            if (!v.used || !v.active) continue;
            ALint processed = 0;
            alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            // When the source ran dry every buffer counts as processed; unqueue them all.
            for (ALint i = 0; i < processed && !v.queued.empty(); ++i) {
                ALuint b = 0;
                alSourceUnqueueBuffers(v.source, 1, &b);
                v.free.push_back(b);
                v.queued.pop_front();
            }
            Fill(v);
            if (v.queued.empty()) {
                Reset(v);
                continue;
            }
            // A starved source stops by itself; start it again from what we just queued.
            if (state != AL_PLAYING && state != AL_PAUSED && !v.paused && !devicePaused_)
                alSourcePlay(v.source);
        }
    }

  private:
    struct Chunk {
        std::int64_t start = 0;
        std::int64_t frames = 0;
    };
    struct Voice {
        bool used = false;
        bool active = false;
        bool paused = false;
        ALuint source = 0;
        std::array<ALuint, kBuffersPerVoice> buffers{};
        std::vector<ALuint> free;
        std::deque<Chunk> queued;
        std::shared_ptr<const AudioClip> clip;
        std::unique_ptr<AudioClip::Reader> reader;
        std::int64_t next = 0;  // first frame not yet queued
        VoiceParams params;     // as last given, gain floored at 0
    };

    Voice* At(int id) {
        return id >= 0 && static_cast<std::size_t>(id) < voices_.size() &&
                       voices_[static_cast<std::size_t>(id)].used
                   ? &voices_[static_cast<std::size_t>(id)]
                   : nullptr;
    }

    void Reset(Voice& v) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);  // unqueues everything
        v.free.assign(v.buffers.begin(), v.buffers.end());
        v.queued.clear();
        v.active = false;
        v.paused = false;
        v.next = 0;
    }

    void Apply(Voice& v, const VoiceParams& p) {
        v.params = p;
        v.params.gain = std::max(0.0f, p.gain);
        alSourcef(v.source, AL_GAIN, v.params.gain);
        // OpenAL refuses zero; a hair above it is silent motion, which is what pitch 0 means.
        alSourcef(v.source, AL_PITCH, std::clamp(p.pitch, 0.001f, 16.0f));
        // Our frame has z forward; OpenAL's listener looks down -z.
        alSource3f(v.source, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
    }

    void Fill(Voice& v) {
        const AudioClip& clip = *v.clip;
        const std::int64_t total = clip.samples();
        const int ch = clip.channels();
        while (!v.free.empty()) {
            if (v.next >= total) {
                if (!v.params.loop) return;
                v.next = 0;
            }
            if (!v.reader) v.reader = clip.OpenReader();
            scratch_.resize(static_cast<std::size_t>(kChunkFrames * ch));
            const std::int64_t n =
                v.reader->Read(v.next, scratch_.data(), std::min(kChunkFrames, total - v.next));
            if (n <= 0) {
                // A stream that ends early or breaks: let what is queued play out, then stop.
                if (!v.params.loop || v.next == 0) {
                    v.next = total;
                    return;
                }
                v.next = total;
                continue;
            }
            const int outCh = ch == 1 ? 1 : 2;
            pcm_.resize(static_cast<std::size_t>(n * outCh));
            const float* src = scratch_.data();
            for (std::int64_t i = 0; i < n; ++i) {
                for (int c = 0; c < outCh; ++c) {
                    // More than two channels fold into stereo: even ones left, odd ones right.
                    float s = 0.0f;
                    int count = 0;
                    for (int k = c; k < ch; k += outCh) s += src[i * ch + k], ++count;
                    s = count ? s / static_cast<float>(count) : 0.0f;
                    pcm_[static_cast<std::size_t>(i * outCh + c)] =
                        static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
                }
            }
            const ALuint b = v.free.back();
            v.free.pop_back();
            alBufferData(b, outCh == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm_.data(),
                         static_cast<ALsizei>(pcm_.size() * sizeof(std::int16_t)), clip.frequency());
            alSourceQueueBuffers(v.source, 1, &b);
            v.queued.push_back({v.next, n});
            v.next += n;
        }
    }

    ALCdevice* device_;
    ALCcontext* context_;
    bool loopback_;
    bool devicePaused_ = false;
    std::vector<Voice> voices_;
    std::vector<std::int16_t> pcm_;
    std::vector<float> scratch_;
};

std::string AlcError(ALCdevice* device, const char* what) {
    const ALCenum e = alcGetError(device);
    return std::string(what) + (e == ALC_NO_ERROR ? "" : " (ALC error " + std::to_string(e) + ")");
}

std::unique_ptr<AudioBackend> MakeWithContext(ALCdevice* device, const ALCint* attrs, bool loopback,
                                              std::string* why) {
    ALCcontext* context = alcCreateContext(device, attrs);
    if (!context || !alcMakeContextCurrent(context)) {
        if (why) *why = AlcError(device, "cannot create an OpenAL context");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenALBackend>(device, context, loopback);
}

extern "C" void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card, opening a device prints a dozen lines of OpenAL Soft's and ALSA's own errors;
// the audio system says it once ("sound is off"). Whoever sets ALSOFT_LOGLEVEL wants them all. Must
// run before OpenAL's first call, which reads its log level.
void QuietDeviceErrors() {
    static const bool once = [] {
        if (std::getenv("ALSOFT_LOGLEVEL")) return false;
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        // ALSA prints through its own error handler, which OpenAL leaves as it is. The library stays
        // loaded (OpenAL loads the same one), so the handler holds.
        if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
            using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
            using SetHandler = int (*)(Handler);
            if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
                set(&SilentAlsaError);
        }
        return true;
    }();
    (void)once;
}

using LoopbackOpenFn = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
using RenderFn = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenALBackend(const char* deviceName, std::string* why) {
    QuietDeviceErrors();
    ALCdevice* device = alcOpenDevice(deviceName);
    if (!device) {
        if (why) *why = AlcError(nullptr, "cannot open the audio device");
        return nullptr;
    }
    return MakeWithContext(device, nullptr, false, why);
}

std::unique_ptr<AudioBackend> MakeOpenALLoopbackBackend(int frequency, std::string* why) {
    QuietDeviceErrors();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        if (why) *why = "OpenAL has no loopback device";
        return nullptr;
    }
    auto open = reinterpret_cast<LoopbackOpenFn>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = open ? open(nullptr) : nullptr;
    if (!device) {
        if (why) *why = AlcError(nullptr, "cannot open the loopback device");
        return nullptr;
    }
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            frequency,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            0};
    return MakeWithContext(device, attrs, true, why);
}

bool RenderLoopback(AudioBackend& backend, float* out, int frames) {
    auto* al = dynamic_cast<OpenALBackend*>(&backend);
    if (!al || !al->loopback() || frames <= 0) return false;
    auto render = reinterpret_cast<RenderFn>(alcGetProcAddress(al->device(), "alcRenderSamplesSOFT"));
    if (!render) return false;
    render(al->device(), out, frames);
    return true;
}

}  // namespace engine

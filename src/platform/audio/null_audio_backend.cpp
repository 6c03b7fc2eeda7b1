// The headless device: no sound, but clocks that run as a real device's would, so code that waits
// for a clip to end sees the same thing with or without a sound card.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace engine {

namespace {

// A handle is an index into voices_, and playback time moves only in Tick. Start is the one place
// that sets active, and only with a clip in hand, so Tick can use the clip of an active voice
// unchecked.
class NullAudioBackend final : public AudioBackend {
  public:
    const char* name() const override { return "null"; }

    int CreateVoice() override {
        // Freed entries are reused and the vector never shrinks, so the handles of other voices
        // stay valid.
        for (std::size_t i = 0; i < voices_.size(); ++i)
            if (!voices_[i].used) {
                voices_[i] = Voice{};
                voices_[i].used = true;
                return static_cast<int>(i);
            }
        voices_.push_back(Voice{});
        voices_.back().used = true;
        return static_cast<int>(voices_.size() - 1);
    }
    void DestroyVoice(int v) override {
        // Resetting the entry also drops its share of the clip and clears used, after which At
        // rejects the handle.
        if (Voice* x = At(v)) *x = Voice{};
    }
    void Start(int v, std::shared_ptr<const AudioClip> clip, double seconds, const VoiceParams& p) override {
        Voice* x = At(v);
        if (!x || !clip) return;
        x->clip = std::move(clip);
        x->params = p;
        x->active = true;
        x->paused = false;
        x->position = std::clamp(seconds, 0.0, x->clip->lengthExact());
        // A start at the very end is over at once, unless it loops; then the next Tick wraps it.
        if (x->position >= End(*x) && !p.loop) x->active = false;
    }
    void Stop(int v) override {
        if (Voice* x = At(v)) x->active = false, x->position = 0.0;
    }
    void SetPaused(int v, bool paused) override {
        if (Voice* x = At(v)) x->paused = paused;
    }
    void SetParams(int v, const VoiceParams& p) override {
        if (Voice* x = At(v)) x->params = p;
    }
    void Seek(int v, double seconds) override {
        Voice* x = At(v);
        // Seeking to the end does not stop the voice here; the next running Tick ends or wraps it.
        if (x && x->clip) x->position = std::clamp(seconds, 0.0, x->clip->lengthExact());
    }
    bool IsActive(int v) override {
        Voice* x = At(v);
        return x && x->active;
    }
    double Position(int v) override {
        Voice* x = At(v);
        return x && x->active ? x->position : 0.0;
    }
    float Gain(int v) override {
        Voice* x = At(v);
        return x ? x->params.gain : 0.0f;
    }
    void SetDevicePaused(bool paused) override { devicePaused_ = paused; }

    void Tick(double realDt) override {
        // Written as a negated comparison so that NaN is refused too; added to a position, it
        // would stay there.
        if (devicePaused_ || !(realDt > 0.0)) return;
        for (Voice& x : voices_) {
            if (!x.used || !x.active || x.paused) continue;
            const double len = x.clip->lengthExact();
            // Pitch scales the clock: 0.1 s at pitch 2 moves 0.2 s into the clip, and pitch 0
            // holds it still.
            x.position += realDt * std::max(0.0f, x.params.pitch);
            if (x.position < End(x)) continue;
            if (x.params.loop && len > 0.0) {
                // The overshoot is kept so loops stay in time: in a 2 s clip, 2.15 becomes 0.15,
                // even after several laps in one long frame.
                x.position = std::fmod(x.position, len);
                // A position inside the last half sample is below len, so fmod leaves it
                // unchanged; it has to be wrapped by hand.
                if (x.position >= End(x)) x.position = 0.0;
            } else {
                // Empty clips end here even when looping, since fmod by zero would give NaN.
                x.active = false;
                x.position = 0.0;
            }
        }
    }

  private:
    struct Voice {
        bool used = false;
        bool active = false;
        bool paused = false;
        double position = 0.0;
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
    };
    Voice* At(int v) {
        return v >= 0 && static_cast<std::size_t>(v) < voices_.size() &&
                       voices_[static_cast<std::size_t>(v)].used
                   ? &voices_[static_cast<std::size_t>(v)]
                   : nullptr;
    }
    // Within half a sample of the end counts as the end: frame times summed in floating point
    // should not leave a clip hanging one frame longer than its length.
    static double End(const Voice& x) { return x.clip->lengthExact() - 0.5 / x.clip->frequency(); }

    std::vector<Voice> voices_;
    bool devicePaused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() {
    return std::make_unique<NullAudioBackend>();
}

}  // namespace engine

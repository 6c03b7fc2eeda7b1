/*
 * Computes the interface clips sample by sample as mono float buffers and looks up the mixer
 * groups. Chime builds the coin and click from lists of partials, while the gem and puff have
 * loops of their own. Function statics keep the clips and the mixer, so the work is done on the
 * first call and later calls share the same object.
 */
#include "content/audio/ui_sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace content::audio {

namespace {

constexpr int kRate = 44100;

// Sum of decaying sine partials: (frequency Hz, amplitude, decay per second).
std::shared_ptr<const engine::AudioClip> Chime(const char* name, float seconds,
                                               std::initializer_list<std::array<float, 3>> partials,
                                               float delay2 = 0.0f) {
    const int n = static_cast<int>(seconds * kRate);
    std::vector<float> s(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float v = 0.0f;
        for (const auto& p : partials) {
            // A second strike after delay2 gives the bright double "ching" of a coin.
            for (float start : {0.0f, delay2}) {
                if (start > 0.0f && delay2 <= 0.0f) continue;
                const float tt = t - start;
                if (tt < 0.0f) continue;
                // The attack ramp reaches full level after 1/400 s, about 110 samples, which
                // softens the start of a strike.
                const float attack = std::min(1.0f, tt * 400.0f);
                v += p[1] * attack * std::exp(-p[2] * tt) *
                     std::sin(2.0f * std::numbers::pi_v<float> * p[0] * tt) * (start > 0.0f ? 0.8f : 1.0f);
            }
        }
        s[static_cast<std::size_t>(i)] = std::clamp(v, -1.0f, 1.0f);
    }
    return engine::AudioClip::Create(name, std::move(s), 1, kRate);
}

}  // namespace

// The group lookups below go through this one instance; a second mixer would have groups that
// volume changes made here never reach.
std::shared_ptr<engine::AudioMixer> GameMixer() {
    static const std::shared_ptr<engine::AudioMixer> mixer = engine::AudioMixer::CreateDefault();
    return mixer;
}
std::shared_ptr<engine::AudioMixerGroup> SfxGroup() {
    return GameMixer()->FindGroup("Sfx");
}
std::shared_ptr<engine::AudioMixerGroup> MusicGroup() {
    return GameMixer()->FindGroup("Music");
}

std::shared_ptr<const engine::AudioClip> CoinClip() {
    static const auto clip = Chime(
        "ui/coin", 0.45f, {{1976.0f, 0.30f, 9.0f}, {2637.0f, 0.22f, 12.0f}, {3951.0f, 0.08f, 20.0f}}, 0.07f);
    return clip;
}

std::shared_ptr<const engine::AudioClip> ClickClip() {
    static const auto clip = Chime("ui/click", 0.08f, {{1200.0f, 0.35f, 60.0f}, {600.0f, 0.2f, 45.0f}});
    return clip;
}

std::shared_ptr<const engine::AudioClip> GemClip() {
    // Three bell partials struck one after another, high and clear.
    static const auto clip = [] {
        const int n = static_cast<int>(0.7f * kRate);
        std::vector<float> s(static_cast<std::size_t>(n), 0.0f);
        // Pairs of frequency and start time: the notes enter 60 ms apart and ring on over each
        // other.
        const std::array<std::array<float, 2>, 3> notes{
            {{2093.0f, 0.0f}, {2637.0f, 0.06f}, {3136.0f, 0.12f}}};
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            float v = 0.0f;
            for (const auto& [f, start] : notes) {
                const float tt = t - start;
                if (tt < 0.0f) continue;
                const float env = std::min(1.0f, tt * 300.0f) * std::exp(-7.0f * tt);
                const float w = 2.0f * std::numbers::pi_v<float> * f * tt;
                // The overtone at 2.76 times the note is not a whole multiple, which gives the
                // metallic ring. A note peaks below 0.16 * 1.35 = 0.216, so three together stay
                // under 0.65 and the clamp has nothing to cut.
                v += 0.16f * env * (std::sin(w) + 0.35f * std::sin(2.76f * w));
            }
            s[static_cast<std::size_t>(i)] = std::clamp(v, -1.0f, 1.0f);
        }
        return engine::AudioClip::Create("ui/gem", std::move(s), 1, kRate);
    }();
    return clip;
}

std::shared_ptr<const engine::AudioClip> PuffClip() {
    // Noise through a gentle low-pass, swelling fast and dying away: air, not a bang.
    static const auto clip = [] {
        const int n = static_cast<int>(0.4f * kRate);
        std::vector<float> s(static_cast<std::size_t>(n), 0.0f);
        // A fixed seed gives the same noise, and so the same clip, on each run.
        std::uint32_t seed = 0x9e3779b9u;
        float low = 0.0f, lower = 0.0f;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly; dividing by 2^24 and scaling maps them to -1 up
            // to just below 1.
            const float white = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
            // Two one-pole filters in a row, each moving 12% of the way to its input per sample.
            // The 2.2 further down makes up for some of the level they take away.
            low += 0.12f * (white - low);
            lower += 0.12f * (low - lower);
            // Full swell after 25 ms; by the clip's end at 0.4 s the decay has brought it down to
            // about 3%, so the cut is hardly heard.
            const float env = std::min(1.0f, t * 40.0f) * std::exp(-9.0f * t);
            s[static_cast<std::size_t>(i)] = std::clamp(lower * env * 2.2f, -1.0f, 1.0f);
        }
        return engine::AudioClip::Create("ui/puff", std::move(s), 1, kRate);
    }();
    return clip;
}

}  // namespace content::audio

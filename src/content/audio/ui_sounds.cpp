#include "content/audio/ui_sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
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

}  // namespace content::audio

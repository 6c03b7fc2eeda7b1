#include "platform/render/quality_settings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/log.h"

namespace engine {
namespace {
// Vsync is off on the two weakest levels: a phone that misses the refresh would fall to half rate
// waiting for the next one; the target frame rate paces it instead. They also draw without
// multisampling (the game's Low tier is the second of them).
constexpr std::array<QualityLevel, 8> kLevels{{
    {"Lowest", 0.50f, 0.25f, 0.50f, false, 0},
    {"Very Low", 0.60f, 0.35f, 0.60f, false, 0},
    {"Low", 0.67f, 0.50f, 0.70f, true, 4},
    {"Medium Low", 0.75f, 0.60f, 0.80f, true, 4},
    {"Medium", 0.80f, 0.70f, 0.85f, true, 4},
    {"Medium High", 0.85f, 0.80f, 0.90f, true, 4},
    {"High", 0.90f, 0.90f, 1.00f, true, 4},
    {"Very High", 1.00f, 1.00f, 1.00f, true, 4},
}};
static_assert(QualitySettings::kDefaultLevel < static_cast<int>(kLevels.size()));
}  // namespace

void QualitySettings::SetQualityLevel(int index) {
    if (index < 0 || index >= static_cast<int>(kLevels.size())) {
        Log::Warning("[QualitySettings] no quality level ", index, " (there are ", kLevels.size(),
                     "); staying at ", kLevels[static_cast<std::size_t>(level_)].name);
        return;
    }
    if (forced_) {
        if (index != level_)
            Log::Info("[QualitySettings] level ", index, " asked for; staying at ",
                      kLevels[static_cast<std::size_t>(level_)].name, ", set from outside the game");
        return;
    }
    level_ = index;
}

void QualitySettings::ForceQualityLevel(std::optional<int> index) {
    forced_ = false;
    if (index) {
        SetQualityLevel(*index);
        forced_ = level_ == *index;
    }
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const QualityLevel& l : kLevels) out.emplace_back(l.name);
    return out;
}

std::span<const QualityLevel> QualitySettings::levels() {
    return kLevels;
}

const QualityLevel& QualitySettings::current() {
    return kLevels[static_cast<std::size_t>(level_)];
}

glm::ivec2 QualitySettings::RenderSize(glm::ivec2 screen) {
    const glm::vec2 scaled = glm::round(glm::vec2(screen) * current().renderScale);
    return glm::max(glm::ivec2(scaled), glm::ivec2(1));
}

int QualitySettings::ParticleCap(int maxParticles) {
    if (maxParticles <= 0) return 0;
    // Rounded up so that a small effect keeps at least one particle.
    return std::max(1,
                    static_cast<int>(std::ceil(static_cast<float>(maxParticles) * current().particleBudget)));
}

float QualitySettings::FarClip(float farClipPlane) {
    return farClipPlane * current().drawDistance;
}

float QualitySettings::CullDistance(int /*layer*/, float farClipPlane) {
    return FarClip(farClipPlane);
}

}  // namespace engine

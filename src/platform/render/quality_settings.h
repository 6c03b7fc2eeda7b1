#pragma once
// The engine's quality levels, chosen by index (the game's quality profiles name one). Each level
// says what a phone renderer can honour: the resolution the world is drawn at (scaled up to the
// screen on the copy), with how many samples per pixel (multisampling keeps thin lines such as
// cables and railings whole; cheap on a phone's tiled GPU), how many particles an effect may keep,
// how far cameras see, how near small detail stops being drawn, whether full-screen effects run,
// and vsync.
// Lowest index = weakest phone.
//
// The tuning is read from assets/Quality/Levels.json by LoadLevels(). The same numbers are built in:
// they are what a field the file gets wrong keeps, and what the game runs on when the file cannot
// be read at all (and in tests that never load it).
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine {

inline constexpr int kQualityLayerCount = 32;
inline constexpr float kNoDetailCull = std::numeric_limits<float>::infinity();

// Layers whose renderers are small detail, culled nearer than the far clip on weak levels.
struct DetailGroup {
    std::string name;
    std::uint32_t layers = 0;  // one bit per layer
};

struct QualityLevel {
    std::string name;
    float renderScale = 1;     // world resolution per screen pixel, (0, 1]
    float particleBudget = 1;  // times each effect's maxParticles
    float drawDistance = 1;    // times each camera's far clip
    bool vSync = true;
    int msaaSamples = 0;  // per pixel of the world's target; 0 is off
    bool fullScreenEffects = true;
    // Metres, one per detail group (in the order of QualitySettings::detailGroups()).
    std::vector<float> detailDistance;
    // The same per layer: kNoDetailCull for layers in no group. Kept in step with detailDistance.
    std::array<float, kQualityLayerCount> layerDetailDistance{};
};

class QualitySettings {
  public:
    QualitySettings() = delete;

    // Profiles and the command line address levels by index, so the count is fixed.
    static constexpr int kLevelCount = 8;
    static constexpr int kDefaultLevel = 7;
    static constexpr const char* kLevelsAsset = "Quality/Levels";

    static int GetQualityLevel() { return level_; }
    // Out of range: a warning, and the level stays as it was. While a level is forced, nothing.
    static void SetQualityLevel(int index);
    // Pins the level (a developer's command line beats the game's own profile); nullopt unpins.
    static void ForceQualityLevel(std::optional<int> index);
    static std::vector<std::string> names();
    static std::span<const QualityLevel> levels();
    static const QualityLevel& current() { return levels_[static_cast<std::size_t>(level_)]; }
    static std::span<const DetailGroup> detailGroups();

    // Reads the levels from kLevelsAsset. A file that cannot be read or is not a table of levels is
    // reported and leaves the built-in levels; a bad or missing field is reported and keeps the
    // built-in value. False when the file was not usable at all.
    static bool LoadLevels();
    static bool LoadLevels(const nlohmann::json& table);
    // Back to the built-in levels (tests).
    static void ResetLevels();

    // What the current level makes of the engine's own numbers.
    static glm::ivec2 RenderSize(glm::ivec2 screen);
    static int ParticleCap(int maxParticles);
    static float FarClip(float farClipPlane) { return farClipPlane * current().drawDistance; }
    static bool FullScreenEffects() { return current().fullScreenEffects; }
    // How far a camera with this far clip draws renderers on `layer` (0 to 31): the level's far clip,
    // or nearer for small detail the level leaves out in the distance. Called per renderer and
    // camera, so it only reads the level's precomputed per-layer table.
    static float CullDistance(int layer, float farClipPlane) {
        const float far = FarClip(farClipPlane);
        if (layer < 0 || layer >= kQualityLayerCount) return far;
        const float detail = current().layerDetailDistance[static_cast<std::size_t>(layer)];
        return detail < far ? detail : far;
    }

  private:
    static inline int level_ = kDefaultLevel;
    static inline bool forced_ = false;
    static std::array<QualityLevel, kLevelCount> levels_;
};

}  // namespace engine

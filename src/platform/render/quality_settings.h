#pragma once
// The engine's quality levels, chosen by index (the game's quality profiles name one). Each level
// says what a phone renderer can honour: the resolution the world is drawn at (scaled up to the
// screen on the copy), with how many samples per pixel (multisampling keeps thin lines such as
// cables and railings whole; cheap on a phone's tiled GPU), how many particles an effect may keep,
// how far cameras see, and vsync.
// Lowest index = weakest phone.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct QualityLevel {
    const char* name;
    float renderScale;     // world resolution per screen pixel, (0, 1]
    float particleBudget;  // times each effect's maxParticles
    float drawDistance;    // times each camera's far clip
    bool vSync;
    int msaaSamples;  // per pixel of the world's target; 0 is off
};

class QualitySettings {
  public:
    QualitySettings() = delete;

    static constexpr int kDefaultLevel = 7;

    static int GetQualityLevel() { return level_; }
    // Out of range: a warning, and the level stays as it was. While a level is forced, nothing.
    static void SetQualityLevel(int index);
    // Pins the level (a developer's command line beats the game's own profile); nullopt unpins.
    static void ForceQualityLevel(std::optional<int> index);
    static std::vector<std::string> names();
    static std::span<const QualityLevel> levels();
    static const QualityLevel& current();

    // What the current level makes of the engine's own numbers.
    static glm::ivec2 RenderSize(glm::ivec2 screen);
    static int ParticleCap(int maxParticles);
    static float FarClip(float farClipPlane);
    // How far a camera with this far clip draws renderers on `layer` (0 to 31): the level's far clip,
    // or nearer for small detail the level leaves out in the distance.
    static float CullDistance(int layer, float farClipPlane);

  private:
    static inline int level_ = kDefaultLevel;
    static inline bool forced_ = false;
};

}  // namespace engine

#pragma once
// The scene's light and air: one sun, an ambient term and linear distance fog. Scene builders set
// them; the quality code turns fog on with its profile's distances.
#include <glm/glm.hpp>

namespace engine {

class RenderSettings {
  public:
    RenderSettings() = delete;

    static inline bool fog = false;
    static inline glm::vec4 fogColor{0.78f, 0.74f, 0.66f, 1.0f};
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;

    static inline glm::vec3 ambientLight{0.35f, 0.33f, 0.30f};
    // Direction the sunlight travels (from the sun towards the ground).
    static inline glm::vec3 sunDirection{0.6f, -0.55f, 0.2f};
    static inline glm::vec3 sunColor{1.0f, 0.92f, 0.78f};

    // Back to the defaults above; scene loads and tests start from here.
    static void Reset();
};

}  // namespace engine

#pragma once
// The scene's light and air: one sun, an ambient term and linear distance fog. Every scene load
// starts from the defaults (the render system resets them when the old scene goes); a scene that
// wants its own carries a SceneLighting, which applies them when the scene wakes. The quality code
// turns fog on with its profile's distances.
#include <memory>

#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace engine {

class Material;

// One scene's values; the defaults are the engine's.
struct Lighting {
    bool fog = false;
    glm::vec4 fogColor{0.78f, 0.74f, 0.66f, 1.0f};
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;

    glm::vec3 ambientLight{0.35f, 0.33f, 0.30f};
    // Direction the sunlight travels (from the sun towards the ground).
    glm::vec3 sunDirection{0.6f, -0.55f, 0.2f};
    glm::vec3 sunColor{1.0f, 0.92f, 0.78f};
};

class RenderSettings {
  public:
    RenderSettings() = delete;

    static inline bool fog = Lighting{}.fog;
    static inline glm::vec4 fogColor = Lighting{}.fogColor;
    static inline float fogStartDistance = Lighting{}.fogStartDistance;
    static inline float fogEndDistance = Lighting{}.fogEndDistance;

    static inline glm::vec3 ambientLight = Lighting{}.ambientLight;
    static inline glm::vec3 sunDirection = Lighting{}.sunDirection;
    static inline glm::vec3 sunColor = Lighting{}.sunColor;

    // Drawn behind everything by cameras that clear to the sky (a full-screen pass whose vertex stage
    // makes its own triangle from gl_VertexID); none by default. Not part of Lighting: whatever
    // builds the scene's surroundings sets it when the scene wakes.
    static inline std::shared_ptr<const Material> skybox;

    static void Apply(const Lighting& lighting);
    static Lighting Current();
    // Back to the defaults (and no sky); scene loads and tests start from here.
    static void Reset() {
        Apply(Lighting{});
        skybox.reset();
    }
};

// A scene's own light and air, set by its builder. Applied when the scene wakes, after the old
// scene has gone, so neither the old scene (still drawing while this one loads) nor the reset
// that follows its unloading sees or undoes them.
class SceneLighting : public ClonableComponent<SceneLighting> {
  public:
    Lighting lighting;
    void Awake() override { RenderSettings::Apply(lighting); }
};

}  // namespace engine

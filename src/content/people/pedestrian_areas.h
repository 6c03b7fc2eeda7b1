#pragma once
// Where the city's walkers walk: bands of pavement along every block's kerbs and the outer streets,
// the square's island round the monument and its paved corners, and the boulevard's planted median
// either side of its tree line. Each area is a rectangle clear of the lanes, the buildings, the lamp
// posts and the trees, so a stroll between any two of its points stays on foot ground. And the
// walker pool, made from one walker template.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

class CityLayout;

struct PedestrianTuning {
    static constexpr const char* kAssetPath = "Tuning/Pedestrians.json";

    // A pavement band starts this far in from the kerb (the lamp posts stand at 0.8 m) and is this deep.
    float kerbClearance = 1.1f;
    float bandDepth = 2.5f;
    // A block side is cut into pieces of about this length.
    float pieceLength = 16.0f;
    // Walker counts per area, drawn from [min, max).
    int pavementMinPop = 1, pavementMaxPop = 3;
    int medianMinPop = 0, medianMaxPop = 3;
    int squareMinPop = 0, squareMaxPop = 2;
    float activationDistance = 30.0f;
    // Walkers, before the figure's speed ratio.
    float walkSpeedMin = 1.2f, walkSpeedMax = 1.6f;
    float runAwaySpeed = 2.0f;
    float runAwayDistance = 5.0f;
    float waitForCursedDialogue = 10.0f;
    int poolSize = 50;

    // Bad or missing fields are logged and keep their defaults.
    static PedestrianTuning FromJson(const nlohmann::json& json);
    // assets/Tuning/Pedestrians.json; the defaults (logged) without it.
    static PedestrianTuning Load();
};

// One area as planned: the rectangle's minimum corner (at the ground's height) and its size.
struct PedestrianAreaPlan {
    std::string name;
    glm::vec3 corner{0.0f};
    glm::vec3 size{0.0f};
    int minPop = 0, maxPop = 0;
};

inline constexpr const char* kPedestrianAreasName = "Pedestrian areas";
inline constexpr const char* kPedestrianPoolName = "Pedestrian pool";

std::vector<PedestrianAreaPlan> PlanPedestrianAreas(const CityLayout& layout, const PedestrianTuning& tuning);
// An object "Pedestrian areas" under parent holding one PedestrianArea per planned area.
engine::GameObject* BuildPedestrianAreas(const CityLayout& layout, engine::Transform* parent,
                                         const PedestrianTuning& tuning = PedestrianTuning::Load());
// The walker pool (a root object that outlives scene loads) with its walkers; the pool already
// running when there is one.
engine::GameObject* BuildPedestrianPool(const PedestrianTuning& tuning = PedestrianTuning::Load());

}  // namespace content

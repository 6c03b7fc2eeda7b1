#pragma once
// Keeps the streets around the viewer filled: a pool of computer cars made from weighted templates,
// a target number of them active inside a ring around the reference point (the current camera, else
// the player's car), new cars placed out of sight on lane paths ahead of the player, far ones retired.
// The budget follows the applied quality profile.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/object/object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class NpcCar;
class PathWay_CatmullRom;
class QualityProfile;

// A car template (registered by name) and how often it is drawn.
struct WeightedNpcCar {
    std::string prefab;
    float weight = 1.0f;
};

class TrafficSystem : public engine::Component {
  public:
    static TrafficSystem* Instance() { return _refrence; }

    engine::Ref<engine::GameObject> player;  // the reference point's object
    glm::vec3 localPlayerOffset{0.0f};
    float spawnRadius = 100;
    float noSpawnRadius = 20;
    int maxCars = 30;
    float crowdedness = 0.5f;
    float noSpawnAngle = 60;
    float noSpawnViewDistance = 50;
    float forwardBiasWeight = 2.5f;
    std::vector<WeightedNpcCar> weightedNpcCarPrefabs;
    int poolSize = 50;
    // A car held this long by what is in front of it, and out of sight, is retired (red phases are
    // far shorter).
    float stuckRetireSeconds = 30.0f;
    // Pool cars made per frame until poolSize exist, so the start-up is not one long frame.
    int poolCreatePerFrame = 10;
    std::vector<NpcCar*> carPool;
    std::vector<PathWay_CatmullRom*> allPaths;
    std::unordered_map<const PathWay_CatmullRom*, int> pathCarCounts;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void DeactiveAll();
    glm::vec3 GetPlayerPosition() const;
    glm::vec3 GetPlayerViewPosition() const;
    PathWay_CatmullRom* FindSmartPredictedPath() const;
    void TrySpawnCar();
    const WeightedNpcCar* GetWeightedRandomPrefab() const;
    bool IsInFrontOfPlayer(glm::vec3 spot) const;

    // Active cars in the target count: crowdedness x maxCars, halves to the even neighbour.
    int TargetCount() const;
    int ActiveCount() const;
    int CountOn(const PathWay_CatmullRom* path) const;
    // A car drove from one lane piece onto the next: its count goes with it.
    void MoveCarPath(const PathWay_CatmullRom* from, const PathWay_CatmullRom* to);
    // Takes the crowd budget of a quality profile and starts the traffic afresh.
    void ApplyQuality(const QualityProfile& profile);

    // The spawn centre as of this frame's update (cars read it every physics step).
    glm::vec3 CachedPlayerPosition() const { return cachedPlayerPosition_; }
    bool HasReference() const { return hasReference_; }

    // Cars switched on or off by the traffic since the program started: each such switch builds or
    // drops the car's physics records, which measuring runs count apart from steady frames.
    static std::uint64_t PoolSwitches() { return poolSwitches_; }

    // Pieces one spawn attempt may try, best score first, when the better ones have no free spot.
    static constexpr std::size_t kSpawnPathsPerAttempt = 12;

  private:
    struct RankedPath {
        float score;
        std::size_t order;  // in allPaths
        PathWay_CatmullRom* path;
    };
    // Lower is better; infinite outside the spawn radius.
    float PathScore(const PathWay_CatmullRom& path, glm::vec3 P, glm::vec3 F) const;
    // The spot rules of a spawn, all but the distance to other cars.
    bool SpotAllowed(glm::vec3 S, glm::vec3 P, glm::vec3 V, glm::vec3 F) const;
    bool TrySpawnOn(PathWay_CatmullRom* path, glm::vec3 P, glm::vec3 V, glm::vec3 F);
    NpcCar* CreateCar();
    void Retire(NpcCar* car);
    void TakeReference();
    void FillPool();
    void FollowQuality();

    static inline TrafficSystem* _refrence = nullptr;
    static inline std::uint64_t poolSwitches_ = 0;
    std::vector<RankedPath> ranked_;  // kept between attempts: no allocation per frame
    engine::ScopedSubscription camSub_;
    engine::ScopedSubscription qualitySub_;
    const void* qualitySeen_ = nullptr;
    const void* qualityOwner_ = nullptr;
    glm::vec3 cachedPlayerPosition_{0.0f};
    bool hasReference_ = false;
};

#pragma once
// Third-generation block filler: measures every template's footprint, lays buildings edge to edge
// along each side facing outward (optionally refusing spots that are taken) and fills the middle
// with randomly tall buildings facing the block centre. Footprints come from the templates'
// colliders, overlaps from the physics world.
#include <cstdint>
#include <map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/random.h"

class BuildingSpawnerV2 : public engine::ClonableComponent<BuildingSpawnerV2> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    enum class EdgeAxis { X, Z };

    glm::vec2 areaSize{10.0f, 10.0f};
    std::vector<engine::Ref<engine::GameObject>> edgePrefabs;
    std::vector<engine::Ref<engine::GameObject>> centerPrefabs;
    float borderSpacing = 1.0f;
    float centerSpacing = 4.0f;
    int seed = 0;  // of the last rebuild; the stream is RandomStream(uint32(seed))
    float minCenterSize = 1.0f, maxCenterSize = 3.0f;
    std::vector<engine::Ref<engine::GameObject>> spawnedBuildings;
    int CheckLayer = 0;  // layer mask of what counts as occupied
    bool CalculateBox = false;
    bool AutoSizeBox = false;
    bool Edge_Up_SkipOverlaps = false;    // +z side
    bool Edge_Down_SkipOverlaps = false;  // -z side
    bool Edge_Right_SkipOverlaps = true;  // +x side
    bool Edge_Left_SkipOverlaps = true;   // -x side

    // Measured template sizes and widths (x size), by template.
    std::map<const engine::GameObject*, glm::vec3> footprintCache;
    std::map<const engine::GameObject*, float> widthCache;

    // Draws a new seed from the process-wide stream and rebuilds with it.
    void SpawnBuildings();
    // Rebuilds with the given seed: the same seed and templates give the same block.
    void SpawnBuildingsWithSeed(int newSeed);
    void ClearBuildings();
    void SpawnEdge(bool skipIfOverlaps, float start, float end, float fixedCoord, EdgeAxis axis,
                   glm::vec3 faceDir);
    void SpawnCentreGrid();
    bool IsSpotFree(const engine::GameObject* prefab, glm::vec3 localPos, glm::quat rot);
    void ActiveMeshRenderers();
    void DeactiveMeshrenderers();
    // After an edit: clears a BuildingSpawner on the same object and keeps the block's box collider.
    void OnValidate();

    static constexpr int kMaxPerEdge = 1000;

  private:
    void MeasureTemplates();
    void Measure(engine::GameObject* prefab);
    engine::GameObject* Place(engine::GameObject* prefab, glm::vec3 localPos, glm::quat worldRot);
    engine::RandomStream rng_;
    std::vector<engine::GameObject*> candidates_;
};

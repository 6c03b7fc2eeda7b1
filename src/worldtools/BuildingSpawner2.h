#pragma once
// Second-generation block filler: packs the widest buildings that still fit along the block's edges,
// stepping past places that are already taken. Widths come from the templates' colliders, overlaps
// from the physics world. No content uses it: the city fills its blocks with BuildingSpawnerV2.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/object.h"

class BuildingSpawner2 : public engine::ClonableComponent<BuildingSpawner2> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    glm::vec2 areaSize{10.0f, 10.0f};
    std::vector<engine::Ref<engine::GameObject>> buildingPrefabs;
    float spacing = 0.5f;
    int buildingLayer = 0;  // layer mask of placed buildings
    std::vector<engine::Ref<engine::GameObject>> spawnedBuildings;

    void SpawnBuildings();
    void ClearPrevious();
    // Fills one edge line from min to max (world coordinates along x when isHorizontal, else z).
    void TrySpawnAlongEdge(float fixedCoord, bool isHorizontal, float min, float max,
                           const std::vector<engine::GameObject*>& sortedPrefabs);
    bool CheckOccupied(glm::vec3 position);
    bool CheckOverlap(glm::vec3 position, engine::GameObject* prefab);
    // The first (widest) template no wider than the space left between current and max.
    engine::GameObject* FindFittingPrefab(const std::vector<engine::GameObject*>& sortedPrefabs,
                                          float current, float max);
    // X size of the template's colliders; 1 without colliders.
    float GetPrefabWidth(engine::GameObject* prefab);

  private:
    glm::vec3 HalfSize(engine::GameObject* prefab);
};

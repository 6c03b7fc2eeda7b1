#pragma once
// First-generation block filler: buildings on the four corners, at fixed steps along the sides and on
// a grid in the middle, from a fixed seed (the same seed gives the same block).
// No content uses it: the city fills its blocks with BuildingSpawnerV2.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/random.h"

class BuildingSpawner : public engine::ClonableComponent<BuildingSpawner> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    glm::vec2 areaSize{10.0f, 10.0f};                        // x and z extent; the object is the block centre
    std::vector<engine::Ref<engine::GameObject>> buildings;  // corners and sides
    std::vector<engine::Ref<engine::GameObject>> buildingsCenter;  // the middle
    float borderSpacing = 2.0f;
    float centerSpacing = 4.0f;
    bool autoSpawn = false;  // a one-shot rebuild request, cleared once served
    int seed = 0;            // the stream is RandomStream(uint32(seed))
    std::vector<engine::Ref<engine::GameObject>> spawnedBuildings;

    void OnValidate();
    void SpawnBuildings();
    void ClearBuildings();
    void SpawnCorner(glm::vec3 localPos, glm::vec3 outwardDirection);
    void SpawnSide(glm::vec3 startPos, glm::vec3 moveDirection, float length, glm::vec3 faceDirection);
    void SpawnCenterGrid();

  private:
    engine::GameObject* Spawn(const std::vector<engine::Ref<engine::GameObject>>& from, glm::vec3 localPos,
                              const glm::quat* worldRotation);
    engine::RandomStream rng_;
};

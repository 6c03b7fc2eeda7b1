#pragma once
// The minimal placer: copies of one template every `spacing` metres along a world-space polyline.
// No content uses it: the city places its rows with PrefabPlacer.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/object.h"

class PathPrefabSpawner : public engine::ClonableComponent<PathPrefabSpawner> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    std::vector<glm::vec3> controlPoints{{0, 0, 0}, {0, 0, 5}};  // world positions
    engine::Ref<engine::GameObject> prefab;
    // Steps below kMinSpacing (0 or negative included) are raised to it, as for PrefabPlacer, so a
    // slip of the editor cannot ask for endless copies.
    float spacing = 1.0f;
    std::vector<engine::Ref<engine::GameObject>> spawned;

    static constexpr float kMinSpacing = 0.1f;

    void OnValidate() { UpdatePrefabs(); }
    void UpdatePrefabs();
    glm::vec3 GetPointAlongPolyline(const std::vector<float>& distances, float d) const;
};

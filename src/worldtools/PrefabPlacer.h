#pragma once
// Copies template objects along a polyline at even spacing and/or onto its corners (lamp posts,
// poles, trees, bollards), with optional look-at, rotation and size jitter.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/random.h"

class PrefabPlacer : public engine::ClonableComponent<PrefabPlacer> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    enum class PlacementMode { Normal = 0, AlsoOnPoints = 1, OnlyOnPoints = 2 };

    bool AutoSpawner = false;                // marks placers the city builder rebuilds; not read here
    engine::Ref<engine::GameObject> prefab;  // required, even with random templates
    std::vector<engine::Ref<engine::GameObject>> randomPrefabs;
    bool useRandomPrefabs = false;
    std::vector<glm::vec3> controlPoints{{0, 0, 0}, {0, 0, 5}};  // local space
    float spacing = 2.0f;                                        // at least 0.1 is used
    glm::vec3 rotationOffset{0.0f};                              // degrees, after the facing
    bool lookAtTarget = false;
    engine::Ref<engine::GameObject> targetObject;
    bool randomizeSize = false;
    glm::vec3 minScale{0.8f}, maxScale{1.2f};
    bool randomizeYRotation = false;
    float minYRotation = 0.0f, maxYRotation = 360.0f;
    PlacementMode placementMode = PlacementMode::Normal;
    std::vector<engine::Ref<engine::GameObject>> placedObjects;

    // Random draws come from here when set (a seeded stream gives a repeatable row), else from the
    // process-wide stream.
    engine::RandomStream* random = nullptr;

    void UpdatePrefabs();
    void ClearPrefabs();
    engine::GameObject* GetRandomPrefab();
    void ApplyTransformations(engine::GameObject* instance, glm::vec3 forward);
    glm::vec3 GetPointAlongPolyline(const std::vector<float>& distances, float d) const;
    glm::vec3 GetForwardAlongPolyline(const std::vector<float>& distances, float d) const;

    static constexpr float kMinSpacing = 0.1f;

  private:
    engine::RandomStream& Rng();
    void Place(glm::vec3 localPosition, glm::vec3 forward);
};

#pragma once
// Fits a whole number of stretched wall pieces into every segment of a polyline, with optional
// pillars on the corners.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/object.h"

class WallBuilder : public engine::ClonableComponent<WallBuilder> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    enum class AlignmentAxis { ForwardZ = 0, RightX = 1, UpY = 2 };

    struct WallSegmentData {
        glm::vec3 position{0.0f};   // world
        glm::vec3 direction{0.0f};  // unit
        float stretch = 1.0f;
    };

    engine::Ref<engine::GameObject> wallPrefab;
    std::vector<glm::vec3> wallPoints{{0, 0, 0}, {0, 0, 5}};  // offsets from the builder's position
    float segmentLength = 1.0f;                               // not used
    bool placePillars = false;
    engine::Ref<engine::GameObject> pillarPrefab;
    std::vector<engine::Ref<engine::GameObject>> placedSegments;
    AlignmentAxis alignTo = AlignmentAxis::ForwardZ;
    glm::vec3 rotationOffset{0.0f};  // degrees
    glm::vec3 pillarOffset{0.0f};

    void UpdateWalls();
    void ClearSegments();
    std::vector<WallSegmentData> CalculateSegments() const;
    engine::GameObject* CreateSegment(glm::vec3 position, glm::vec3 direction, float stretch);
    // Length of one piece along alignTo: its first mesh's bounds times that object's scale; 1 without
    // a piece or mesh (or for a mesh with no length along that axis).
    float GetPrefabLength() const;

  private:
    int Axis() const;
};

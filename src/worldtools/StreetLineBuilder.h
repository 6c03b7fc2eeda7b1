#pragma once
// Road paint along a polyline: solid lines, dashed lines (both optionally several side by side) or
// zebra stripes, as one flat mesh.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/mesh.h"
#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/render/material.h"

namespace engine {
class MeshFilter;
class MeshRenderer;
}  // namespace engine

class StreetLineBuilder : public engine::ClonableComponent<StreetLineBuilder> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    enum class LineMode { Straight = 0, CrossSection = 1, CrossWalk = 2 };

    LineMode mode = LineMode::Straight;
    std::vector<glm::vec3> controlPoints{{0, 0, 0}, {0, 0, 5}};  // local space
    float width = 1.0f;
    float segmentLength = 1.0f;   // dash length
    float segmentSpacing = 0.0f;  // gap between dashes
    int lineCount = 1;
    float linesDistance = 2.0f;
    float crosswalkStripeWidth = 0.2f;  // along the polyline
    float crosswalkSpacing = 0.5f;
    float crosswalkLineWidth = 3.0f;             // across the polyline
    std::shared_ptr<engine::Material> material;  // not read by the builder
    engine::Ref<engine::MeshFilter> meshFilter;
    engine::Ref<engine::MeshRenderer> meshRenderer;

    std::shared_ptr<engine::Mesh> mesh;  // the last mesh built

    void OnValidate() { UpdateMesh(); }
    void UpdateMesh();
    void AddSegment(glm::vec3 p0, glm::vec3 p1, std::vector<glm::vec3>& verts,
                    std::vector<std::uint32_t>& tris, std::vector<glm::vec2>& uvs) const;
    glm::vec3 GetPointAlongPolyline(const std::vector<float>& distances, float d) const;
};

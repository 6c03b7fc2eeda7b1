#pragma once
// Builds one mesh by repeating a small piece along a polyline: a railing or a chain of bollards in a
// single draw. The pieces sit in the object's own space; with projectToSurface each one is dropped
// onto whatever lies below it, the ray cast from the same point taken as a world position.
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/mesh.h"
#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

class MeshPathBuilder : public engine::ClonableComponent<MeshPathBuilder> {
  public:
    static constexpr const char* kMeshName = "CombinedPathMesh";

    std::shared_ptr<engine::Mesh> sourceMesh;
    std::shared_ptr<engine::Material> material;
    std::vector<glm::vec3> pathPoints{{0, 0, 0}, {0, 0, 5}};
    float segmentSize = 1.0f;                 // metres
    glm::vec3 meshForward{0.0f, 0.0f, 1.0f};  // the piece's length axis
    glm::vec3 rotationOffset{0.0f};           // degrees
    float projectionOffset = 0.01f;           // metres off the surface hit
    bool projectToSurface = false;
    engine::LayerMask projectionLayer{engine::Physics::kAllLayers};
    engine::Ref<engine::MeshFilter> meshFilter;
    engine::Ref<engine::MeshRenderer> meshRenderer;

    void RemapReferences(const engine::CloneMap& map) override;

    // Replaces the object's mesh with the pieces laid along pathPoints. Does nothing without a
    // piece, with fewer than two points or with a segment size that is not positive.
    void UpdateMeshPath();

    // Extent of the vertices along axis: the largest projection minus the smallest; 0 when empty.
    static float GetMeshLengthAlongAxis(std::span<const glm::vec3> vertices, glm::vec3 axis);
};

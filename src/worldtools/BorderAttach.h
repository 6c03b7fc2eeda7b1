#pragma once
// Sketches walls around a crossing slab (for judging a raised island while it is laid out): one wall
// per side between the slab's corners, with an arc piece where a corner is rounded. Only editing uses it.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/mesh.h"
#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/render/material.h"

namespace CrossWalkObject {

class CrosswalkGenerator;

class BorderAttach : public engine::ClonableComponent<BorderAttach> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    engine::Ref<CrosswalkGenerator> crosswalkGenerator;
    float wallHeight = 2.0f;
    float wallThickness = 0.2f;
    std::shared_ptr<engine::Material> wallMaterial;

    std::shared_ptr<engine::Mesh> mesh;  // the last sketch, in this object's local space

    // Builds the sketch into this object's mesh filter. Nothing without a slab.
    void CreateBorderMesh();
    // One wall from start to end (world points): two base points, two raised by height, one quad;
    // then the rounded piece at its end when roundEnd is set.
    void AddWallSection(std::vector<glm::vec3>& vertices, std::vector<glm::vec2>& uvs,
                        std::vector<std::uint32_t>& triangles, glm::vec3 start, glm::vec3 end, float height,
                        float thickness, bool roundStart, bool roundEnd, bool isTop) const;
    // Nine base and raised pairs on an arc of radius thickness around the midpoint of start and end,
    // from the direction of start to that of end the way round that faces away from the slab, and
    // eight quads between them.
    void HandleRoundedCorner(std::vector<glm::vec3>& vertices, std::vector<glm::vec2>& uvs,
                             std::vector<std::uint32_t>& triangles, glm::vec3 start, glm::vec3 end,
                             float height, float thickness, bool round, bool isTop) const;

  private:
    glm::vec3 centre_{0.0f};  // the slab's world position while a sketch is built
};

}  // namespace CrossWalkObject

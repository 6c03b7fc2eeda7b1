#pragma once
// A raised crossing or island: a flat slab (grid, or with rounded corners) with skirts hanging down
// its sides. x runs across the crossing (width), z along it (length); the object is the centre.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/mesh.h"
#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/render/material.h"

namespace engine {
class MeshFilter;
}

namespace CrossWalkObject {

class CrosswalkGenerator : public engine::ClonableComponent<CrosswalkGenerator> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    float width = 4.0f;
    float length = 10.0f;
    int widthSegments = 2;
    int lengthSegments = 10;
    bool useRoundedCorners = false;
    float cornerRadius = 0.5f;
    int cornerSegments = 5;
    bool roundBottomLeft = true, roundBottomRight = true, roundTopRight = true, roundTopLeft = true;
    std::shared_ptr<engine::Material> crosswalkMaterial;
    float sideHeight = 0.2f;
    engine::Ref<engine::MeshFilter> meshFilter;  // the object's own when not set

    std::shared_ptr<engine::Mesh> mesh;  // the last mesh built

    void OnValidate() { GenerateCrosswalk(); }
    void Reset() { GenerateCrosswalk(); }
    void GenerateCrosswalk();
    // Adds a kerb ("Border") as a child unless one exists among the children, and builds it.
    void AddBorder();
    static glm::vec2 UVfromXY(float x, float z, float w, float l) { return {x + w / 2.0f, z + l / 2.0f}; }

    // The corner radius in use (clamped to half the shorter side), and each corner's radius in the
    // order bottom-left, bottom-right, top-right, top-left (0 where the corner is sharp).
    float ClampedRadius() const;
    void CornerRadii(float out[4]) const;
};

}  // namespace CrossWalkObject

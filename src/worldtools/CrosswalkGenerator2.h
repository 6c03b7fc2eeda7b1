#pragma once
// A rectangular frame (a crossing's painted or raised rim) with skirts on its outer and inner edges.
// With rounded corners only the corner fans and their skirts are made.
#include <memory>
#include <string>

#include "platform/mesh.h"
#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/render/material.h"

namespace engine {
class MeshFilter;
}

namespace CrossWalkObject {

class CrosswalkGenerator2 : public engine::ClonableComponent<CrosswalkGenerator2> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    float width = 4.0f;
    float length = 10.0f;
    float borderThickness = 0.5f;
    bool useRoundedCorners = false;
    float cornerRadius = 0.5f;
    int cornerSegments = 5;
    bool roundBottomLeft = true, roundBottomRight = true, roundTopRight = true, roundTopLeft = true;
    std::shared_ptr<engine::Material> crosswalkMaterial;
    float sideHeight = 0.2f;
    engine::Ref<engine::MeshFilter> meshFilter;  // the object's own when not set

    std::shared_ptr<engine::Mesh> mesh;

    void OnValidate() { GenerateCrosswalk(); }
    void GenerateCrosswalk();
};

}  // namespace CrossWalkObject

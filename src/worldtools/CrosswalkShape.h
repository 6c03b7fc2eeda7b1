#pragma once
// What the two crossing meshes share: the footprint and its corners, the skirt height, and where the
// built mesh goes. x runs across the crossing (width), z along it (length); the object is the centre.
#include <array>
#include <memory>

#include "platform/mesh.h"
#include "platform/object/clone_map.h"
#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "worldtools/MeshBuilder.h"
#include "worldtools/MeshOutput.h"

namespace CrossWalkObject {

template <class Derived>
class CrosswalkShape : public engine::ClonableComponent<Derived> {
  public:
    float width = 4.0f;
    float length = 10.0f;
    bool useRoundedCorners = false;
    float cornerRadius = 0.5f;
    int cornerSegments = 5;
    bool roundBottomLeft = true, roundBottomRight = true, roundTopRight = true, roundTopLeft = true;
    std::shared_ptr<engine::Material> crosswalkMaterial;
    float sideHeight = 0.2f;
    engine::Ref<engine::MeshFilter> meshFilter;  // the object's own when not set

    std::shared_ptr<engine::Mesh> mesh;  // the last mesh built

    void RemapReferences(const engine::CloneMap& map) override { map(meshFilter); }

    // Which corners are rounded, in the order bottom-left, bottom-right, top-right, top-left.
    std::array<bool, 4> RoundCorners() const {
        return {roundBottomLeft, roundBottomRight, roundTopRight, roundTopLeft};
    }

  protected:
    void Show(const MeshBuilder& b) {
        mesh = b.Build("CrosswalkMesh");
        engine::MeshFilter* filter = meshFilter ? meshFilter.get() : MeshOutputOn(this->gameObject());
        SetMeshOutput(filter, mesh, {crosswalkMaterial});
    }
};

}  // namespace CrossWalkObject

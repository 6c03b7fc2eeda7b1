#pragma once
// The kerb around a crossing slab: a band with a top, an outer and an inner face that follows the
// slab's outline (rounded corners included), with sides and corners that can be left out.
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

class CrosswalkGenerator;

class CrosswalkBorderGenerator : public engine::ClonableComponent<CrosswalkBorderGenerator> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    // Edge regions of the outline, in the order of the disable flags.
    enum Region {
        Bottom = 0,
        BottomRight = 1,
        Right = 2,
        TopRight = 3,
        Top = 4,
        TopLeft = 5,
        Left = 6,
        BottomLeft = 7,
    };

    engine::Ref<CrosswalkGenerator> crosswalk;  // taken from this object or a parent when not set
    float thickness = 0.15f;
    float depth = 0.19f;
    float verticalOffset = 0.1f;
    std::shared_ptr<engine::Material> borderMaterial;
    bool disableBottom = false, disableBottomRight = false, disableRight = false, disableTopRight = false,
         disableTop = false, disableTopLeft = false, disableLeft = false, disableBottomLeft = false;
    bool autoUpdate = true;
    engine::Ref<engine::MeshFilter> _mf;  // the object's own when not set

    std::shared_ptr<engine::Mesh> mesh;  // the last mesh built
    // Region of each outline edge of the last build (edge i runs from point i to i + 1), -1 for an
    // edge that belongs to no side or corner.
    std::vector<int> edgeRegions;

    void OnValidate() {
        if (autoUpdate) Build();
    }
    void Reset() { Build(); }
    void Build();
    void GetParent();
    bool IsDisabled(int region) const;
};

}  // namespace CrossWalkObject

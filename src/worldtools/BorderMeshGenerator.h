#pragma once
// Adds an inset cap on the top of an existing mesh (a second sub-mesh with its own material), for
// kerb stones and plinths whose top face wants a different finish. No content uses it yet.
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

class BorderMeshGenerator : public engine::ClonableComponent<BorderMeshGenerator> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    engine::Ref<engine::GameObject> targetObject;  // whose transform measures height; this object when unset
    std::shared_ptr<engine::Material> topFaceMaterial;
    float scaleFactor = 0.9f;
    engine::Ref<engine::MeshFilter>
        meshFilter;  // the mesh to cap and where the result goes; the object's own slot
                     // when unset (the same slot also stands for the renderer)
    std::shared_ptr<engine::Mesh> modifiedMesh;

    void ModifyTopEdge();

  private:
    std::shared_ptr<engine::Mesh> original_;  // the uncapped mesh, so a second run does not cap a cap
};

}  // namespace CrossWalkObject

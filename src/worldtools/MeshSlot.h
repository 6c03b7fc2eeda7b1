#pragma once
// The mesh and materials a world-building tool hands out. It stands where the renderer's mesh filter
// and renderer go: the tools write here, and whatever draws the city reads sharedMesh and materials
// (one material name per sub-mesh). Copies of an object share the mesh, as copied props should.
#include <memory>
#include <string>
#include <vector>

#include "platform/mesh.h"
#include "platform/object/component.h"

class MeshSlot : public engine::ClonableComponent<MeshSlot> {
  public:
    std::shared_ptr<engine::Mesh> sharedMesh;
    std::vector<std::string> materials;

    // The object's slot, added when missing.
    static MeshSlot* On(engine::GameObject* obj);
};

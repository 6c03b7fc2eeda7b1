#pragma once
// Where a world tool puts what it builds: the mesh into a MeshFilter, the materials into the
// MeshRenderer beside it. A tool without a filter set uses its own object's, added (with a renderer)
// when missing, so generated streets, slabs and kerbs are drawn without further set-up.
#include <memory>
#include <vector>

#include "platform/mesh.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"

namespace engine {
class GameObject;
}

// The object's filter, with a renderer next to it; both added when missing. Null for no object.
engine::MeshFilter* MeshOutputOn(engine::GameObject* obj);

// Shows mesh through filter. Materials (one per sub-mesh) replace the renderer's unless none of them
// is set, which keeps what the renderer had. A filter's object without a renderer gets one.
void SetMeshOutput(engine::MeshFilter* filter, std::shared_ptr<engine::Mesh> mesh,
                   std::vector<std::shared_ptr<engine::Material>> materials = {});

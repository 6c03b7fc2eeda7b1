#pragma once
// Holds the mesh an object shows; its MeshRenderer draws it. World tools write their output here.
#include <memory>

#include "platform/mesh.h"
#include "platform/object/component.h"

namespace engine {

class MeshFilter : public ClonableComponent<MeshFilter> {
  public:
    std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace engine

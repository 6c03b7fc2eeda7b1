#pragma once
#include <memory>

#include "platform/mesh.h"
#include "platform/physics/collider.h"

namespace engine {

// A static triangle mesh (streets, kerbs, buildings). It never moves with a body: under a Rigidbody
// it is left out of the world with a warning. A mesh that fails validation is refused.
class MeshCollider final : public ClonableComponent<MeshCollider, Collider> {
  public:
    const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
    // The collider keeps its own reference; later edits to a shared mesh need SetSharedMesh again.
    bool SetSharedMesh(std::shared_ptr<const Mesh> mesh);

    ColliderShapeDesc Describe() const override;

  private:
    std::shared_ptr<const Mesh> mesh_;
};

}  // namespace engine

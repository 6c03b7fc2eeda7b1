/*
 * Holds a shared reference to a triangle mesh, admitting it only after validation, and passes that
 * reference on in Describe.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/log.h"
#include "platform/object/game_object.h"

namespace engine {

bool MeshCollider::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
    // Null skips validation and clears the mesh. A refused mesh returns before the assignment, so
    // the previous one stays in use.
    if (mesh) {
        std::string why;
        if (!mesh->Validate(&why)) {
            Log::Error("[MeshCollider] mesh ", mesh->name, " refused on ",
                       gameObject() ? gameObject()->name() : std::string("?"), ": ", why);
            return false;
        }
    }
    mesh_ = std::move(mesh);
    ShapeChanged();
    return true;
}

ColliderShapeDesc MeshCollider::Describe() const {
    ColliderShapeDesc d;
    d.kind = ColliderShape::Mesh;
    d.mesh = mesh_;
    return d;
}

}  // namespace engine

#pragma once
// Draws a mesh with one material per sub-mesh. The mesh is its own (SetMesh) or, when it has none,
// the one in the object's MeshFilter. It is uploaded on first use and again when it changes.
#include <memory>

#include "platform/render/renderer.h"

namespace engine {

class MeshRenderer : public ClonableComponent<MeshRenderer, Renderer> {
  public:
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    std::shared_ptr<Mesh> mesh() const;

    Bounds bounds() const override;
    void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;

  private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine

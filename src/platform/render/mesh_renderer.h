#pragma once
// Draws a mesh with one material per sub-mesh. The mesh is its own (SetMesh) or, when it has none,
// the one in the object's MeshFilter. It is uploaded on first use and again when it changes.
#include <memory>

#include "platform/render/renderer.h"

namespace engine {

class MeshFilter;

class MeshRenderer : public ClonableComponent<MeshRenderer, Renderer> {
  public:
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    std::shared_ptr<Mesh> mesh() const;

    // Worked out again only when the transform or the mesh (which, its version, its box) changed.
    Bounds bounds() const override;
    bool CachesBounds() const override { return true; }
    std::uint64_t boundsVersion() const override;
    void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;

  private:
    const Mesh* currentMesh() const;
    void RefreshBounds() const;

    // What the world box was worked out from. A copy starts empty and works out its own.
    struct BoundsCache {
        const Transform* transform = nullptr;
        std::uint64_t transformVersion = 0;
        const Mesh* mesh = nullptr;  // compared only, never followed
        std::uint64_t meshVersion = 0;
        Bounds meshBounds;
        Bounds world;
        std::uint64_t version = 0;  // 0 until first worked out
        // The filter last found, so that the mesh is not looked up among the components every frame.
        Ref<MeshFilter> filter;
        BoundsCache() = default;
        BoundsCache(const BoundsCache&) {}
        BoundsCache& operator=(const BoundsCache&) { return *this; }
    };

    std::shared_ptr<Mesh> mesh_;
    mutable BoundsCache cache_;
};

}  // namespace engine

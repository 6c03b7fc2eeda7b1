#pragma once
// A flat picture in the object's x-y plane, centred on the object, facing -z towards a camera that
// looks along +z. Seen from behind it shows mirrored, so a negative x scale flips a figure to walk
// the other way.
//
// Every sprite draws the same unit quad: size goes into the model matrix, colour, flips and the
// atlas rectangle into per-instance values ("_Color", "_MainTex_ST"), so sprites that share a
// material and a texture (figures cut from one atlas) draw in one call.
#include <cstdint>
#include <memory>

#include "platform/render/renderer.h"

namespace engine {

class SpriteRenderer : public ClonableComponent<SpriteRenderer, Renderer> {
  public:
    std::shared_ptr<Texture> sprite;
    // The part of `sprite` shown, in its texture coordinates (0..1, origin bottom-left): offset in
    // xy, size in zw. The whole picture by default.
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    Color color{1.0f};
    bool flipX = false;
    bool flipY = false;
    float pixelsPerUnit = 100.0f;
    // World size used when there is no sprite, or to override the picture's own size (non-zero).
    glm::vec2 size{0.0f};

    // Size in local units: `size` when set, else the rect's pixels (rect size x texture size) over
    // pixelsPerUnit, else 1 x 1.
    glm::vec2 localSize() const;

    // Worked out again only when the transform, the picture (which, its size), rect, size or
    // pixelsPerUnit changed, so that a still sprite is filed in the culling grid like a mesh.
    Bounds bounds() const override;
    bool CachesBounds() const override { return true; }
    std::uint64_t boundsVersion() const override;
    void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;

    // The quad all sprites share: 1 x 1 in x-y, uv 0..1, white.
    static std::shared_ptr<const Mesh> UnitQuad();

  private:
    void RefreshBounds() const;

    // What the world box was worked out from. A copy starts empty and works out its own.
    struct BoundsCache {
        const Transform* transform = nullptr;
        std::uint64_t transformVersion = 0;
        const Texture* sprite = nullptr;  // compared only, never followed
        glm::ivec2 spritePixels{0};
        glm::vec4 rect{0.0f};
        glm::vec2 size{0.0f};
        float pixelsPerUnit = 0.0f;
        Bounds world;
        std::uint64_t version = 0;  // 0 until first worked out
        BoundsCache() = default;
        BoundsCache(const BoundsCache&) {}
        BoundsCache& operator=(const BoundsCache&) { return *this; }
    };
    mutable BoundsCache cache_;

    // What the draw reads over the material: the renderer's own block (if any) plus this sprite's
    // colour and texture rectangle; rebuilt only when one of them changes.
    MaterialProperties drawProps_;
    std::uint64_t builtOver_ = ~std::uint64_t(0);  // version of the renderer's block it was built on
    glm::vec4 builtColor_{-1.0f}, builtST_{-1.0f};
};

}  // namespace engine

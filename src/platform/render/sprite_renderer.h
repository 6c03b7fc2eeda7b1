#pragma once
// A flat picture in the object's x-y plane, centred on the object, facing -z towards a camera that
// looks along +z. Seen from behind it shows mirrored, so a negative x scale flips a figure to walk
// the other way.
#include <memory>

#include "platform/render/renderer.h"

namespace engine {

class SpriteRenderer : public ClonableComponent<SpriteRenderer, Renderer> {
  public:
    std::shared_ptr<Texture> sprite;
    Color color{1.0f};
    bool flipX = false;
    bool flipY = false;
    float pixelsPerUnit = 100.0f;
    // World size used when there is no sprite, or to override the picture's own size (non-zero).
    glm::vec2 size{0.0f};

    // Size in local units: `size` when set, else the picture's pixels over pixelsPerUnit, else 1 x 1.
    glm::vec2 localSize() const;

    Bounds bounds() const override;
    void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;

  private:
    void Rebuild();
    ScratchMesh quad_;
    glm::vec2 builtSize_{-1.0f};
    Color builtColor_{-1.0f};
    bool builtFlipX_ = false, builtFlipY_ = false;
};

}  // namespace engine

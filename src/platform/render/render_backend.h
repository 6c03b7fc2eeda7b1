#pragma once
// What the render system asks of a drawing backend. The system does the culling, sorting and
// counting; a backend only turns the calls into pixels (or, for the null backend, into nothing).
#include <span>

#include <glm/glm.hpp>

#include "platform/render/draw_item.h"
#include "platform/render/image.h"
#include "platform/render/screen_overlay.h"

namespace engine {

class Camera;

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    // Starts a frame: the world is drawn at `renderSize` (camera viewports are in its pixels), the
    // overlays, the window copy and screenshots at `screenSize`. Everything outside the cameras'
    // rects is black. `samples` asks for a multisampled world (0 or 1: none); a backend gives what
    // its device offers.
    virtual void BeginFrame(glm::ivec2 screenSize, glm::ivec2 renderSize, int samples) = 0;
    // Swaps wait for the display's refresh or not; a backend without a window ignores it.
    virtual void SetVSync(bool /*on*/) {}
    // Viewport and clear for one camera.
    virtual void BeginCamera(const CameraView& view, const Camera& camera) = 0;
    virtual void Draw(const CameraView& view, const DrawItem& item) = 0;
    // One call for many copies of `first` (same mesh, sub-mesh, material, main texture and
    // mirroring) that differ only in their model matrix and instance properties; drawn in the
    // order given, which blending relies on.
    virtual void DrawInstanced(const CameraView& view, const DrawItem& first,
                               std::span<const InstanceData> instances) = 0;
    virtual void DrawEffect(const CameraView& view, const Material& material) = 0;
    // The sky behind a camera's world: a full-screen pass that neither reads nor writes depth.
    virtual void DrawSky(const CameraView& /*view*/, const Material& /*material*/) {}
    virtual void DrawOverlay(const UiDrawList& list, glm::ivec2 screenSize) = 0;
    // Shows the frame (window backends swap here).
    virtual void EndFrame() = 0;
    // The last finished frame, top row first; false when this backend keeps no pixels.
    virtual bool ReadPixels(Image& out) = 0;
};

class NullRenderBackend final : public RenderBackend {
  public:
    const char* name() const override { return "null"; }
    void BeginFrame(glm::ivec2, glm::ivec2, int) override {}
    void BeginCamera(const CameraView&, const Camera&) override {}
    void Draw(const CameraView&, const DrawItem&) override {}
    void DrawInstanced(const CameraView&, const DrawItem&, std::span<const InstanceData>) override {}
    void DrawEffect(const CameraView&, const Material&) override {}
    void DrawOverlay(const UiDrawList&, glm::ivec2) override {}
    void EndFrame() override {}
    bool ReadPixels(Image&) override { return false; }
};

}  // namespace engine

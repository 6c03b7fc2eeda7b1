#pragma once
// The GL ES 3.0 backend. Draws every frame into its own framebuffer (so screenshots read the same
// pixels with or without a window), then copies it to the window when there is one.
#include <memory>
#include <string>

#include "platform/render/render_backend.h"
#include "platform/window/graphics_context.h"

namespace engine {

class GlRenderBackend final : public RenderBackend {
  public:
    // The context must stay alive as long as the backend; null when GL ES 3 is not usable.
    static std::unique_ptr<GlRenderBackend> Create(GraphicsContext& context, std::string* error = nullptr);
    ~GlRenderBackend() override;

    const char* name() const override { return "gles3"; }
    void BeginFrame(glm::ivec2 screenSize, glm::ivec2 renderSize, int samples) override;
    void SetVSync(bool on) override;
    void BeginCamera(const CameraView& view, const Camera& camera) override;
    void Draw(const CameraView& view, const DrawItem& item) override;
    void DrawInstanced(const CameraView& view, const DrawItem& first,
                       std::span<const InstanceData> instances) override;
    void DrawEffect(const CameraView& view, const Material& material) override;
    void DrawSky(const CameraView& view, const Material& material) override;
    void DrawOverlay(const UiDrawList& list, glm::ivec2 screenSize) override;
    void EndFrame() override;
    bool ReadPixels(Image& out) override;

    // Waits until the GPU has finished the frame; benchmarks time whole frames with it.
    void Finish();

    // Mesh and texture uploads so far; tests check that unchanged data is not sent again.
    int meshUploads() const;
    int textureUploads() const;
    // Pixels the world was last drawn at (the quality level's render scale of the screen).
    glm::ivec2 renderSize() const;
    // Samples per pixel the world was last drawn with; 0 when it was not multisampled.
    int samples() const;

  private:
    struct Impl;
    explicit GlRenderBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

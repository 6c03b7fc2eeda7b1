#pragma once
// Draws the world once a frame: every enabled camera by depth (culled; opaque by material, with
// copies of one mesh and material in one instanced call; then transparent back to front; then the
// camera's full-screen effects), then the screen overlays.
// Works the same with any backend, so the null backend still answers visibility and draw counts.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/render/cull_index.h"
#include "platform/render/render_backend.h"

namespace engine {

class Renderer;

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;  // world (an instanced batch is one), effects and overlay together
    long long triangles = 0;
    int visibleRenderers = 0;  // passed culling for at least one camera
    int culledRenderers = 0;   // enabled but seen by no camera
    int overlayDrawCalls = 0;
    long long overlayTriangles = 0;
    glm::ivec2 renderSize{0};  // pixels the world was drawn at
};

class RenderSystem final : public EngineSystem {
  public:
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;

    void Render() override;
    // The next scene starts from the default light and air; its SceneLighting, if any, follows.
    void SceneUnloaded(Scene& scene) override;
    void Shutdown() override;

    const RenderStats& stats() const { return stats_; }
    RenderBackend& backend() { return *backend_; }
    const char* backendName() const { return backend_->name(); }

    // The last frame drawn, top row first; false (and a reason) with the null backend.
    bool Screenshot(Image& out, std::string* error = nullptr);
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

  private:
    // Three words that order draw items as drawing wants them; the lowest bits of the last
    // hold the item's index, which also keeps equal items in the order they were collected.
    struct SortKey {
        std::uint64_t a, b, c, d;
        bool operator<(const SortKey& o) const {
            if (a != o.a) return a < o.a;
            if (b != o.b) return b < o.b;
            if (c != o.c) return c < o.c;
            return d < o.d;
        }
    };

    void DrawCamera(Camera& camera, std::vector<DrawItem>& items);
    void Cull(const Camera& camera, const CameraView& view, float farClip, std::vector<DrawItem>& items);
    void SortForDrawing(std::vector<DrawItem>& items);
    void UpdateVisibility();
    void DrawOverlays();

    std::unique_ptr<RenderBackend> backend_;
    RenderStats stats_;
    // Kept between frames so that drawing does not allocate once they have grown.
    UiDrawList overlayList_;
    std::vector<InstanceData> instances_;
    std::vector<DrawItem> items_;
    std::vector<DrawItem> sorted_;
    std::vector<SortKey> keys_;
    std::vector<Camera*> cameras_;
    std::vector<CullIndex::Candidate> candidates_;
    std::vector<RendererHandle> drawn_;  // drawn by some camera this frame, each once
    std::vector<RendererHandle> shown_, hidden_;
    std::vector<ScreenOverlay*> overlays_;
    bool framesDrawn_ = false;
    glm::vec2 renderScale_{1.0f};
    std::optional<bool> vSyncApplied_;
};

}  // namespace engine

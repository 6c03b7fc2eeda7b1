#pragma once
// A GL ES 3 context with no window and no display server, through EGL's surfaceless platform
// (Mesa's llvmpipe on machines without a GPU). Used for screenshots and render tests. The EGL
// display is shared by all of them and kept for the process.
#include <memory>
#include <string>

#include "platform/window/graphics_context.h"

namespace engine {

class OffscreenContext final : public GraphicsContext {
  public:
    // Null, with the reason, when this machine cannot make one.
    static std::unique_ptr<OffscreenContext> Create(std::string* error = nullptr);
    ~OffscreenContext() override;
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    const char* name() const override { return "egl-surfaceless"; }
    bool MakeCurrent() override;
    glm::ivec2 drawableSize() const override { return {0, 0}; }
    bool hasWindow() const override { return false; }
    void Present() override {}

  private:
    OffscreenContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine

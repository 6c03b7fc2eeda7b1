#pragma once
// One drawing setup for a run: a window, an offscreen GL context or nothing, and the render system
// that draws with it. The system is destroyed before its context.
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/render/render_system.h"
#include "platform/window/sdl_window.h"

namespace engine {

class RenderDevice {
  public:
    // Counts and visibility only, no pixels.
    static std::unique_ptr<RenderDevice> CreateNull();
    // GL ES through EGL surfaceless, drawing `size` pixels (Screen is set to it).
    static std::unique_ptr<RenderDevice> CreateOffscreen(glm::ivec2 size, std::string* error = nullptr);
    static std::unique_ptr<RenderDevice> CreateWindow(const WindowOptions& options,
                                                      std::string* error = nullptr);
    ~RenderDevice();

    RenderSystem& system() { return *system_; }
    SdlWindow* window() { return window_; }
    const char* backendName() const { return system_->backendName(); }

    // Window events since the last call; Resize events are applied to the Screen here.
    void PollEvents(std::vector<InputEvent>& out);

  private:
    RenderDevice() = default;
    std::unique_ptr<GraphicsContext> context_;
    SdlWindow* window_ = nullptr;
    std::unique_ptr<RenderSystem> system_;
};

}  // namespace engine

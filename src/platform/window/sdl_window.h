#pragma once
// The game's window: SDL2 with a GL ES 3.0 context and vsync. Reports what the player did as
// InputEvents in our screen space (pixels from the bottom-left, y up, drawable pixels).
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/window/graphics_context.h"

namespace engine {

struct WindowOptions {
    std::string title = "Taxi";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
};

// A point SDL reports (window points from the top-left) in our screen space (drawable pixels from
// the bottom-left, y up). The two differ on high-density screens.
glm::vec2 WindowToScreen(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 drawableSize);

class SdlWindow final : public GraphicsContext {
  public:
    // Null, with the reason, when there is no display or no GL ES 3 context to be had.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string* error = nullptr);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    const char* name() const override { return "sdl2"; }
    bool MakeCurrent() override;
    glm::ivec2 drawableSize() const override;
    bool hasWindow() const override { return true; }
    void Present() override;
    bool SetVSync(bool on) override;

    // Swaps wait for the display's refresh; 0 when the display does not say its rate.
    bool vsync() const { return vsync_; }
    int refreshRate() const;

    // Appends everything that happened since the last call.
    void PollEvents(std::vector<InputEvent>& out);

  private:
    SdlWindow() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
};

}  // namespace engine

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

    // Appends everything that happened since the last call.
    void PollEvents(std::vector<InputEvent>& out);

  private:
    SdlWindow() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine

#pragma once
// A place GL ES 3.0 calls go to: a window's context or an offscreen one. The renderer draws into its
// own framebuffer either way and, when there is a window, copies the picture to it and presents.
#include <glm/glm.hpp>

namespace engine {

class GraphicsContext {
  public:
    virtual ~GraphicsContext() = default;
    virtual const char* name() const = 0;
    virtual bool MakeCurrent() = 0;
    // Pixels of the visible surface; offscreen contexts have none and report zero.
    virtual glm::ivec2 drawableSize() const = 0;
    virtual bool hasWindow() const = 0;
    virtual void Present() = 0;
    // Whether Present waits for the display's refresh; false when that cannot be had.
    virtual bool SetVSync(bool /*on*/) { return false; }
};

}  // namespace engine

#pragma once
// The size of what we draw into: the window, the offscreen surface, or the null renderer's
// pretend screen. The window layer keeps it current; everything else only reads it.
#include <glm/glm.hpp>

namespace engine {

class Screen {
  public:
    Screen() = delete;
    static int width() { return size_.x; }
    static int height() { return size_.y; }
    static glm::ivec2 size() { return size_; }
    static float dpi() { return dpi_; }
    static void SetSize(glm::ivec2 size) { size_ = glm::max(size, glm::ivec2(1)); }
    static void SetDpi(float dpi) { dpi_ = dpi > 0.0f ? dpi : 96.0f; }

  private:
    static inline glm::ivec2 size_{1280, 720};
    static inline float dpi_ = 96.0f;
};

}  // namespace engine

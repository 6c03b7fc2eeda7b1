#pragma once
// A picture the renderer can sample. The CPU copy is the truth; the renderer uploads it on first use
// and again whenever version() moves on, so UI code can grow a glyph atlas without seeing GL.
//
// Texture coordinates run from (0, 0) at the bottom-left of the picture to (1, 1) at its top-right
// (the image itself is stored top row first).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/image.h"

namespace engine {

enum class TextureFilter { Nearest, Linear, Trilinear };
enum class TextureWrap { Clamp, Repeat };

class Texture {
  public:
    static std::shared_ptr<Texture> Create(Image image, std::string name = {}) {
        auto t = std::shared_ptr<Texture>(new Texture());
        t->name = std::move(name);
        t->image_ = std::move(image);
        return t;
    }

    std::string name;
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const Image& image() const { return image_; }
    // For in-place edits (an atlas adding glyphs); call MarkDirty afterwards.
    Image& mutableImage() { return image_; }
    void SetImage(Image image) {
        image_ = std::move(image);
        MarkDirty();
    }
    void MarkDirty() { ++version_; }
    std::uint64_t version() const { return version_; }

    // Not used by the GL renderer, which keeps its own cache per context (tests and tools may draw
    // one texture in several contexts); kept for code that already sets them.
    mutable std::uint32_t gpuHandle = 0;
    mutable std::uint64_t gpuVersion = 0;

  private:
    Texture() = default;
    Image image_;
    std::uint64_t version_ = 1;
};

}  // namespace engine

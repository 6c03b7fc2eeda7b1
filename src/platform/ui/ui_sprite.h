#pragma once
// A picture for UI images: a texture and the part of it to show, in texture pixels from its
// top-left corner (the image's first row). An empty rect means the whole texture.
//
// UVs are as everywhere else: (0, 0) is the picture's bottom-left.
#include <memory>

#include <glm/glm.hpp>

#include "platform/render/texture.h"

namespace engine {

struct UiSprite {
    std::shared_ptr<Texture> texture;
    glm::ivec4 rect{0};  // x, y, width, height
    // Sliced images keep these edges (texture pixels: left, bottom, right, top) at their size.
    glm::ivec4 border{0};

    explicit operator bool() const { return texture && texture->width() > 0 && texture->height() > 0; }
    glm::vec2 size() const;
    // uv of the lower-left and upper-right corners of the shown part.
    glm::vec2 uvLowerLeft() const;
    glm::vec2 uvUpperRight() const;
    // uv per texture pixel along x and y.
    glm::vec2 uvPerPixel() const;
};

}  // namespace engine

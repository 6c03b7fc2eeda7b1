#pragma once
// Several pictures packed into one texture, so that sprites cut from it share a texture and draw
// in one call. Each picture keeps a one-pixel border of its own edge pixels around it, so that
// filtering never pulls in a neighbour's colours.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/image.h"
#include "platform/render/texture.h"

namespace engine {

struct SpriteAtlas {
    std::shared_ptr<Texture> texture;
    // One per picture, in the order given, as SpriteRenderer::rect takes them (texture coordinates,
    // origin bottom-left: offset xy, size zw). An empty picture gets a zero rect.
    std::vector<glm::vec4> rects;
};

// Shelves by height into the smallest power-of-two square that holds them all; nullopt (and a
// reason) when that would pass kMaxImageSide or a picture's pixels do not match its size.
std::optional<SpriteAtlas> PackSpriteAtlas(std::span<const Image> images, std::string name,
                                           std::string* error = nullptr);

}  // namespace engine

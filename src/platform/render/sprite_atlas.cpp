/*
 * Lays pictures out on shelves in a square, doubling its side until they fit, then copies each one
 * with its border into a single texture. Places and rects are stored under the picture's index in
 * the input, so packing in height order leaves the caller's order alone. Layout counts pixels from
 * the top-left, and only the final rects turn to texture coordinates.
 */
#include "platform/render/sprite_atlas.h"

#include <algorithm>
#include <numeric>

namespace engine {
namespace {

constexpr int kBorder = 1;

struct Place {
    int x = 0, y = 0;  // top-left of the picture itself, pixels from the top-left of the atlas
};

// Shelf packing of pictures (by index, tallest first) into a side x side square.
bool Pack(std::span<const Image> images, const std::vector<std::size_t>& order, int side,
          std::vector<Place>& out) {
    // x and y are the next free corner and shelf is the tallest box on the current row. Two 4 x 4
    // pictures make 6 x 6 boxes: at side 8 the second wraps to y = 6 and overruns, at side 16 they
    // land at (1, 1) and (7, 1).
    int x = 0, y = 0, shelf = 0;
    for (std::size_t i : order) {
        const Image& img = images[i];
        if (img.Empty()) continue;
        const int w = img.width + 2 * kBorder, h = img.height + 2 * kBorder;
        // A new shelf cannot help a box wider than the square.
        if (w > side) return false;
        if (x + w > side) x = 0, y += shelf, shelf = 0;
        if (y + h > side) return false;
        out[i] = {x + kBorder, y + kBorder};
        x += w;
        shelf = std::max(shelf, h);
    }
    return true;
}

}  // namespace

std::optional<SpriteAtlas> PackSpriteAtlas(std::span<const Image> images, std::string name,
                                           std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<SpriteAtlas> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (const Image& img : images)
        if (!img.Empty() && img.pixels.size() != std::size_t(img.width) * std::size_t(img.height) * 4)
            return fail("a picture's pixels do not match its size");
    std::vector<std::size_t> order(images.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return images[a].height > images[b].height; });
    std::vector<Place> places(images.size());
    int side = 1;
    while (!Pack(images, order, side, places)) {
        if (side >= kMaxImageSide)
            return fail("the pictures do not fit in one " + std::to_string(kMaxImageSide) + " pixel atlas");
        side *= 2;
    }
    Image atlas(side, side);
    SpriteAtlas out;
    out.rects.assign(images.size(), glm::vec4(0.0f));
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Image& img = images[i];
        if (img.Empty()) continue;
        const Place p = places[i];
        // The picture and its border: edge pixels repeated outwards.
        for (int y = -kBorder; y < img.height + kBorder; ++y)
            for (int x = -kBorder; x < img.width + kBorder; ++x)
                atlas.Set(p.x + x, p.y + y,
                          img.At(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1)));
        const float s = static_cast<float>(side);
        // v counts from the bottom: a 4 x 4 picture at (1, 1) in a 16 pixel atlas gets (1, 11, 4,
        // 4) / 16.
        out.rects[i] = glm::vec4(p.x / s, (side - p.y - img.height) / s, img.width / s, img.height / s);
    }
    out.texture = Texture::Create(std::move(atlas), std::move(name));
    return out;
}

}  // namespace engine

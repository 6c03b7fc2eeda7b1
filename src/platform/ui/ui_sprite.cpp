/*
 * Converts a sprite's pixel rect into a size and UV corners. The rect counts rows from the top
 * while v counts from the bottom, so the corners flip y.
 */
#include "platform/ui/ui_sprite.h"

namespace engine {
namespace {
glm::vec4 Area(const UiSprite& s) {
    if (!s) return {0, 0, 1, 1};
    const glm::vec2 tex(s.texture->width(), s.texture->height());
    if (s.rect.z <= 0 || s.rect.w <= 0) return {0, 0, tex};
    return glm::vec4(s.rect);
}
}  // namespace

glm::vec2 UiSprite::size() const {
    const glm::vec4 a = Area(*this);
    return {a.z, a.w};
}

glm::vec2 UiSprite::uvLowerLeft() const {
    if (!*this) return {0, 0};
    const glm::vec4 a = Area(*this);
    // In a texture 100 high, y 10 and height 30 give a lower v of 1 - 40/100 = 0.6.
    return {a.x / texture->width(), 1.0f - (a.y + a.w) / texture->height()};
}

glm::vec2 UiSprite::uvUpperRight() const {
    if (!*this) return {1, 1};
    const glm::vec4 a = Area(*this);
    return {(a.x + a.z) / texture->width(), 1.0f - a.y / texture->height()};
}

glm::vec2 UiSprite::uvPerPixel() const {
    if (!*this) return {0, 0};
    return {1.0f / texture->width(), 1.0f / texture->height()};
}

}  // namespace engine

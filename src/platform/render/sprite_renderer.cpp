/*
 * Draws a sprite as the shared unit quad, with everything particular to it put in the model matrix
 * and a property block. localSize feeds both the bounds and the model matrix, so the box used for
 * culling and the picture drawn agree in size. Bounds and block are kept between calls and worked
 * out again when a compared input differs, so the public fields can be set directly without
 * telling the renderer.
 */
#include "platform/render/sprite_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/object/game_object.h"
#include "platform/render/render_animated_properties.h"

namespace engine {

namespace {
// Linking the sprite links what clips can drive on it.
[[maybe_unused]] const bool kAnimatedPropertiesRegistered = (RegisterRenderAnimatedProperties(), true);
}  // namespace

glm::vec2 SpriteRenderer::localSize() const {
    // Both axes must be set; with one at zero the override is ignored. A 256 x 128 texture with
    // rect size 0.5 x 0.5 at 100 pixels per unit gives 1.28 x 0.64.
    if (size.x != 0.0f && size.y != 0.0f) return size;
    if (sprite && sprite->width() > 0 && pixelsPerUnit > 0.0f)
        return glm::vec2(sprite->width(), sprite->height()) * glm::abs(glm::vec2(rect.z, rect.w)) /
               pixelsPerUnit;
    return glm::vec2(1.0f);
}

std::shared_ptr<const Mesh> SpriteRenderer::UnitQuad() {
    static const std::shared_ptr<const Mesh> quad = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "Sprite quad";
        m->vertices = {{-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}};
        m->normals.assign(4, glm::vec3(0.0f, 0.0f, -1.0f));
        m->uv = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
        m->colors.assign(4, glm::vec4(1.0f));
        m->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
        return std::shared_ptr<const Mesh>(std::move(m));
    }();
    return quad;
}

void SpriteRenderer::RefreshBounds() const {
    const Transform* t = transform();
    const std::uint64_t tv = t ? t->version() : 0;
    // Compared beside the pointer because SetImage can change a texture's size without changing
    // its address.
    const glm::ivec2 pixels = sprite ? glm::ivec2(sprite->width(), sprite->height()) : glm::ivec2(0);
    BoundsCache& c = cache_;
    if (c.version != 0 && t == c.transform && tv == c.transformVersion && sprite.get() == c.sprite &&
        pixels == c.spritePixels && rect == c.rect && size == c.size && pixelsPerUnit == c.pixelsPerUnit)
        return;
    c.transform = t;
    c.transformVersion = tv;
    c.sprite = sprite.get();
    c.spritePixels = pixels;
    c.rect = rect;
    c.size = size;
    c.pixelsPerUnit = pixelsPerUnit;
    const glm::vec2 s = localSize();
    const Bounds local(glm::vec3(0.0f), glm::vec3(s.x, s.y, 0.0f));
    c.world = t ? local.Transformed(t->localToWorldMatrix()) : local;
    // Leaving 0 on the first fill is what lets the early return above take effect.
    c.version++;
}

Bounds SpriteRenderer::bounds() const {
    RefreshBounds();
    return cache_.world;
}

std::uint64_t SpriteRenderer::boundsVersion() const {
    RefreshBounds();
    return cache_.version;
}

void SpriteRenderer::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
    static const PropertyId colorId = PropertyIdOf("_Color"), stId = PropertyIdOf("_MainTex_ST");
    const glm::mat4& world = transform()->localToWorldMatrix();
    DrawItem d = MakeDraw(UnitQuad(), "Sprite", view, glm::vec3(world[3]));
    d.model = glm::scale(world, glm::vec3(localSize(), 1.0f));
    d.mainTexture = sprite;
    // The colour and picture as the shader would read them without this sprite, then the sprite's
    // own on top: colour times colour, and the rect (flipped) inside the material's scale and offset.
    const MaterialProperties* own = d.block;
    const MaterialProperties& shared = d.material->properties();
    const glm::vec4 c = ResolveVector(colorId, own, shared) * color;
    const glm::vec4 st = ResolveVector(stId, own, shared);
    glm::vec2 offset(rect.x, rect.y), scale(rect.z, rect.w);
    // Starting at the far edge and stepping back shows the same part mirrored: offset 0.25 and
    // scale 0.5 become 0.75 and -0.5, so u runs from 0.75 to 0.25.
    if (flipX) offset.x += scale.x, scale.x = -scale.x;
    if (flipY) offset.y += scale.y, scale.y = -scale.y;
    const glm::vec2 stScale(st.x, st.y), stOffset(st.z, st.w);
    const glm::vec4 finalST(scale * stScale, offset * stScale + stOffset);
    const std::uint64_t over = own ? own->version() : 0;
    if (over != builtOver_) {
        drawProps_ = own ? *own : MaterialProperties{};
        builtOver_ = over;
        // The copy has just replaced this sprite's own values; resetting the remembered colour
        // makes the test below write them again.
        builtColor_ = glm::vec4(-1.0f);
    }
    if (c != builtColor_ || finalST != builtST_) {
        drawProps_.SetVector(colorId, c);
        drawProps_.SetVector(stId, finalST);
        builtColor_ = c;
        builtST_ = finalST;
    }
    // The item points into this renderer, which must outlive its use.
    d.block = &drawProps_;
    out.push_back(std::move(d));
}

}  // namespace engine

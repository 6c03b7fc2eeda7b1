#include "platform/render/sprite_renderer.h"

#include "platform/object/game_object.h"

namespace engine {

glm::vec2 SpriteRenderer::localSize() const {
    if (size.x != 0.0f && size.y != 0.0f) return size;
    if (sprite && sprite->width() > 0 && pixelsPerUnit > 0.0f)
        return glm::vec2(sprite->width(), sprite->height()) / pixelsPerUnit;
    return glm::vec2(1.0f);
}

void SpriteRenderer::Rebuild() {
    const glm::vec2 s = localSize();
    if (s == builtSize_ && color == builtColor_ && flipX == builtFlipX_ && flipY == builtFlipY_) return;
    builtSize_ = s;
    builtColor_ = color;
    builtFlipX_ = flipX;
    builtFlipY_ = flipY;
    Mesh& m = *quad_;
    m.Clear();
    const glm::vec2 h = s * 0.5f;
    m.vertices = {{-h.x, -h.y, 0.0f}, {-h.x, h.y, 0.0f}, {h.x, h.y, 0.0f}, {h.x, -h.y, 0.0f}};
    m.normals.assign(4, glm::vec3(0.0f, 0.0f, -1.0f));
    const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    const float vBottom = flipY ? 1.0f : 0.0f, vTop = 1.0f - vBottom;
    m.uv = {{u0, vBottom}, {u0, vTop}, {u1, vTop}, {u1, vBottom}};
    m.colors.assign(4, color);
    m.SetTriangles({0, 1, 2, 0, 2, 3}, 0);
}

Bounds SpriteRenderer::bounds() const {
    const glm::vec2 h = localSize() * 0.5f;
    Bounds local(glm::vec3(0.0f), glm::vec3(h.x * 2.0f, h.y * 2.0f, 0.0f));
    return transform() ? local.Transformed(transform()->localToWorldMatrix()) : local;
}

void SpriteRenderer::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
    Rebuild();
    const glm::mat4 model = transform()->localToWorldMatrix();
    DrawItem d = MakeDraw(quad_.mesh, "Sprite", view, glm::vec3(model[3]));
    d.mainTexture = sprite;
    d.model = model;
    out.push_back(std::move(d));
}

}  // namespace engine

/*
 * Software drawing of a UI draw list, command by command in list order, so later triangles blend
 * over earlier ones. Each command's clip is reduced to a pixel rect, each triangle is scanned over
 * its bounding box within that rect, and pixels whose centre lies inside get interpolated colour,
 * texture, round-clip coverage and blending. Screen y runs up until the moment a pixel is read or
 * written.
 */
#include "platform/ui/ui_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

glm::vec4 Sample(const Image& img, glm::vec2 uv) {
    // uv (0, 0) is the picture's bottom-left; its rows are stored top first.
    const float x = uv.x * img.width - 0.5f, y = (1.0f - uv.y) * img.height - 0.5f;
    // Texel centres sit at half positions, so uv.x = 0 on a 4-wide picture gives x = -0.5. floor
    // makes that -1 with fraction 0.5, where a plain cast would give 0; at() then clamps both
    // neighbours into the picture, repeating the border texel.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto at = [&](int px, int py) {
        px = std::clamp(px, 0, img.width - 1);
        py = std::clamp(py, 0, img.height - 1);
        return glm::vec4(img.At(px, py));
    };
    const glm::vec4 top = glm::mix(at(x0, y0), at(x0 + 1, y0), fx);
    const glm::vec4 bottom = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx);
    return glm::mix(top, bottom, fy) / 255.0f;
}

// Twice the signed area of a, b, p: positive when p lies left of the line from a to b, zero on it.
float Edge(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

}  // namespace

void RasterizeDrawList(const UiDrawList& list, Image& target) {
    if (target.Empty()) return;
    const int W = target.width, H = target.height;
    for (const UiDrawCommand& cmd : list.commands) {
        const Image* tex = cmd.texture && !cmd.texture->image().Empty() ? &cmd.texture->image() : nullptr;
        glm::ivec4 clip{0, 0, W, H};  // x0, y0, x1, y1 in screen pixels (y up)
        // One NaN or infinity in any of the four makes the sum non-finite, so a single test covers
        // them all.
        if (!std::isfinite(cmd.clip.x + cmd.clip.y + cmd.clip.z + cmd.clip.w))
            continue;  // garbage: draw nothing
        // A negative width means no scissor and leaves the full-screen rect in place.
        if (cmd.clip.z >= 0.0f) {
            const glm::vec2 size(W, H);
            const glm::vec2 lo = glm::clamp(glm::vec2(cmd.clip.x, cmd.clip.y), glm::vec2(0), size);
            const glm::vec2 hi =
                glm::clamp(glm::vec2(cmd.clip.x + cmd.clip.z, cmd.clip.y + cmd.clip.w), glm::vec2(0), size);
            // Rounded outwards, so a pixel the scissor only partly covers is still drawn: 10.5 to
            // 20.2 becomes pixels 10 to 20.
            clip = glm::ivec4(std::floor(lo.x), std::floor(lo.y), std::ceil(hi.x), std::ceil(hi.y));
        }
        const std::uint32_t end = std::min<std::uint32_t>(cmd.firstIndex + cmd.indexCount,
                                                          static_cast<std::uint32_t>(list.indices.size()));
        for (std::uint32_t i = cmd.firstIndex; i + 3 <= end; i += 3) {
            const std::uint32_t ia = list.indices[i], ib = list.indices[i + 1], ic = list.indices[i + 2];
            if (ia >= list.vertices.size() || ib >= list.vertices.size() || ic >= list.vertices.size())
                continue;
            const UiVertex &a = list.vertices[ia], &b = list.vertices[ib], &c = list.vertices[ic];
            const float area = Edge(a.position, b.position, c.position);
            if (std::abs(area) < 1e-8f) continue;
            // NaN gets past the test above because comparisons with it are false.
            if (!std::isfinite(area)) continue;  // a NaN or huge vertex
            // Clamped as floats first: a vertex far off screen must not overflow the int casts.
            const glm::vec2 size(W, H);
            const glm::vec2 lo =
                glm::clamp(glm::min(a.position, glm::min(b.position, c.position)), glm::vec2(0), size);
            const glm::vec2 hi =
                glm::clamp(glm::max(a.position, glm::max(b.position, c.position)), glm::vec2(0), size);
            const int x0 = std::max(clip.x, static_cast<int>(std::floor(lo.x)));
            const int x1 = std::min(clip.z, static_cast<int>(std::ceil(hi.x)));
            const int y0 = std::max(clip.y, static_cast<int>(std::floor(lo.y)));
            const int y1 = std::min(clip.w, static_cast<int>(std::ceil(hi.y)));
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const glm::vec2 p(x + 0.5f, y + 0.5f);
                    // Barycentric weights: each is the share of the area opposite its vertex, and
                    // together they make 1. Dividing by the signed area makes them positive inside
                    // for either winding, so clockwise triangles are drawn too.
                    float w0 = Edge(b.position, c.position, p) / area;
                    float w1 = Edge(c.position, a.position, p) / area;
                    float w2 = Edge(a.position, b.position, p) / area;
                    if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                    glm::vec4 col =
                        (glm::vec4(a.color) * w0 + glm::vec4(b.color) * w1 + glm::vec4(c.color) * w2) /
                        255.0f;
                    if (tex) {
                        const glm::vec4 t = Sample(*tex, a.uv * w0 + b.uv * w1 + c.uv * w2);
                        if (cmd.alphaFromRed)
                            col.a *= t.r;
                        else
                            col *= t;
                    }
                    col.a *= ClipCircleCoverage(cmd.clipCircle, p);
                    if (col.a <= 0.0f) continue;
                    // Row 0 is the top of the picture: with H = 100, screen y 0 lands in row 99.
                    const int row = H - 1 - y;
                    const glm::vec4 dst = glm::vec4(target.At(x, row)) / 255.0f;
                    // Source-over with straight alpha: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
                    // The colours are summed weighted by alpha, so they are divided by outA before
                    // being stored.
                    const float outA = col.a + dst.a * (1.0f - col.a);
                    glm::vec3 rgb = glm::vec3(col) * col.a + glm::vec3(dst) * dst.a * (1.0f - col.a);
                    if (outA > 0.0f) rgb /= outA;
                    target.Set(
                        x, row,
                        glm::u8vec4(glm::round(glm::clamp(glm::vec4(rgb, outA), 0.0f, 1.0f) * 255.0f)));
                }
            }
        }
    }
}

}  // namespace engine

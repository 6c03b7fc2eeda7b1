/*
 * Turns an image element into triangles for the mesh builder. Populate settles the colour, drawn
 * rect and texture, then takes one path: nine patches for a sliced sprite with a border, a
 * triangle fan for a radial fill, or a single quad that a horizontal or vertical fill cuts short.
 * Every path works from the same pair of corner uvs, and nothing is added when the colour, rect or
 * fill amount comes out empty.
 */
#include "platform/ui/ui_image.h"

#include <algorithm>
#include <cmath>

#include "platform/math/math.h"

namespace engine {
namespace {

// Where a ray from the centre at `angle` (radians, 0 = right, counter-clockwise) leaves the rect.
glm::vec2 RayToEdge(const UiRect& r, float angle) {
    const glm::vec2 c = r.center();
    const glm::vec2 half = r.size * 0.5f;
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    // The nearer pair of sides stops the ray. A component close to zero is skipped to avoid
    // dividing by it; sine and cosine are not both near zero, so t ends up finite.
    float t = 1e30f;
    if (std::abs(d.x) > 1e-7f) t = std::min(t, half.x / std::abs(d.x));
    if (std::abs(d.y) > 1e-7f) t = std::min(t, half.y / std::abs(d.y));
    return c + d * t;
}

}  // namespace

// A 200 by 100 sprite in a 100 by 100 rect has aspect 2 against 1, so the width stays and the
// height becomes 50. Sizes that are not positive return the rect unchanged, before any division.
UiRect UiImage::DrawRect(const UiRect& rect) const {
    if (!preserveAspect || !sprite) return rect;
    const glm::vec2 s = sprite.size();
    if (s.x <= 0.0f || s.y <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) return rect;
    const float spriteAspect = s.x / s.y;
    const float rectAspect = rect.size.x / rect.size.y;
    UiRect out = rect;
    if (spriteAspect > rectAspect)
        out.size.y = rect.size.x / spriteAspect;
    else
        out.size.x = rect.size.y * spriteAspect;
    out.min = rect.center() - out.size * 0.5f;
    return out;
}

void UiImage::Populate(UiMeshBuilder& mesh, const UiRect& rect) {
    const glm::vec4 c = drawColor();
    if (c.a <= 0.0f) return;
    const UiRect r = DrawRect(rect);
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) return;
    mesh.SetTexture(sprite ? sprite.texture : nullptr);
    glm::vec2 uvLo = sprite.uvLowerLeft(), uvHi = sprite.uvUpperRight();
    if (type == Type::Sliced && sprite && sprite.border != glm::ivec4(0)) {
        PopulateSliced(mesh, r, uvLo, uvHi, c);
        return;
    }
    if (type != Type::Filled) {
        mesh.AddQuad(r.min, r.max(), uvLo, uvHi, c);
        return;
    }
    // NaN would pass straight through clamp, so a non-finite amount counts as 0 and draws nothing.
    const float amount = std::clamp(std::isfinite(fillAmount) ? fillAmount : 0.0f, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    if (fillMethod == FillMethod::Radial360) {
        PopulateRadial(mesh, r, uvLo, uvHi, c, amount);
        return;
    }
    glm::vec2 lo = r.min, hi = r.max();
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    // Position and uv lose the same fraction, so the picture is uncovered rather than squeezed:
    // 200 wide at 0.25 from the right keeps the last 50 units and the last quarter of the uvs.
    const float cut = r.size[axis] * amount;
    const float uvCut = (uvHi[axis] - uvLo[axis]) * amount;
    if (fillOrigin == 1) {
        lo[axis] = hi[axis] - cut;
        uvLo[axis] = uvHi[axis] - uvCut;
    } else {
        hi[axis] = lo[axis] + cut;
        uvHi[axis] = uvLo[axis] + uvCut;
    }
    mesh.AddQuad(lo, hi, uvLo, uvHi, c);
}

void UiImage::PopulateSliced(UiMeshBuilder& mesh, const UiRect& r, glm::vec2 uvLo, glm::vec2 uvHi,
                             glm::vec4 c) const {
    const glm::vec4 b = glm::max(glm::vec4(sprite.border), glm::vec4(0.0f));  // left, bottom, right, top
    // Borders wider than the rect shrink together so they still meet.
    const glm::vec2 sum(b.x + b.z, b.y + b.w);
    // Borders of 30 and 30 in a width of 40 give k = 2/3: each takes 20 and the middle column,
    // left with no width, is skipped below. The uvs ignore k, so the whole border picture is
    // squeezed in.
    const glm::vec2 k(sum.x > r.size.x && sum.x > 0 ? r.size.x / sum.x : 1.0f,
                      sum.y > r.size.y && sum.y > 0 ? r.size.y / sum.y : 1.0f);
    const float xs[4] = {r.min.x, r.min.x + b.x * k.x, r.max().x - b.z * k.x, r.max().x};
    const float ys[4] = {r.min.y, r.min.y + b.y * k.y, r.max().y - b.w * k.y, r.max().y};
    const glm::vec2 per = sprite.uvPerPixel();
    const float us[4] = {uvLo.x, uvLo.x + b.x * per.x, uvHi.x - b.z * per.x, uvHi.x};
    const float vs[4] = {uvLo.y, uvLo.y + b.y * per.y, uvHi.y - b.w * per.y, uvHi.y};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (xs[x + 1] > xs[x] && ys[y + 1] > ys[y])
                mesh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]},
                             c);
}

void UiImage::PopulateRadial(UiMeshBuilder& mesh, const UiRect& r, glm::vec2 uvLo, glm::vec2 uvHi,
                             glm::vec4 c, float amount) const {
    static const float kStart[4] = {-kPi / 2, 0.0f, kPi / 2, kPi};  // bottom, right, top, left
    const float start = kStart[std::clamp(fillOrigin, 0, 3)];
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = amount * 2.0f * kPi;
    auto uvAt = [&](glm::vec2 p) { return glm::mix(uvLo, uvHi, (p - r.min) / r.size); };

    // Fan from the centre through the corners the sweep passes, so the edge stays on the rect.
    const glm::vec2 h = r.size * 0.5f;
    const float cornerAngles[4] = {std::atan2(h.y, h.x), std::atan2(h.y, -h.x), std::atan2(-h.y, -h.x),
                                   std::atan2(-h.y, h.x)};
    float steps[6];
    int n = 0;
    for (float a : cornerAngles) {
        float rel = (a - start) * dir;  // how far along the sweep this corner lies
        // fmod keeps the sign, hence the added turn. On a square, clockwise from the bottom, the
        // bottom-left corner lies at pi/4 and the top-left at 3pi/4, so a half fill passes these
        // two and makes three triangles.
        rel = std::fmod(rel, 2.0f * kPi);
        if (rel < 0.0f) rel += 2.0f * kPi;
        if (rel > 1e-5f && rel < sweep - 1e-5f) steps[n++] = rel;
    }
    for (int i = 1; i < n; ++i)  // at most four corners
        for (int k = i; k > 0 && steps[k] < steps[k - 1]; --k) std::swap(steps[k], steps[k - 1]);
    const glm::vec2 centre = r.center();
    const auto ci = mesh.AddVertex(centre, uvAt(centre), c);
    glm::vec2 prev = RayToEdge(r, start);
    auto prevIndex = mesh.AddVertex(prev, uvAt(prev), c);
    // Added after the sort because it lies beyond every kept corner; with four corners at most,
    // five of the six slots are used.
    steps[n++] = sweep;
    for (int i = 0; i < n; ++i) {
        const glm::vec2 p = RayToEdge(r, start + dir * steps[i]);
        const auto pi = mesh.AddVertex(p, uvAt(p), c);
        // Swapping the last two vertices keeps the triangles counter-clockwise when the sweep runs
        // clockwise.
        if (dir > 0)
            mesh.AddTriangle(ci, prevIndex, pi);
        else
            mesh.AddTriangle(ci, pi, prevIndex);
        prevIndex = pi;
    }
}

}  // namespace engine

/*
 * Builds a kerb mesh around a CrosswalkGenerator's slab from that slab's size and corner settings.
 * Build finds the slab through GetParent, takes its outline as the inner edge, sorts the edges
 * into sides and corners, pushes the points out by thickness, then lays a top band and two walls.
 * edgeRegions must be filled before the triangles, where IsDisabled decides which edges to leave
 * out. The slab's fields are read, not its mesh, so a changed slab shows at the kerb's next Build.
 */
#include "worldtools/CrosswalkBorderGenerator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "platform/log.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "worldtools/CrosswalkGenerator.h"
#include "worldtools/MeshBuilder.h"
#include "worldtools/MeshOutput.h"

namespace CrossWalkObject {

void CrosswalkBorderGenerator::GetParent() {
    if (crosswalk) return;
    if (engine::GameObject* self = gameObject()) crosswalk = self->GetComponentInParent<CrosswalkGenerator>();
}

bool CrosswalkBorderGenerator::IsDisabled(int region) const {
    // The order must match the Region values: TopRight is 3 and reads disableTopRight.
    const bool flags[8] = {disableBottom, disableBottomRight, disableRight, disableTopRight,
                           disableTop,    disableTopLeft,     disableLeft,  disableBottomLeft};
    // An edge marked -1 falls outside the range and counts as enabled, so it is still drawn.
    return region >= 0 && region < 8 && flags[region];
}

void CrosswalkBorderGenerator::Build() {
    GetParent();
    const CrosswalkGenerator* slab = crosswalk.get();
    // Returning here, or at the outline check below, leaves mesh and edgeRegions as the last build
    // left them.
    if (!slab) {
        engine::Log::Warning("CrosswalkBorderGenerator requires a CrosswalkGenerator reference.");
        return;
    }
    const float hw = slab->width / 2.0f, hl = slab->length / 2.0f;
    const float r = slab->ClampedRadius();
    const int segments = slab->cornerSegments < 3 ? 2 : slab->cornerSegments;
    const bool rounded = slab->useRoundedCorners;
    float radii[4];
    slab->CornerRadii(radii);

    const std::vector<glm::vec2> inner = RoundedRectOutline(hw, hl, radii, segments);
    const std::size_t n = inner.size();
    if (n < 4) {
        engine::Log::Warning("Border: outline too small");
        return;
    }

    // Which side or corner each edge belongs to, judged by its midpoint.
    const glm::vec2 corners[4] = {{hw - radii[1], radii[1] - hl},   // bottom-right
                                  {hw - radii[2], hl - radii[2]},   // top-right
                                  {radii[3] - hw, hl - radii[3]},   // top-left
                                  {radii[0] - hw, radii[0] - hl}};  // bottom-left
    const int cornerRegions[4] = {BottomRight, TopRight, TopLeft, BottomLeft};
    edgeRegions.assign(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 m = (inner[i] + inner[(i + 1) % n]) * 0.5f;
        int region = -1;
        if (std::abs(m.y + hl) < 1e-4f)
            region = Bottom;
        else if (std::abs(m.x - hw) < 1e-4f)
            region = Right;
        else if (std::abs(m.y - hl) < 1e-4f)
            region = Top;
        else if (std::abs(m.x + hw) < 1e-4f)
            region = Left;
        else if (rounded && r > 1e-4f) {
            for (int c = 0; c < 4; ++c) {
                const glm::vec2 d = m - corners[c];
                // A chord's midpoint lies inside its arc, so its squared distance to the corner
                // centre is below r * r; the factor 1.1 stretches the reach by about 5%. With r =
                // 0.5 the limit is 0.275.
                if (glm::dot(d, d) <= 1.1f * r * r) {
                    region = cornerRegions[c];
                    break;
                }
            }
        }
        edgeRegions[i] = region;
    }

    // Outward normals of the edges (the edge direction turned right), then the outer outline.
    std::vector<glm::vec2> normals(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 d = inner[(i + 1) % n] - inner[i];
        const float len = glm::length(d);
        // Relies on an outline running anticlockwise in x and z: a bottom edge along (1, 0) gets
        // (0, -1). Two equal points give a zero normal, so the neighbouring edge alone sets the
        // direction there.
        normals[i] = len > 0.0f ? glm::vec2(d.y, -d.x) / len : glm::vec2(0.0f);
    }
    std::vector<glm::vec2> outer(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 sum = normals[(i + n - 1) % n] + normals[i];
        const float len = glm::length(sum);
        // Each point moves by thickness along the bisector of its two edge normals; where they
        // cancel out it stays put.
        outer[i] = inner[i] + (len > 0.0f ? sum / len : glm::vec2(0.0f)) * thickness;
    }

    auto running = [n](const std::vector<glm::vec2>& pts) {
        std::vector<float> u(n, 0.0f);
        float total = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            u[i] = total;
            total += glm::length(pts[(i + 1) % n] - pts[i]);
        }
        if (total > 0.0f)
            for (float& v : u) v /= total;
        return u;
    };
    const std::vector<float> uIn = running(inner), uOut = running(outer);

    MeshBuilder b;
    const float top = verticalOffset, bottom = verticalOffset - depth;
    for (std::size_t i = 0; i < n; ++i) {
        b.Add({inner[i].x, top, inner[i].y}, {uIn[i], 0.0f});
        b.Add({outer[i].x, top, outer[i].y}, {uOut[i], 1.0f});
    }
    const auto outerBase = static_cast<std::uint32_t>(b.vertices.size());
    // The walls get their own copies because the texture v differs: an outer top point has v = 1
    // in the band but 0 on the wall.
    for (std::size_t i = 0; i < n; ++i) {
        b.Add({outer[i].x, top, outer[i].y}, {uOut[i], 0.0f});
        b.Add({outer[i].x, bottom, outer[i].y}, {uOut[i], 1.0f});
    }
    const auto innerBase = static_cast<std::uint32_t>(b.vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        b.Add({inner[i].x, top, inner[i].y}, {uIn[i], 0.0f});
        b.Add({inner[i].x, bottom, inner[i].y}, {uIn[i], 1.0f});
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Vertices exist for left-out edges too, which keeps the pair of point i at 2 * i in each
        // block.
        if (IsDisabled(edgeRegions[i])) continue;
        const auto pi = static_cast<std::uint32_t>(2 * i);
        const auto pj = static_cast<std::uint32_t>(2 * ((i + 1) % n));
        b.Triangle(pi, pj, pi + 1);
        b.Triangle(pi + 1, pj, pj + 1);
        const std::uint32_t m = outerBase + pi, o = outerBase + pj;
        b.Triangle(m, o + 1, m + 1);
        b.Triangle(m, o, o + 1);
        const std::uint32_t mi = innerBase + pi, oi = innerBase + pj;
        // Wound the opposite way to the outer wall, so this face looks towards the slab.
        b.Triangle(mi, mi + 1, oi + 1);
        b.Triangle(mi, oi + 1, oi);
    }

    mesh = b.Build("CrosswalkBorderMesh");
    engine::MeshFilter* filter = _mf ? _mf.get() : MeshOutputOn(gameObject());
    SetMeshOutput(filter, mesh, {borderMaterial});
}

}  // namespace CrossWalkObject

void CrossWalkObject::CrosswalkBorderGenerator::RemapReferences(const engine::CloneMap& map) {
    map(crosswalk, _mf);
}

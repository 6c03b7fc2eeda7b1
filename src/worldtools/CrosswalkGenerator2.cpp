#include "worldtools/CrosswalkGenerator2.h"

#include <algorithm>
#include <cmath>

#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "worldtools/MeshBuilder.h"
#include "worldtools/MeshOutput.h"

namespace CrossWalkObject {

void CrosswalkGenerator2::GenerateCrosswalk() {
    const float w = width, l = length, hw = w / 2.0f, hl = l / 2.0f;
    // A rim thicker than half the frame would turn the inner edge inside out.
    const float t = std::clamp(borderThickness, 0.0f, std::min(hw, hl));
    MeshBuilder b;
    if (!useRoundedCorners) {
        const glm::vec2 outer[4] = {{-hw, -hl}, {hw, -hl}, {hw, hl}, {-hw, hl}};
        const glm::vec2 inner[4] = {
            {-hw + t, -hl + t}, {hw - t, -hl + t}, {hw - t, hl - t}, {-hw + t, hl - t}};
        auto uv = [&](glm::vec2 p) {
            return glm::vec2(w > 0.0f ? (p.x + hw) / w : 0.0f, l > 0.0f ? (p.y + hl) / l : 0.0f);
        };
        std::uint32_t o[4], in[4];
        for (int i = 0; i < 4; ++i) o[i] = b.Add({outer[i].x, 0, outer[i].y}, uv(outer[i]));
        for (int i = 0; i < 4; ++i) in[i] = b.Add({inner[i].x, 0, inner[i].y}, uv(inner[i]));
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            b.Triangle(o[i], in[i], o[j]);
            b.Triangle(o[j], in[i], in[j]);
        }
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            b.Skirt({outer[i].x, 0, outer[i].y}, {outer[j].x, 0, outer[j].y}, sideHeight);
            // Inner skirts face the hole: walk the edge the other way.
            b.Skirt({inner[j].x, 0, inner[j].y}, {inner[i].x, 0, inner[i].y}, sideHeight);
        }
    } else {
        const float c = std::min(std::max(cornerRadius, 0.0f), t);
        const int segs = std::max(cornerSegments, 1);
        const bool flags[4] = {roundBottomLeft, roundBottomRight, roundTopRight, roundTopLeft};
        const glm::vec2 centres[4] = {
            {-hw + c, -hl + c}, {hw - c, -hl + c}, {hw - c, hl - c}, {-hw + c, hl - c}};
        const float starts[4] = {180.0f, 270.0f, 0.0f, 90.0f};
        for (int k = 0; k < 4 && c > 0.0f; ++k) {
            if (!flags[k]) continue;
            const glm::vec2 m = centres[k];
            const auto centre = b.Add({m.x, 0, m.y}, {0, 0});
            std::uint32_t prev = 0;
            glm::vec3 prevPoint(0.0f);
            for (int s = 0; s <= segs; ++s) {
                const float a = (starts[k] + 90.0f * static_cast<float>(s) / segs) * engine::kDeg2Rad;
                const glm::vec2 p = m + c * glm::vec2(std::cos(a), std::sin(a));
                const glm::vec3 point(p.x, 0, p.y);
                const auto cur = b.Add(point, {0, 0});
                if (s > 0) {
                    b.Triangle(centre, cur, prev);
                    b.Skirt(prevPoint, point, sideHeight);
                }
                prev = cur;
                prevPoint = point;
            }
        }
    }
    mesh = b.Build("CrosswalkMesh");
    engine::MeshFilter* filter = meshFilter ? meshFilter.get() : MeshOutputOn(gameObject());
    SetMeshOutput(filter, mesh, {crosswalkMaterial});
}

}  // namespace CrossWalkObject

void CrossWalkObject::CrosswalkGenerator2::RemapReferences(const engine::CloneMap& map) {
    map(meshFilter);
}

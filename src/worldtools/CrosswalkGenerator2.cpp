/*
 * Builds a flat rectangular frame around a hole, or just its corner fans when rounded corners are
 * on. GenerateCrosswalk limits the rim and radius, fills one MeshBuilder in either branch and
 * passes it to Show. The corner arrays share one order, anticlockwise from bottom-left, so an
 * index means the same corner in each.
 */
#include "worldtools/CrosswalkGenerator2.h"

#include <algorithm>
#include <cmath>

#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"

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
        // Texture coordinates span 0 to 1 over the whole footprint: at 4 by 10 with t = 0.5, the
        // first inner corner (-1.5, -4.5) maps to (0.125, 0.05).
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
        // As t is at most half the shorter side, this limit also keeps neighbouring fans from
        // overlapping.
        const float c = std::min(std::max(cornerRadius, 0.0f), t);
        const int segs = std::max(cornerSegments, 1);
        const auto round = RoundCorners();
        const glm::vec2 centres[4] = {
            {-hw + c, -hl + c}, {hw - c, -hl + c}, {hw - c, hl - c}, {-hw + c, hl - c}};
        // A zero radius skips the loop, and Show then gets an empty builder.
        for (int k = 0; k < 4 && c > 0.0f; ++k)
            if (round[k])
                b.CornerFan(
                    centres[k], c, kCornerStartDegrees[k], segs, [](glm::vec2) { return glm::vec2(0.0f); },
                    sideHeight);
    }
    Show(b);
}

}  // namespace CrossWalkObject

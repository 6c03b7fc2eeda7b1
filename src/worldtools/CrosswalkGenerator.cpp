/*
 * Builds the slab's mesh in one MeshBuilder: the flat top first, then a skirt along each edge of
 * its outline. Without rounded corners the top is a grid and the outline its rim; with them it is
 * cut into nine cells, and a rounded corner's cell becomes a fan. Both branches must leave an
 * anticlockwise outline, since the skirts depend on its direction. AddBorder attaches a kerb that
 * reads the same radii through CornerRadii.
 */
#include "worldtools/CrosswalkGenerator.h"

#include <algorithm>
#include <cmath>

#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "worldtools/CrosswalkBorderGenerator.h"

namespace CrossWalkObject {

// The upper bound keeps neighbouring corners from overlapping: width 4 and length 10 cap a radius
// of 3 at 2. Width and length must not be negative, as std::clamp needs its lower bound not above
// the upper.
float CrosswalkGenerator::ClampedRadius() const {
    return std::clamp(cornerRadius, 0.0f, std::min(width, length) / 2.0f);
}

void CrosswalkGenerator::CornerRadii(float out[4]) const {
    const float r = useRoundedCorners ? ClampedRadius() : 0.0f;
    const auto round = RoundCorners();
    for (int i = 0; i < 4; ++i) out[i] = round[i] ? r : 0.0f;
}

void CrosswalkGenerator::GenerateCrosswalk() {
    // Both counts are written back to the component; a count of 0 would make the grid loops divide
    // by zero.
    widthSegments = std::max(widthSegments, 1);
    lengthSegments = std::max(lengthSegments, 1);
    const float w = width, l = length, hw = w / 2.0f, hl = l / 2.0f;
    MeshBuilder b;
    std::vector<glm::vec2> outline;

    if (!useRoundedCorners) {
        const int ws = widthSegments, ls = lengthSegments;
        for (int i = 0; i <= ls; ++i) {
            for (int j = 0; j <= ws; ++j) {
                const float fx = static_cast<float>(j) / static_cast<float>(ws);
                const float fz = static_cast<float>(i) / static_cast<float>(ls);
                b.Add({w * (fx - 0.5f), 0.0f, l * (fz - 0.5f)}, {w * fx, l * fz});
            }
        }
        for (int i = 0; i < ls; ++i) {
            for (int j = 0; j < ws; ++j) {
                const auto k = static_cast<std::uint32_t>(i * (ws + 1) + j);
                const auto row = static_cast<std::uint32_t>(ws + 1);
                b.Triangle(k, k + row, k + 1);
                b.Triangle(k + 1, k + row, k + row + 1);
            }
        }
        // The grid's rim, anticlockwise from the bottom-left corner.
        for (int j = 0; j < ws; ++j) outline.push_back({w * (static_cast<float>(j) / ws - 0.5f), -hl});
        // Each side leaves out its end point, which the next side adds as its start; 2 by 10
        // segments give 24 points with no repeats.
        for (int i = 0; i < ls; ++i) outline.push_back({hw, l * (static_cast<float>(i) / ls - 0.5f)});
        for (int j = ws; j > 0; --j) outline.push_back({w * (static_cast<float>(j) / ws - 0.5f), hl});
        for (int i = ls; i > 0; --i) outline.push_back({-hw, l * (static_cast<float>(i) / ls - 0.5f)});
    } else {
        const float r = ClampedRadius();
        float radii[4];
        CornerRadii(radii);
        const int segs = std::max(cornerSegments, 1);
        auto uv = [&](float x, float z) { return UVfromXY(x, z, w, l); };
        auto cell = [&](float x0, float z0, float x1, float z1) {
            if (x1 - x0 <= 0.0f || z1 - z0 <= 0.0f) return;  // a side with nothing between the corners
            b.UpQuad({x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}, uv(x0, z0), uv(x1, z0), uv(x1, z1),
                     uv(x0, z1));
        };
        // Width 4 and r = 0.5 give the cuts -2, -1.5, 1.5, 2; with r = 2 the middle column has no
        // width and cell drops it.
        const float xs[4] = {-hw, -hw + r, hw - r, hw};
        const float zs[4] = {-hl, -hl + r, hl - r, hl};
        cell(xs[1], zs[1], xs[2], zs[2]);  // centre
        cell(xs[1], zs[0], xs[2], zs[1]);  // bottom strip
        cell(xs[1], zs[2], xs[2], zs[3]);  // top strip
        cell(xs[0], zs[1], xs[1], zs[2]);  // left strip
        cell(xs[2], zs[1], xs[3], zs[2]);  // right strip
        // Corners: bottom-left, bottom-right, top-right, top-left.
        const int cx[4] = {0, 2, 2, 0}, cz[4] = {0, 0, 2, 2};
        const glm::vec2 centres[4] = {{xs[1], zs[1]}, {xs[2], zs[1]}, {xs[2], zs[2]}, {xs[1], zs[2]}};
        for (int c = 0; c < 4; ++c) {
            // A sharp corner still needs its r by r square filled, since the strips stop at the
            // cuts.
            if (radii[c] <= 0.0f)
                cell(xs[cx[c]], zs[cz[c]], xs[cx[c] + 1], zs[cz[c] + 1]);
            else
                b.CornerFan(centres[c], radii[c], kCornerStartDegrees[c], segs,
                            [&](glm::vec2 p) { return uv(p.x, p.y); });
        }
        outline = RoundedRectOutline(hw, hl, radii, segs);
    }

    for (std::size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 a = outline[i], c = outline[(i + 1) % outline.size()];
        b.Skirt({a.x, 0, a.y}, {c.x, 0, c.y}, sideHeight);
    }

    Show(b);
}

void CrosswalkGenerator::AddBorder() {
    engine::GameObject* self = gameObject();
    if (!self) return;
    // A kerb on this object itself does not count; one found on another object ends the call, so a
    // repeated call adds no second one.
    for (auto* kerb : self->GetComponentsInChildren<CrosswalkBorderGenerator>(true))
        if (kerb->gameObject() != self) return;
    auto* child = engine::GameObject::Create("Border", self->transform());
    auto* kerb = child->AddComponent<CrosswalkBorderGenerator>();
    // Set before Build, so GetParent keeps this slab and does not search.
    kerb->crosswalk = this;
    kerb->Build();
}

}  // namespace CrossWalkObject

/*
 * Builds the paint as separate quads in local space. UpdateMesh walks the polyline by distance or
 * by segment, depending on the mode, and gathers vertices, uvs and indices in lists that become a
 * new mesh at the end. AddSegment widens a centre line into a quad, and AddQuad does all the
 * appending, which keeps vertices and uvs in step.
 */
#include "worldtools/StreetLineBuilder.h"

#include <algorithm>

#include "platform/object/clone_map.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "worldtools/MeshOutput.h"
#include "worldtools/Polyline.h"

namespace {

// A stripe that ends exactly on the polyline's end must not be lost to rounding in the running
// distance.
constexpr float kFit = 1e-5f;

// Appends four vertices of its own for each quad, so no corner is shared. With base 0 the
// triangles are 0, 2, 1 and 2, 3, 1, which face up when the second corner lies to the right of the
// first; swapping left and right would turn the quad over.
void AddQuad(glm::vec3 bl, glm::vec3 br, glm::vec3 fl, glm::vec3 fr, std::vector<glm::vec3>& verts,
             std::vector<std::uint32_t>& tris, std::vector<glm::vec2>& uvs) {
    // Read before the insert, as this is the index the first new vertex will get.
    const auto base = static_cast<std::uint32_t>(verts.size());
    verts.insert(verts.end(), {bl, br, fl, fr});
    uvs.insert(uvs.end(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    tris.insert(tris.end(), {base, base + 2, base + 1, base + 2, base + 3, base + 1});
}

}  // namespace

void StreetLineBuilder::AddSegment(glm::vec3 p0, glm::vec3 p1, std::vector<glm::vec3>& verts,
                                   std::vector<std::uint32_t>& tris, std::vector<glm::vec2>& uvs) const {
    const glm::vec3 delta = p1 - p0;
    const float len = glm::length(delta);
    // Half the width goes to each side: width 1 puts the edges 0.5 from the centre line. A
    // zero-length or vertical segment has no side and gives a quad without area.
    const glm::vec3 s = Polyline::SideOf(len > 0.0f ? delta / len : glm::vec3(0.0f)) * (width * 0.5f);
    AddQuad(p0 - s, p0 + s, p1 - s, p1 + s, verts, tris, uvs);
}

glm::vec3 StreetLineBuilder::GetPointAlongPolyline(const std::vector<float>& distances, float d) const {
    return Polyline::PointAt(controlPoints, distances, d);
}

void StreetLineBuilder::UpdateMesh() {
    // Too few points leave the last mesh in place.
    if (controlPoints.size() < 2) return;
    const std::vector<float> lengths = Polyline::SegmentLengths(controlPoints);
    const float total = Polyline::Total(lengths);
    std::vector<glm::vec3> verts;
    std::vector<std::uint32_t> tris;
    std::vector<glm::vec2> uvs;

    auto direction = [](glm::vec3 a, glm::vec3 b) {
        const glm::vec3 d = b - a;
        const float len = glm::length(d);
        return len > 0.0f ? d / len : glm::vec3(0.0f);
    };
    auto sideOfChord = [&](glm::vec3 a, glm::vec3 b) { return Polyline::SideOf(direction(a, b)); };
    // each(a, b) for the stripes of `length` that start every `step` metres and end on the polyline.
    auto stripes = [&](float length, float step, auto each) {
        for (int k = 0;; ++k) {
            const float d = step * static_cast<float>(k);
            // Stripes are never cut short: over 5 m, length 1 and step 1.5 give starts at 0, 1.5
            // and 3, as one at 4.5 would end at 5.5.
            if (d + length > total + kFit) break;
            each(GetPointAlongPolyline(lengths, d), GetPointAlongPolyline(lengths, d + length));
        }
    };

    if (mode == LineMode::Straight || mode == LineMode::CrossSection) {
        const int n = std::max(lineCount, 1);
        for (int i = 0; i < n; ++i) {
            // Centres the lines on the polyline: at distance 2, three lines get offsets -2, 0 and
            // 2, and two get -1 and 1.
            const float offset =
                linesDistance * ((1.0f - static_cast<float>(n)) / 2.0f + static_cast<float>(i));
            if (mode == LineMode::Straight) {
                for (std::size_t k = 0; k + 1 < controlPoints.size(); ++k) {
                    const glm::vec3 s = sideOfChord(controlPoints[k], controlPoints[k + 1]) * offset;
                    AddSegment(controlPoints[k] + s, controlPoints[k + 1] + s, verts, tris, uvs);
                }
            } else {
                // The minimum dash keeps the step above zero, without which the stripe loop would
                // not advance. A gap of 0 is allowed and lays dashes end to end.
                const float dash = std::max(segmentLength, 0.01f);
                const float step = dash + std::max(segmentSpacing, 0.0f);
                stripes(dash, step, [&](glm::vec3 a, glm::vec3 b) {
                    // A dash that spans a bend is one straight quad between its two ends, so it is
                    // offset from that chord.
                    const glm::vec3 s = sideOfChord(a, b) * offset;
                    AddSegment(a + s, b + s, verts, tris, uvs);
                });
            }
        }
    } else {
        const float stripe = std::max(crosswalkStripeWidth, 0.01f);
        const float step = stripe + std::max(crosswalkSpacing, 0.01f);
        stripes(stripe, step, [&](glm::vec3 a, glm::vec3 b) {
            const glm::vec3 m = (a + b) * 0.5f;
            const glm::vec3 u = direction(a, b);
            // Uses the full stripe width rather than b - a, so a stripe over a bend keeps its size
            // although its chord is shorter.
            const glm::vec3 along = u * (stripe * 0.5f);
            const glm::vec3 across = Polyline::SideOf(u) * (crosswalkLineWidth * 0.5f);
            AddQuad(m - along - across, m - along + across, m + along - across, m + along + across, verts,
                    tris, uvs);
        });
    }

    // A new mesh instead of a refill, so anything still holding the old one keeps the old shape.
    mesh = std::make_shared<engine::Mesh>();
    mesh->name = "StreetLineMesh";
    mesh->vertices = std::move(verts);
    mesh->uv = std::move(uvs);
    mesh->SetTriangles(std::move(tris), 0);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    if (engine::MeshFilter* f = meshFilter.get()) f->sharedMesh = mesh;
}

void StreetLineBuilder::RemapReferences(const engine::CloneMap& map) {
    map(meshFilter, meshRenderer);
}

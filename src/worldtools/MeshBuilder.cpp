/*
 * Collects vertices and triangles for generated ground shapes and turns them into a mesh. The
 * shape methods add their own vertices through Add and join the returned indices through Triangle,
 * so shapes can be mixed in one builder before Build copies the lists. RoundedRectOutline stands
 * apart: it only computes a 2D outline, whose y is the length direction.
 */
#include "worldtools/MeshBuilder.h"

#include <cmath>

#include "platform/math/math.h"

std::uint32_t MeshBuilder::Add(glm::vec3 v, glm::vec2 uv) {
    vertices.push_back(v);
    uvs.push_back(uv);
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void MeshBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    triangles.insert(triangles.end(), {a, b, c});
}

void MeshBuilder::UpQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 ua, glm::vec2 ub,
                         glm::vec2 uc, glm::vec2 ud) {
    const auto ia = Add(a, ua), ib = Add(b, ub), ic = Add(c, uc), id = Add(d, ud);
    // Both triangles share the diagonal b-d and run against the order of the corners, which is the
    // winding that faces up.
    Triangle(ia, id, ib);
    Triangle(ib, id, ic);
}

void MeshBuilder::Skirt(glm::vec3 a, glm::vec3 b, float height) {
    const glm::vec3 down(0.0f, -height, 0.0f);
    // The wall gets four vertices of its own, since its texture coordinates differ from those of
    // the surface above.
    const auto at = Add(a, {0, 0}), bt = Add(b, {1, 0}), ab = Add(a + down, {0, 1}),
               bb = Add(b + down, {1, 1});
    Triangle(at, bb, ab);
    Triangle(at, bt, bb);
}

void MeshBuilder::CornerFan(glm::vec2 centre, float radius, float startDegrees, int segments,
                            const std::function<glm::vec2(glm::vec2)>& uv, std::optional<float> skirtHeight) {
    // At least one step, which also keeps the division by steps from being by zero.
    const int steps = segments < 1 ? 1 : segments;
    const auto hub = Add({centre.x, 0, centre.y}, uv(centre));
    std::uint32_t prev = 0;
    glm::vec3 prevPoint(0.0f);
    // The loop includes both ends of the arc, so steps + 1 points are added: with 2 steps from 180
    // degrees they lie at 180, 225 and 270.
    for (int k = 0; k <= steps; ++k) {
        const float a =
            (startDegrees + 90.0f * static_cast<float>(k) / static_cast<float>(steps)) * engine::kDeg2Rad;
        const glm::vec2 p = centre + radius * glm::vec2(std::cos(a), std::sin(a));
        const glm::vec3 point(p.x, 0, p.y);
        const auto cur = Add(point, uv(p));
        // The first point has no predecessor; triangles and skirt start with the second.
        if (k > 0) {
            Triangle(hub, cur, prev);
            if (skirtHeight) Skirt(prevPoint, point, *skirtHeight);
        }
        prev = cur;
        prevPoint = point;
    }
}

std::shared_ptr<engine::Mesh> MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = std::move(name);
    mesh->vertices = vertices;
    mesh->uv = uvs;
    mesh->SetTriangles(triangles, 0, false);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::vector<glm::vec2> RoundedRectOutline(float hw, float hl, const float radii[4], int segments) {
    // Each arc centre lies one radius in from both sides. With hw 2, hl 3 and radius 0.5 the first
    // is (-1.5, -2.5), and its arc runs from (-2, -2.5) to (-1.5, -3). With radius 0 the centre is
    // the corner itself.
    const glm::vec2 centres[4] = {{radii[0] - hw, radii[0] - hl},
                                  {hw - radii[1], radii[1] - hl},
                                  {hw - radii[2], hl - radii[2]},
                                  {radii[3] - hw, hl - radii[3]}};
    const float* starts = kCornerStartDegrees;
    std::vector<glm::vec2> out;
    auto push = [&out](glm::vec2 p) {
        if (!out.empty()) {
            const glm::vec2 d = p - out.back();
            // The limit is on the squared distance, so points closer than 0.001 are merged.
            if (glm::dot(d, d) < 1e-6f) return;
        }
        out.push_back(p);
    };
    const int steps = segments < 1 ? 1 : segments;
    for (int c = 0; c < 4; ++c) {
        if (radii[c] > 0.0f) {
            for (int k = 0; k <= steps; ++k) {
                const float a = (starts[c] + 90.0f * static_cast<float>(k) / static_cast<float>(steps)) *
                                engine::kDeg2Rad;
                push(centres[c] + radii[c] * glm::vec2(std::cos(a), std::sin(a)));
            }
        } else {
            push(centres[c]);
        }
    }
    // push compares only with the point before, so the last point is checked against the first
    // here, where the outline closes.
    if (out.size() > 1) {
        const glm::vec2 d = out.back() - out.front();
        if (glm::dot(d, d) < 1e-6f) out.pop_back();
    }
    return out;
}

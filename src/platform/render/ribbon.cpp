/*
 * Turns a list of points into a camera-facing strip inside an existing mesh. The mesh is emptied
 * first; then each point adds a pair of vertices, offset across both the line's direction and the
 * direction to the eye, and two triangles join each pair to the one before.
 */
#include "platform/render/ribbon.h"

#include <cmath>

namespace engine {

std::vector<std::uint32_t>& ClearForRebuild(Mesh& mesh) {
    mesh.vertices.clear();
    mesh.normals.clear();
    mesh.uv.clear();
    mesh.colors.clear();
    // Resizing instead of clearing keeps the first sub-mesh's index buffer allocated.
    mesh.submeshes.resize(1);
    mesh.submeshes[0].clear();
    mesh.bounds = Bounds();
    mesh.MarkModified();
    return mesh.submeshes[0];
}

void BuildRibbon(const std::vector<RibbonPoint>& points, glm::vec3 eye, bool loop, Mesh& out) {
    std::vector<std::uint32_t>& tris = ClearForRebuild(out);
    const std::size_t n = points.size();
    if (n < 2) return;
    // A loop visits its first point again to close the strip: 4 points give 5 pairs.
    const std::size_t count = loop ? n + 1 : n;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = k % n;
        const RibbonPoint& p = points[i];
        glm::vec3 prev = (k == 0 && !loop) ? p.position : points[(i + n - 1) % n].position;
        glm::vec3 next = (k + 1 >= count && !loop) ? p.position : points[(i + 1) % n].position;
        glm::vec3 tangent = next - prev;
        if (glm::dot(tangent, tangent) < 1e-12f) tangent = glm::vec3(1.0f, 0.0f, 0.0f);
        glm::vec3 toEye = eye - p.position;
        glm::vec3 side = glm::cross(tangent, toEye);
        float len = glm::length(side);
        if (!(len > 1e-9f)) {
            // Looking straight along the line: any side across the tangent will do.
            side = glm::cross(tangent, glm::vec3(0.0f, 1.0f, 0.0f));
            len = glm::length(side);
            // A vertical tangent is parallel to the up axis too, so x is used, already of unit
            // length.
            if (!(len > 1e-9f)) side = glm::vec3(1.0f, 0.0f, 0.0f), len = 1.0f;
        }
        side *= 0.5f * p.width / len;
        // The closing pair takes 1, since the first point's own u would run the texture backwards
        // over the last segment.
        const float u = (loop && k == n) ? 1.0f : p.u;
        out.vertices.push_back(p.position - side);
        out.vertices.push_back(p.position + side);
        out.uv.push_back({u, 0.0f});
        out.uv.push_back({u, 1.0f});
        out.colors.push_back(p.color);
        out.colors.push_back(p.color);
        // The tiny y offset avoids normalising a zero vector when the eye sits exactly on the
        // point.
        out.normals.push_back(glm::normalize(toEye + glm::vec3(0.0f, 1e-6f, 0.0f)));
        out.normals.push_back(out.normals.back());
        if (k > 0) {
            const auto b = static_cast<std::uint32_t>(k * 2);
            // For k = 1, b is 2, giving triangles 0, 1, 2 and 1, 3, 2.
            tris.insert(tris.end(), {b - 2, b - 1, b, b - 1, b + 1, b});
        }
    }
    // Every index is below the vertex count by construction.
    out.MarkModified();
    out.RecalculateBounds();
}

}  // namespace engine

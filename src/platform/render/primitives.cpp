/*
 * Builds box and plane meshes by filling the vertex arrays side by side and then handing one index
 * list to sub-mesh 0. An index picks the same place in each array, so positions, normals and
 * texture coordinates (and the box's colours) must be added in equal numbers.
 */
#include "platform/render/primitives.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Mesh> CreateBoxMesh(glm::vec3 size, glm::vec4 color) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<std::uint32_t> tris;
    for (const glm::vec3& n : normals) {
        // cross(v, u) == n makes (c-u-v, c-u+v, c+u+v) wind with its front along n.
        const glm::vec3 v = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 u = glm::cross(n, v);
        // The sign of n picks the side and h the distance. For size (2, 4, 6) the +x face has c =
        // (1, 0, 0), dv = (0, 2, 0) and du = (0, 0, 3), so its corners have x = 1, y = -2 or 2 and
        // z = -3 or 3.
        const glm::vec3 c = n * h;
        const glm::vec3 du = u * h, dv = v * h;
        const auto b = static_cast<std::uint32_t>(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {c - du - dv, c - du + dv, c + du + dv, c + du - dv});
        m->normals.insert(m->normals.end(), 4, n);
        m->uv.insert(m->uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        m->colors.insert(m->colors.end(), 4, color);
        tris.insert(tris.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    m->SetTriangles(std::move(tris), 0);
    return m;
}

std::shared_ptr<Mesh> CreatePlaneMesh(glm::vec2 size, int cells, float tiling) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    // At least one cell, since n is a divisor below.
    const int n = std::max(cells, 1);
    for (int z = 0; z <= n; ++z) {
        for (int x = 0; x <= n; ++x) {
            const glm::vec2 t(static_cast<float>(x) / static_cast<float>(n),
                              static_cast<float>(z) / static_cast<float>(n));
            m->vertices.push_back({(t.x - 0.5f) * size.x, 0.0f, (t.y - 0.5f) * size.y});
            m->normals.push_back({0, 1, 0});
            m->uv.push_back(t * tiling);
        }
    }
    std::vector<std::uint32_t> tris;
    // A row has one more vertex than cells. With n = 2 the row is 3, so the cell at x = 0, z = 1
    // has a = 3 and uses vertices 3, 6, 7 and 4.
    const auto row = static_cast<std::uint32_t>(n + 1);
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const std::uint32_t a = static_cast<std::uint32_t>(z) * row + static_cast<std::uint32_t>(x);
            // Seen from above (looking down -y) these run clockwise.
            tris.insert(tris.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
        }
    }
    m->SetTriangles(std::move(tris), 0);
    return m;
}

}  // namespace engine

// Cutting a ground mesh into tiles: every triangle lands in exactly one tile, whole, with its
// attributes, in the tile of its centroid, and each tile's bounds hold what it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <vector>

#include "platform/mesh.h"
#include "worldtools/MeshTiles.h"

namespace {

using Corner = std::tuple<float, float, float, float, float, float>;  // position, colour r, uv u and v
using Tri = std::array<Corner, 3>;

float Area(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    return 0.5f * glm::length(glm::cross(b - a, c - a));
}

// Per sub-mesh: every triangle as its corners (position, a colour channel and the uv), sorted.
std::vector<std::vector<Tri>> Triangles(const engine::Mesh& m) {
    std::vector<std::vector<Tri>> out(static_cast<std::size_t>(m.SubMeshCount()));
    for (int s = 0; s < m.SubMeshCount(); ++s) {
        const auto& idx = m.GetTriangles(s);
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            Tri tri;
            for (std::size_t k = 0; k < 3; ++k) {
                const std::uint32_t v = idx[t + k];
                tri[k] = {m.vertices[v].x, m.vertices[v].y, m.vertices[v].z,
                          m.colors[v].r,   m.uv[v].x,       m.uv[v].y};
            }
            out[static_cast<std::size_t>(s)].push_back(tri);
        }
        std::sort(out[static_cast<std::size_t>(s)].begin(), out[static_cast<std::size_t>(s)].end());
    }
    return out;
}

// Two sub-meshes over a 50 x 30 m patch from (-20, -10): small triangles on a 2 m grid that share
// vertices across cell edges, corners exactly on cell edges, and long slivers that cross several cells.
engine::Mesh Patch() {
    engine::Mesh m;
    std::vector<std::uint32_t> a, b;
    auto vertex = [&](glm::vec3 p) {
        m.vertices.push_back(p);
        m.normals.push_back({0, 1, 0});
        m.colors.push_back({p.x * 0.01f, 0.5f, 0.5f, 1.0f});
        m.uv.push_back({p.x * 0.1f, p.z * 0.1f});
        return static_cast<std::uint32_t>(m.vertices.size() - 1);
    };
    const int nx = 26, nz = 16;
    std::vector<std::uint32_t> grid;
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) grid.push_back(vertex({-20.0f + 2.0f * x, 0.0f, -10.0f + 2.0f * z}));
    for (int z = 0; z + 1 < nz; ++z)
        for (int x = 0; x + 1 < nx; ++x) {
            const std::uint32_t v0 = grid[z * nx + x], v1 = grid[z * nx + x + 1],
                                v2 = grid[(z + 1) * nx + x + 1], v3 = grid[(z + 1) * nx + x];
            auto& dst = (x + z) % 3 == 0 ? b : a;
            dst.insert(dst.end(), {v0, v2, v1, v0, v3, v2});
        }
    // Slivers 40 m long and raised, east-west and north-south.
    for (int k = 0; k < 5; ++k) {
        const float z = -9.0f + 6.0f * k;
        const auto s0 = vertex({-19.0f, 0.2f, z}), s1 = vertex({21.0f, 0.2f, z}),
                   s2 = vertex({21.0f, 0.2f, z + 0.1f});
        a.insert(a.end(), {s0, s2, s1});
        const float x = -15.0f + 9.0f * k;
        const auto t0 = vertex({x, 0.3f, -9.0f}), t1 = vertex({x + 0.1f, 0.3f, -9.0f}),
                   t2 = vertex({x, 0.3f, 19.0f});
        b.insert(b.end(), {t0, t2, t1});
    }
    m.SetSubMeshCount(2);
    m.SetTriangles(a, 0);
    m.SetTriangles(b, 1);
    return m;
}

TEST(MeshTilesTest, EveryTriangleLandsWholeInTheTileOfItsCentroidExactlyOnce) {
    const engine::Mesh patch = Patch();
    const glm::vec2 origin(-7.0f, 3.0f), size(10.0f, 8.0f);  // cell edges fall on grid vertices too
    const std::vector<MeshTile> tiles = SplitMeshIntoTiles(patch, origin, size, "Ground");
    ASSERT_GT(tiles.size(), 12u);

    std::vector<std::vector<Tri>> joined(2);
    std::vector<float> area(2, 0.0f), areaBefore(2, 0.0f);
    std::size_t vertices = 0;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const MeshTile& t = tiles[i];
        const engine::Mesh& m = *t.mesh;
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.name, "Ground " + std::to_string(t.cell.x) + "," + std::to_string(t.cell.y));
        ASSERT_EQ(m.SubMeshCount(), 2);
        EXPECT_GT(m.TriangleCount(), 0u);  // no empty tiles
        std::string why;
        EXPECT_TRUE(m.Validate(&why)) << why;
        ASSERT_EQ(m.normals.size(), m.vertices.size());
        if (i > 0) {  // row by row, then column
            const glm::ivec2 p = tiles[i - 1].cell;
            EXPECT_TRUE(p.y < t.cell.y || (p.y == t.cell.y && p.x < t.cell.x));
        }
        std::vector<bool> used(m.vertices.size(), false);
        for (int s = 0; s < 2; ++s) {
            const auto& idx = m.GetTriangles(s);
            for (std::size_t k = 0; k < idx.size(); k += 3) {
                const glm::vec3 a = m.vertices[idx[k]], b = m.vertices[idx[k + 1]],
                                c = m.vertices[idx[k + 2]];
                const glm::vec3 centroid = (a + b + c) / 3.0f;
                EXPECT_EQ(static_cast<int>(std::floor((centroid.x - origin.x) / size.x)), t.cell.x);
                EXPECT_EQ(static_cast<int>(std::floor((centroid.z - origin.y) / size.y)), t.cell.y);
                for (glm::vec3 p : {a, b, c}) EXPECT_LT(m.bounds.SqrDistance(p), 1e-8f);
                area[static_cast<std::size_t>(s)] += Area(a, b, c);
                for (std::size_t q = 0; q < 3; ++q) used[idx[k + q]] = true;
            }
        }
        EXPECT_TRUE(std::all_of(used.begin(), used.end(), [](bool u) { return u; })) << "unused vertices";
        vertices += m.vertices.size();
        const auto tris = Triangles(m);
        for (int s = 0; s < 2; ++s) joined[s].insert(joined[s].end(), tris[s].begin(), tris[s].end());
    }
    const auto before = Triangles(patch);
    for (int s = 0; s < 2; ++s) {
        const auto& idx = patch.GetTriangles(s);
        for (std::size_t k = 0; k < idx.size(); k += 3)
            areaBefore[s] +=
                Area(patch.vertices[idx[k]], patch.vertices[idx[k + 1]], patch.vertices[idx[k + 2]]);
        std::sort(joined[s].begin(), joined[s].end());
        EXPECT_EQ(joined[s], before[s]) << "sub-mesh " << s;  // same triangles, same corners, none twice
        EXPECT_NEAR(area[s], areaBefore[s], 1e-3f * areaBefore[s]);
    }
    // Vertices on a cell edge are copied into each tile that uses them, and only there.
    EXPECT_GE(vertices, patch.vertices.size());
    EXPECT_LT(vertices, patch.vertices.size() * 2);
}

TEST(MeshTilesTest, AnyDivisionOfThePlaneAndAMeshWithoutOptionalAttributes) {
    engine::Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {100, 0, 0}, {101, 0, 0}, {100, 0, 1}};
    m.SetTriangles({0, 2, 1, 3, 5, 4}, 0);
    // Left and right of x = 50.
    const auto tiles = SplitMeshIntoTiles(
        m, [](glm::vec3 c) { return glm::ivec2(c.x < 50.0f ? 0 : 1, 0); }, "Out");
    ASSERT_EQ(tiles.size(), 2u);
    for (const MeshTile& t : tiles) {
        EXPECT_EQ(t.mesh->vertices.size(), 3u);
        EXPECT_TRUE(t.mesh->normals.empty());
        EXPECT_TRUE(t.mesh->colors.empty());
        EXPECT_TRUE(t.mesh->uv.empty());
    }
    EXPECT_EQ(tiles[1].mesh->vertices[0], glm::vec3(100, 0, 0));
    EXPECT_TRUE(SplitMeshIntoTiles(engine::Mesh{}, glm::vec2(0.0f), glm::vec2(10.0f), "None").empty());
}

}  // namespace

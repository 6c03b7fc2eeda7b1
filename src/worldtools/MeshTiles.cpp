/*
 * Cuts a mesh into separate meshes, one for each grid cell that holds at least one triangle. Both
 * public functions supply a rule from point to cell and leave the work to Split. Split assigns
 * each triangle to a tile, orders the tiles, groups the triangles by tile and sub-mesh, and then
 * builds each part with only the vertices it needs. The source mesh is not changed.
 */
#include "worldtools/MeshTiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace {

// Marks an unset entry, both for the last tile seen and in the vertex remap table.
constexpr std::uint32_t kUnmapped = std::numeric_limits<std::uint32_t>::max();

// Packs y into the high half and x into the low half. The unsigned step keeps a negative x out of
// the high half: (-1, 2) gives 0x2FFFFFFFF.
std::int64_t Key(glm::ivec2 c) {
    return (static_cast<std::int64_t>(c.y) << 32) ^
           static_cast<std::int64_t>(static_cast<std::uint32_t>(c.x));
}

}  // namespace

namespace {

// A template, so that the grid rule can be called directly rather than through std::function.
template <class CellOf>
std::vector<MeshTile> Split(const engine::Mesh& mesh, const CellOf& cellOf, const std::string& name) {
    const std::size_t nv = mesh.vertices.size();
    // An attribute is carried over only if it has one value per vertex; otherwise the parts go
    // without it.
    const bool hasN = mesh.normals.size() == nv, hasUv = mesh.uv.size() == nv,
               hasC = mesh.colors.size() == nv;
    const auto subCount = static_cast<std::size_t>(mesh.SubMeshCount());

    // First pass: the tile of every triangle (in sub-mesh order) and how many each tile gets.
    std::unordered_map<std::int64_t, std::uint32_t> tileOf;
    // Tiles are numbered in the order they are first met; this list turns a number back into its
    // cell.
    std::vector<glm::ivec2> cells;
    std::vector<std::uint32_t> triTile;
    std::vector<std::uint32_t> counts;  // tile * subCount + sub-mesh
    triTile.reserve(mesh.TriangleCount());
    std::uint32_t last = kUnmapped;
    for (std::size_t s = 0; s < subCount; ++s) {
        const std::vector<std::uint32_t>& idx = mesh.GetTriangles(static_cast<int>(s));
        // The bound skips an incomplete triple at the end, matching the size / 3 used in the
        // second pass.
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::vec3 c =
                (mesh.vertices[idx[t]] + mesh.vertices[idx[t + 1]] + mesh.vertices[idx[t + 2]]) / 3.0f;
            // The centroid decides, so a triangle goes whole into one tile and may reach over the
            // tile's edge.
            const glm::ivec2 cell = cellOf(c);
            // Neighbouring triangles mostly share a tile: look the tile up only when it changes.
            if (last == kUnmapped || cell != cells[last]) {
                auto [it, added] = tileOf.try_emplace(Key(cell), static_cast<std::uint32_t>(cells.size()));
                if (added) {
                    cells.push_back(cell);
                    // A new tile brings a zero count for each sub-mesh.
                    counts.resize(counts.size() + subCount, 0u);
                }
                last = it->second;
            }
            triTile.push_back(last);
            ++counts[last * subCount + s];
        }
    }

    // Row by row, so the order does not hang on the order of the triangles.
    std::vector<std::uint32_t> order(cells.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return cells[a].y != cells[b].y ? cells[a].y < cells[b].y : cells[a].x < cells[b].x;
    });

    // Each tile's triangles gathered in one array (a counting sort), then one tile at a time with one
    // shared remap table, reset after each tile: linear in the mesh.
    std::vector<std::uint32_t> start(counts.size() + 1, 0u);
    // Running sums give each tile and sub-mesh pair its range in sorted. Counts 3, 1, 0, 2 become
    // starts 0, 3, 4, 4, 6; the extra last entry closes the final range.
    for (std::size_t k = 0; k < counts.size(); ++k) start[k + 1] = start[k] + counts[k];
    std::vector<std::uint32_t> sorted(triTile.size());
    {
        // The next free place in each range. It is a copy because start is still needed to read
        // the ranges back.
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        // Runs on across the sub-meshes in the same order as the first pass, so it stays in step
        // with triTile. sorted stores the position of a triangle's first index within its own
        // sub-mesh: 6 for the third triangle.
        std::size_t n = 0;
        for (std::size_t s = 0; s < subCount; ++s) {
            const std::size_t tris = mesh.GetTriangles(static_cast<int>(s)).size() / 3;
            for (std::size_t t = 0; t < tris; ++t, ++n)
                sorted[fill[triTile[n] * subCount + s]++] = static_cast<std::uint32_t>(t * 3);
        }
    }
    std::vector<std::uint32_t> remap(nv, kUnmapped);
    std::vector<std::uint32_t> used;
    std::vector<MeshTile> out;
    out.reserve(cells.size());
    for (std::uint32_t tile : order) {
        auto part = std::make_shared<engine::Mesh>();
        part->name = name + " " + std::to_string(cells[tile].x) + "," + std::to_string(cells[tile].y);
        used.clear();
        part->SetSubMeshCount(static_cast<int>(subCount));
        std::vector<std::vector<std::uint32_t>> subs(subCount);
        // The remap table is shared by all sub-meshes of a tile, so a vertex they have in common
        // is stored once. Vertices used by several tiles are repeated in each.
        for (std::size_t s = 0; s < subCount; ++s) {
            const std::vector<std::uint32_t>& idx = mesh.GetTriangles(static_cast<int>(s));
            const std::size_t k = tile * subCount + s;
            auto& dst = subs[s];
            dst.resize(static_cast<std::size_t>(counts[k]) * 3);
            std::uint32_t* o = dst.data();
            for (std::uint32_t i = start[k]; i < start[k + 1]; ++i)
                for (std::uint32_t q = 0; q < 3; ++q) {
                    const std::uint32_t v = idx[sorted[i] + q];
                    // On its first use in this tile a vertex gets the next free number, and used
                    // remembers which source vertex it was.
                    if (remap[v] == kUnmapped) {
                        remap[v] = static_cast<std::uint32_t>(used.size());
                        used.push_back(v);
                    }
                    *o++ = remap[v];
                }
        }
        const std::size_t n = used.size();
        part->vertices.resize(n);
        for (std::size_t i = 0; i < n; ++i) part->vertices[i] = mesh.vertices[used[i]];
        if (hasN) {
            part->normals.resize(n);
            // Normals are copied, not recomputed: a tile sees only its own faces, so new normals
            // could differ along the cut and show a seam.
            for (std::size_t i = 0; i < n; ++i) part->normals[i] = mesh.normals[used[i]];
        }
        if (hasUv) {
            part->uv.resize(n);
            for (std::size_t i = 0; i < n; ++i) part->uv[i] = mesh.uv[used[i]];
        }
        if (hasC) {
            part->colors.resize(n);
            for (std::size_t i = 0; i < n; ++i) part->colors[i] = mesh.colors[used[i]];
        }
        // Clears only the entries this tile touched; clearing the whole table would cost the full
        // vertex count for each tile.
        for (std::uint32_t v : used) remap[v] = kUnmapped;
        // Sub-meshes without triangles are kept as empty ones, so sub-mesh numbers still match the
        // source's material order.
        for (std::size_t s = 0; s < subCount; ++s)
            part->SetTriangles(std::move(subs[s]), static_cast<int>(s), false);
        part->RecalculateBounds();
        out.push_back({cells[tile], std::move(part)});
    }
    return out;
}

}  // namespace

std::vector<MeshTile> SplitMeshIntoTiles(const engine::Mesh& mesh, glm::vec2 origin, glm::vec2 tileSize,
                                         const std::string& name) {
    // A lower limit on the tile size keeps the division below from being by zero or a negative
    // size.
    const glm::vec2 step = glm::max(tileSize, glm::vec2(1e-3f));
    return Split(
        mesh,
        [&](glm::vec3 c) {
            // Rounds down rather than toward zero: with tiles of 10 and origin 0, x = -3 falls in
            // cell -1, where a plain cast would give 0. The grid lies on the ground, so origin.y
            // and step.y apply to z.
            return glm::ivec2(static_cast<int>(std::floor((c.x - origin.x) / step.x)),
                              static_cast<int>(std::floor((c.z - origin.y) / step.y)));
        },
        name);
}

// For callers with their own layout of cells; cellOf must give the same cell for the same point
// and is called once per triangle.
std::vector<MeshTile> SplitMeshIntoTiles(const engine::Mesh& mesh,
                                         const std::function<glm::ivec2(glm::vec3)>& cellOf,
                                         const std::string& name) {
    return Split(mesh, cellOf, name);
}

#include "worldtools/MeshTiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace {

constexpr std::uint32_t kUnmapped = std::numeric_limits<std::uint32_t>::max();

std::int64_t Key(glm::ivec2 c) {
    return (static_cast<std::int64_t>(c.y) << 32) ^
           static_cast<std::int64_t>(static_cast<std::uint32_t>(c.x));
}

}  // namespace

std::vector<MeshTile> SplitMeshIntoTiles(const engine::Mesh& mesh, glm::vec2 origin, glm::vec2 tileSize,
                                         const std::string& name) {
    const glm::vec2 step = glm::max(tileSize, glm::vec2(1e-3f));
    return SplitMeshIntoTiles(
        mesh,
        [&](glm::vec3 c) {
            return glm::ivec2(static_cast<int>(std::floor((c.x - origin.x) / step.x)),
                              static_cast<int>(std::floor((c.z - origin.y) / step.y)));
        },
        name);
}

std::vector<MeshTile> SplitMeshIntoTiles(const engine::Mesh& mesh,
                                         const std::function<glm::ivec2(glm::vec3)>& cellOf,
                                         const std::string& name) {
    const std::size_t nv = mesh.vertices.size();
    const bool hasN = mesh.normals.size() == nv, hasUv = mesh.uv.size() == nv,
               hasC = mesh.colors.size() == nv;
    const int subCount = mesh.SubMeshCount();

    // Which tile every triangle goes to, in sub-mesh order.
    std::unordered_map<std::int64_t, std::size_t> tileOf;
    std::vector<glm::ivec2> cells;
    // Per tile, per sub-mesh: the first index of each of its triangles.
    std::vector<std::vector<std::vector<std::uint32_t>>> buckets;
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::size_t last = kNone;
    for (int s = 0; s < subCount; ++s) {
        const std::vector<std::uint32_t>& idx = mesh.GetTriangles(s);
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::vec3 c =
                (mesh.vertices[idx[t]] + mesh.vertices[idx[t + 1]] + mesh.vertices[idx[t + 2]]) / 3.0f;
            const glm::ivec2 cell = cellOf(c);
            // Neighbouring triangles mostly share a tile: look the tile up only when it changes.
            if (last == kNone || cell != cells[last]) {
                auto [it, added] = tileOf.try_emplace(Key(cell), cells.size());
                if (added) {
                    cells.push_back(cell);
                    buckets.emplace_back(static_cast<std::size_t>(subCount));
                }
                last = it->second;
            }
            buckets[last][static_cast<std::size_t>(s)].push_back(static_cast<std::uint32_t>(t));
        }
    }

    // Row by row, so the order does not hang on the order of the triangles.
    std::vector<std::size_t> order(cells.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return cells[a].y != cells[b].y ? cells[a].y < cells[b].y : cells[a].x < cells[b].x;
    });

    // One tile at a time with one shared remap table, reset after each tile: linear in the mesh.
    std::vector<std::uint32_t> remap(nv, kUnmapped);
    std::vector<std::uint32_t> used;
    std::vector<MeshTile> out;
    out.reserve(cells.size());
    for (std::size_t tile : order) {
        auto part = std::make_shared<engine::Mesh>();
        part->name = name + " " + std::to_string(cells[tile].x) + "," + std::to_string(cells[tile].y);
        used.clear();
        std::vector<std::vector<std::uint32_t>> subs(static_cast<std::size_t>(subCount));
        for (int s = 0; s < subCount; ++s) {
            const std::vector<std::uint32_t>& idx = mesh.GetTriangles(s);
            const std::vector<std::uint32_t>& mine = buckets[tile][static_cast<std::size_t>(s)];
            auto& dst = subs[static_cast<std::size_t>(s)];
            dst.reserve(mine.size() * 3);
            for (std::uint32_t t : mine) {
                for (std::uint32_t k = 0; k < 3; ++k) {
                    const std::uint32_t v = idx[t + k];
                    if (remap[v] == kUnmapped) {
                        remap[v] = static_cast<std::uint32_t>(used.size());
                        used.push_back(v);
                    }
                    dst.push_back(remap[v]);
                }
            }
        }
        part->vertices.reserve(used.size());
        for (std::uint32_t v : used) part->vertices.push_back(mesh.vertices[v]);
        if (hasN) {
            part->normals.reserve(used.size());
            for (std::uint32_t v : used) part->normals.push_back(mesh.normals[v]);
        }
        if (hasUv) {
            part->uv.reserve(used.size());
            for (std::uint32_t v : used) part->uv.push_back(mesh.uv[v]);
        }
        if (hasC) {
            part->colors.reserve(used.size());
            for (std::uint32_t v : used) part->colors.push_back(mesh.colors[v]);
        }
        for (std::uint32_t v : used) remap[v] = kUnmapped;
        part->SetSubMeshCount(subCount);
        for (int s = 0; s < subCount; ++s)
            part->SetTriangles(std::move(subs[static_cast<std::size_t>(s)]), s, false);
        part->RecalculateBounds();
        out.push_back({cells[tile], std::move(part)});
    }
    return out;
}

#pragma once
// Cuts a large ground mesh into square tiles on the xz plane, so a camera draws only the tiles it
// sees instead of the whole city at once. Nothing is clipped: each triangle goes whole to the tile
// its centroid lies in, so the tiles together hold exactly the triangles of the original and no seam
// can open between them. A tile's bounds cover its triangles, which may poke a little past its cell.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/mesh.h"

struct MeshTile {
    glm::ivec2 cell{0};  // tile column (x) and row (z) from the grid's origin; may be negative
    std::shared_ptr<engine::Mesh> mesh;
};

// Tiles of tileSize metres with cell (0, 0) spanning origin .. origin + tileSize. Each tile's mesh
// has the original's sub-mesh count (sub-meshes with none of its triangles stay empty) and only the
// vertices its triangles use, with every attribute the original carries. Tiles without triangles
// are left out; the rest come row by row (z, then x). Named "<name> x,z".
std::vector<MeshTile> SplitMeshIntoTiles(const engine::Mesh& mesh, glm::vec2 origin, glm::vec2 tileSize,
                                         const std::string& name);
// The same with any division of the plane: cellOf names the tile of a triangle's centroid.
std::vector<MeshTile> SplitMeshIntoTiles(const engine::Mesh& mesh,
                                         const std::function<glm::ivec2(glm::vec3)>& cellOf,
                                         const std::string& name);

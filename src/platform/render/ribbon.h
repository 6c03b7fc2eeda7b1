#pragma once
// Camera-facing strips through a list of points, shared by the line and trail renderers.
#include <vector>

#include <glm/glm.hpp>

#include "platform/mesh.h"

namespace engine {

struct RibbonPoint {
    glm::vec3 position;
    float width;
    glm::vec4 color;
    float u;  // texture coordinate along the strip
};

// Empties a mesh that is rebuilt every frame, keeping the capacity of all its buffers, and leaves it
// one empty sub-mesh, which it returns. The caller fills it with valid indices and marks the mesh
// modified when done.
std::vector<std::uint32_t>& ClearForRebuild(Mesh& mesh);

// Replaces `out` with a strip two vertices wide, each pair turned to face `eye`. Fewer than two
// points (or only coincident ones) give an empty mesh.
void BuildRibbon(const std::vector<RibbonPoint>& points, glm::vec3 eye, bool loop, Mesh& out);

}  // namespace engine

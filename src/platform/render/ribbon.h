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

// Replaces `out` with a strip two vertices wide, each pair turned to face `eye`. Fewer than two
// points (or only coincident ones) give an empty mesh.
void BuildRibbon(const std::vector<RibbonPoint>& points, glm::vec3 eye, bool loop, Mesh& out);

}  // namespace engine

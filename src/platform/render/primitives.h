#pragma once
// Simple meshes for content and tests, wound with their fronts outwards.
#include <memory>

#include "platform/mesh.h"

namespace engine {

// A box centred on the origin: four vertices per face, so each face has its own normal.
std::shared_ptr<Mesh> CreateBoxMesh(glm::vec3 size = glm::vec3(1.0f), glm::vec4 color = glm::vec4(1.0f));
// A flat plane in x-z facing up, `cells` squares a side, texture coordinates 0..tiling.
std::shared_ptr<Mesh> CreatePlaneMesh(glm::vec2 size, int cells = 1, float tiling = 1.0f);

}  // namespace engine

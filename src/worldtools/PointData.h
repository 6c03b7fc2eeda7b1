#pragma once
// A plain list of points kept on an object (outlines and paths drawn by the level builder).
// No content uses it yet.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"

class PointData : public engine::ClonableComponent<PointData> {
  public:
    std::vector<glm::vec3> points;
};

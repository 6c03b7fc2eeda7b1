#pragma once
// A plain point path (no spline) with a travel direction, for the simple followers.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"

class PathWay : public engine::ClonableComponent<PathWay> {
  public:
    enum class Direction { Clockwise = 0, CounterClockwise = 1 };

    std::vector<glm::vec3> points;  // local space
    Direction direction = Direction::Clockwise;
    bool loop = false;

    // World position of the point one step past the nearest point, in the path's direction
    // (wrapped on a loop, clamped on an open path); position itself for an empty path.
    glm::vec3 GetNearestPointBasedOnDirection(glm::vec3 position) const;
};

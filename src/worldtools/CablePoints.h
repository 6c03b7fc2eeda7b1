#pragma once
// Where the wires hang on a pole: the attachment points, in wire order, as paths of child objects
// below the pole ("Arm/Left"). Paths rather than object references, so every copy of a pole template
// finds its own attachment points.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"

class CablePoints : public engine::ClonableComponent<CablePoints> {
  public:
    std::vector<std::string> points;

    int Count() const { return static_cast<int>(points.size()); }
    // World position of attachment point i; nothing when there is no such point or child.
    std::optional<glm::vec3> Position(int i) const;
};

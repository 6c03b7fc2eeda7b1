#pragma once
// Markers on building models for snapping them together while the city is laid out. Only editing uses them.
#include <string>
#include <vector>

#include "platform/object/component.h"

// A building's snap points, as paths of child objects (so copies find their own).
class Buildable : public engine::ClonableComponent<Buildable> {
  public:
    std::vector<std::string> snapPoints;
};

// Marks a child object as a snap point.
class BuildableSnapPoint : public engine::ClonableComponent<BuildableSnapPoint> {};

#pragma once
// A raised crossing or island: a flat slab (grid, or with rounded corners) with skirts hanging down
// its sides. x runs across the crossing (width), z along it (length); the object is the centre.
#include <glm/glm.hpp>

#include "worldtools/CrosswalkShape.h"

namespace CrossWalkObject {

class CrosswalkGenerator : public CrosswalkShape<CrosswalkGenerator> {
  public:
    int widthSegments = 2;
    int lengthSegments = 10;

    void OnValidate() { GenerateCrosswalk(); }
    void Reset() { GenerateCrosswalk(); }
    void GenerateCrosswalk();
    // Adds a kerb ("Border") as a child unless one exists among the children, and builds it.
    void AddBorder();
    static glm::vec2 UVfromXY(float x, float z, float w, float l) { return {x + w / 2.0f, z + l / 2.0f}; }

    // The corner radius in use (clamped to half the shorter side), and each corner's radius in the
    // order bottom-left, bottom-right, top-right, top-left (0 where the corner is sharp).
    float ClampedRadius() const;
    void CornerRadii(float out[4]) const;
};

}  // namespace CrossWalkObject

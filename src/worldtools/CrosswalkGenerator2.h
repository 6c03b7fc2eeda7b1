#pragma once
// A rectangular frame (a crossing's painted or raised rim) with skirts on its outer and inner edges.
// With rounded corners only the corner fans and their skirts are made.
// No content uses it yet; the city builds its crossings with CrosswalkGenerator.
#include "worldtools/CrosswalkShape.h"

namespace CrossWalkObject {

class CrosswalkGenerator2 : public CrosswalkShape<CrosswalkGenerator2> {
  public:
    float borderThickness = 0.5f;

    void OnValidate() { GenerateCrosswalk(); }
    void GenerateCrosswalk();
};

}  // namespace CrossWalkObject

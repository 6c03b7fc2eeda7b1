#pragma once
// Overhead wires between the poles that the placers below this object made: sagging spans from each
// pole's attachment points to the next pole's, collected as one polyline for whatever draws lines.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"

// What the cable's line renderer is given. The renderer draws `positions` as one polyline.
struct CableLine {
    std::string material;
    bool useWorldSpace = true;
    bool castShadows = false;
    bool receiveShadows = false;
    float widthMultiplier = 1.0f;
    std::vector<glm::vec3> positions;
};

class CableMaker : public engine::ClonableComponent<CableMaker> {
  public:
    std::string cableMaterial;
    int vertexCount = 8;  // points per span; also bounds the wire indices used
    bool simulateHanging = false;
    float hangHeight = 0.2f;
    float lineWidth = 0.02f;
    CableLine lineRenderer;
    std::vector<glm::vec3> allCablePoints;

    void OnValidate() { GenerateCables(); }
    void Reset() {
        ClearAllLines();
        GenerateCables();
    }
    void GenerateCables();
    void AddCablePoints(glm::vec3 start, glm::vec3 end);
    void ClearOldLines();  // the line's points and the point list
    void ClearAllLines();  // that, and the line's settings
};

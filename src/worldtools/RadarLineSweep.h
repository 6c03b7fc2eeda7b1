#pragma once
// A sensing ray that sweeps round the vertical axis and remembers what it touched for a few seconds.
// The sweep line and the hits can be drawn for debugging (off by default). No content uses it yet.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"

class DebugLines;

struct RadarHit {
    glm::vec3 point{0.0f};
    float timestamp = 0;  // game time of the hit
};

class RadarLineSweep : public engine::Component {
  public:
    float rotationSpeed = 90;  // degrees per second
    float sweepDistance = 20;
    std::uint32_t detectionLayers = 0;
    float hitPointLifetime = 3;
    float currentAngle = 0;
    std::vector<RadarHit> hitPoints;
    bool debugDraw = false;

    RadarLineSweep();
    ~RadarLineSweep() override;

    void Update() override;
    // World direction of the ray at the current angle.
    glm::vec3 SweepDirection() const;

  private:
    void Draw();
    std::unique_ptr<DebugLines> lines_;
};

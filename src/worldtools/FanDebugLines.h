#pragma once
// A debugging fan of cyan lines in random directions and lengths within an angle range ahead of the
// object. Generate keeps the lines for inspection; with debugDraw on it regenerates and draws every frame.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"

class DebugLines;

class FanDebugLines : public engine::Component {
  public:
    struct FanLine {
        glm::vec3 start{0.0f};
        glm::vec3 end{0.0f};
    };

    int numberOfLines = 50;
    float minAngle = -45;
    float maxAngle = 45;
    float minDistance = 2;
    float maxDistance = 10;
    bool debugDraw = false;

    FanDebugLines();
    ~FanDebugLines() override;

    void Update() override;
    const std::vector<FanLine>& Generate();
    const std::vector<FanLine>& lines() const { return lines_; }

  private:
    std::vector<FanLine> lines_;
    std::unique_ptr<DebugLines> draw_;
};

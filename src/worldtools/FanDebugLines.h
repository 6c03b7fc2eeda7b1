#pragma once
// A debugging fan of cyan lines in random directions and lengths within an angle range ahead of the
// object. Generate keeps the lines for inspection; with debugDraw on it regenerates and draws every frame.
// Only editing uses it.
#include <vector>

#include <glm/glm.hpp>

#include "worldtools/DebugLines.h"

class FanDebugLines : public DebugFan {
  public:
    struct FanLine {
        glm::vec3 start{0.0f};
        glm::vec3 end{0.0f};
    };

    float minDistance = 2;
    float maxDistance = 10;

    void Update() override;
    const std::vector<FanLine>& Generate();
    const std::vector<FanLine>& lines() const { return lines_; }

  private:
    std::vector<FanLine> lines_;
};

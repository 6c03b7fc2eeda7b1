#pragma once
// A debugging fan of rays in random directions within an angle range ahead of the object. Each cast
// keeps its rays for inspection; with debugDraw on it casts and draws every frame (green to a hit, red
// where nothing was hit). Only editing uses it.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "worldtools/DebugLines.h"

class EdgeLineCaster : public DebugFan {
  public:
    struct FanRay {
        glm::vec3 origin{0.0f};
        glm::vec3 end{0.0f};  // the hit point, or the full-length end
        bool hit = false;
    };

    float maxDistance = 20;
    std::uint32_t detectionLayers = 0;

    void Update() override;
    // Casts the fan now.
    const std::vector<FanRay>& Cast();
    const std::vector<FanRay>& rays() const { return rays_; }

  private:
    std::vector<FanRay> rays_;
};

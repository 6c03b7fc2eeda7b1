#pragma once
// The uniform Catmull-Rom segment every lane path and follower evaluates.
#include <glm/glm.hpp>

class CatmullRomUtility {
  public:
    CatmullRomUtility() = delete;
    // The point between p1 and p2 at local fraction t (t outside [0, 1] extrapolates).
    static glm::vec3 GetCatmullRomPosition(float t, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3) {
        const float t2 = t * t, t3 = t2 * t;
        return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                       (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
    }
};

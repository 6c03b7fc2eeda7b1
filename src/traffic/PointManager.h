#pragma once
// A list of world points that a Follower walks along.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"

class PointManager : public engine::ClonableComponent<PointManager> {
  public:
    enum class ClockwiseDirection { Clockwise = 0, CounterClockwise = 1 };

    std::vector<glm::vec3> points;  // world space
    float pointRadius = 0.2f;       // editor drawing
    bool isLoop = true;
    ClockwiseDirection direction = ClockwiseDirection::Clockwise;
    float arrowSize = 0.5f;  // editor drawing

    void AddPoint(glm::vec3 newPoint) { points.push_back(newPoint); }
    // The stored point nearest to worldPosition (the first on ties); zero for an empty list.
    glm::vec3 GetNearestPoint(glm::vec3 worldPosition) const;

    // The first point list alive in the loaded scenes, or null.
    static PointManager* FindInScene();

    PointManager() = default;
    PointManager(const PointManager& other);
    PointManager& operator=(const PointManager&) = delete;
    ~PointManager() override;
    void Awake() override;

  private:
    bool registered_ = false;
    static inline std::vector<PointManager*> all_;
};

#pragma once
// A strip left behind by a moving object: a point is added whenever the object has moved
// minVertexDistance, and each point fades from the start to the end width and colour over `time`.
#include <vector>

#include "platform/render/renderer.h"
#include "platform/render/ribbon.h"

namespace engine {

class TrailRenderer : public ClonableComponent<TrailRenderer, Renderer> {
  public:
    float time = 5.0f;  // seconds a point lives
    float minVertexDistance = 0.1f;
    bool emitting = true;
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    float widthMultiplier = 1.0f;
    Color startColor{1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    glm::vec3 GetPosition(int index) const;  // oldest first; out of range: zero

    // Adds and ages points; the engine calls it once a frame after LateUpdate work with the frame time.
    void Advance(float dt);
    void LateUpdate() override;

    Bounds bounds() const override;
    void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;

  private:
    struct Point {
        glm::vec3 position;
        float age;
    };
    std::vector<Point> points_;        // oldest first
    std::vector<RibbonPoint> ribbon_;  // kept between frames, like the strip
    ScratchMesh strip_;
};

}  // namespace engine

#pragma once
// A polyline drawn as a camera-facing strip; width and colour blend from start to end.
#include <vector>

#include "platform/render/renderer.h"
#include "platform/render/ribbon.h"

namespace engine {

class LineRenderer : public ClonableComponent<LineRenderer, Renderer> {
  public:
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    float widthMultiplier = 1.0f;
    Color startColor{1.0f};
    Color endColor{1.0f};
    int numCapVertices = 0;  // kept for content; ends are square

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Growing adds points at the origin, shrinking drops the last ones.
    void SetPositionCount(int n) { positions_.resize(static_cast<std::size_t>(n < 0 ? 0 : n)); }
    void SetPosition(int index, glm::vec3 p);  // out of range: ignored
    glm::vec3 GetPosition(int index) const;    // out of range: zero
    void SetPositions(std::vector<glm::vec3> ps) { positions_ = std::move(ps); }
    const std::vector<glm::vec3>& positions() const { return positions_; }

    Bounds bounds() const override;
    void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;

  private:
    glm::vec3 ToWorld(glm::vec3 p) const;
    std::vector<glm::vec3> positions_;
    std::vector<RibbonPoint> ribbon_;  // kept between frames, like the strip
    ScratchMesh strip_;
};

}  // namespace engine

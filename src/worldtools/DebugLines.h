#pragma once
// Run-time debug drawing for the scene tools: a pool of line renderers under one owner, refilled each
// frame between Begin and End. Lines left over from a busier frame are hidden, not destroyed.
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/material_properties.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

class DebugLines {
  public:
    explicit DebugLines(engine::Transform* owner) : owner_(owner) {}

    void Begin() { used_ = 0; }
    void Line(glm::vec3 a, glm::vec3 b, engine::Color color, float width = 0.03f);
    // A horizontal circle, standing in for a marker sphere.
    void Ring(glm::vec3 center, float radius, engine::Color color);
    void End();
    // Hides everything drawn so far.
    void Clear() {
        Begin();
        End();
    }
    int shown() const { return used_; }

  private:
    engine::LineRenderer* Next();

    engine::Transform* owner_;
    std::vector<engine::LineRenderer*> pool_;
    int used_ = 0;
};

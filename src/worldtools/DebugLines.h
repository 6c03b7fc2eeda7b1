#pragma once
// Run-time debug drawing for the scene tools: a pool of line renderers under one owner, refilled each
// frame between Begin and End. Lines left over from a busier frame are hidden, not destroyed.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"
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

// The lines to draw this frame into, made on first use and begun; null while drawing is off, when
// whatever was drawn is hidden.
DebugLines* BeginDebugDraw(std::unique_ptr<DebugLines>& lines, bool drawing, engine::Transform* owner);

// What the editor fans share: a number of lines in random directions within an angle range ahead of
// the object, drawn every frame while debugDraw is on.
class DebugFan : public engine::Component {
  public:
    int numberOfLines = 50;
    float minAngle = -45;
    float maxAngle = 45;
    bool debugDraw = false;

  protected:
    // The object's forward turned about the vertical by a random angle in [minAngle, maxAngle].
    glm::vec3 RandomDirection() const;
    DebugLines* BeginDraw() { return BeginDebugDraw(lines_, debugDraw, transform()); }

  private:
    std::unique_ptr<DebugLines> lines_;
};

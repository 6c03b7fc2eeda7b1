#pragma once
// Base of everything a canvas draws. A graphic lives on an object with a RectTransform and draws
// into that rect; when raycastTarget is on it also catches touches there.
#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_mesh_builder.h"

namespace engine {

class Graphic : public Component {
  public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    // A button's colour transition multiplies in here, leaving `color` to game code.
    glm::vec4 tint() const { return tint_; }
    void SetTint(glm::vec4 t) { tint_ = t; }

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

    // UI elements are placed by a rect: one is added when the object has none.
    void Awake() override;

    // Called before any graphic of the frame emits, with its rect and the canvas scale (screen
    // pixels per unit), so that texts can lay out and rasterise their glyphs first.
    virtual void Prepare(const UiRect& /*rect*/, float /*pixelsPerUnit*/) {}
    // Appends triangles for `rect` (the element's own space, canvas units).
    virtual void Populate(UiMeshBuilder& mesh, const UiRect& rect) = 0;
    // Whether a point of the element's own space, already inside its rect, catches the touch.
    virtual bool HitTest(glm::vec2 /*local*/, const UiRect& /*rect*/) const { return true; }

  protected:
    glm::vec4 drawColor() const { return color * tint_; }

  private:
    glm::vec4 tint_{1.0f};
};

}  // namespace engine

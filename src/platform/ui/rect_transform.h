#pragma once
// Where a UI element sits: a rectangle placed inside its parent's rectangle by anchors, a pivot, an
// anchored position and a size delta, all in canvas units (screen pixels divided by the canvas
// scale). The object's Transform adds its local rotation (about z) and local scale around the pivot,
// so tweens of scale and tilt work as they would on any object; its local position is not used.
//
// Rects are worked out from the hierarchy whenever asked, so they are always current: there is no
// layout pass to forget.
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/object.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;

// A rectangle by its lower-left corner and size.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

class RectTransform final : public ClonableComponent<RectTransform> {
  public:
    void RemapReferences(const CloneMap& map) override;
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // Fills the parent (anchors 0..1, no offsets).
    void Stretch();
    // Anchors at one point of the parent, with this size, the pivot at that point too.
    void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

    // The rect in this element's own space (pivot at the origin), canvas units.
    UiRect rect() const;
    // From this element's own space to screen pixels.
    glm::mat3 LocalToScreen() const;
    // The four corners in screen pixels: lower-left, upper-left, upper-right, lower-right.
    std::array<glm::vec2, 4> GetWorldCorners() const;
    // Screen-aligned bounds of the corners, in pixels.
    UiRect ScreenRect() const;
    glm::vec2 ScreenCenter() const;
    bool ContainsScreenPoint(glm::vec2 screen) const;
    // Screen pixels to this element's own space; false when its transform cannot be inverted.
    bool ScreenToLocal(glm::vec2 screen, glm::vec2& local) const;

    // The canvas this element is drawn by (the root-most one above it), or none.
    Canvas* canvas() const;

    // Parent rect and the matrix of its space; used by the canvas walk to avoid climbing per element.
    static glm::mat3 ChildMatrix(const RectTransform& child, const glm::mat3& parentToScreen,
                                 const UiRect& parentRect);
    UiRect RectIn(const UiRect& parentRect) const;

    // The UI components beside this rect, looked up again only when the object's components change,
    // so the per-frame canvas walk does not search every object's component list.
    struct Parts {
        std::vector<Ref<Graphic>> graphics;
        std::vector<Ref<CanvasGroup>> groups;
        bool mask = false;
        bool circleMask = false;
    };
    const Parts& parts() const;

  private:
    mutable Parts parts_;
    mutable std::size_t partsCount_ = static_cast<std::size_t>(-1);
};

}  // namespace engine

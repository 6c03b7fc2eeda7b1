/*
 * Turns anchors, pivot, offsets and the Transform's turn and scale into a rect and a matrix to
 * screen pixels. Resolve climbs to the root of the tree, then composes one child matrix and one
 * rect per level on the way back; corners, bounds, centre and hit tests are read from its result.
 * None of that is stored, so a query costs a climb through the ancestors. The lists of UI
 * components beside the rect are cached instead, and parts() refills them once they look stale.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_mask.h"

namespace engine {
namespace {

glm::mat3 Translate(glm::vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

// Rotation and scale of the Transform, reduced to the screen plane.
glm::mat3 RotateScale(const Transform& t) {
    const glm::mat3 r = glm::mat3_cast(t.localRotation());
    const glm::vec3 s = t.localScale();
    glm::mat3 m(1.0f);
    // Scaling the columns applies the scale before the turn: with scale (2, 1) and a quarter turn
    // about z, the x axis maps to (0, 2). Dropping z leaves a turn about x or y visible only as
    // foreshortening.
    m[0] = glm::vec3(glm::vec2(r[0]) * s.x, 0.0f);
    m[1] = glm::vec3(glm::vec2(r[1]) * s.y, 0.0f);
    return m;
}

// Looks at the immediate parent only, so a plain object between two rects makes the lower one a
// root.
const RectTransform* ParentRect(const RectTransform& rt) {
    const Transform* p = rt.transform()->parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// The root of a UI tree: a canvas with no canvas above it, or a rect with no rect above it.
bool IsRoot(const RectTransform& rt, const Canvas** canvasOut) {
    const Canvas* c = rt.gameObject()->GetComponent<Canvas>();
    *canvasOut = c;
    if (c && c->isRootCanvas()) return true;
    return ParentRect(rt) == nullptr;
}

struct Frame {
    glm::mat3 toScreen;
    UiRect rect;
};

Frame Resolve(const RectTransform& rt) {
    const Canvas* canvas = nullptr;
    if (IsRoot(rt, &canvas)) {
        const float scale = canvas ? canvas->scaleFactor() : 1.0f;
        // A root fills the screen whatever its own anchors, size and Transform say. A 1920x1080
        // screen at scale 2 gives 960x540 units; with a centred pivot the rect starts at (-480,
        // -270), and the shift by (480, 270) brings that corner to pixel (0, 0).
        const glm::vec2 size = glm::vec2(Screen::size()) / scale;
        glm::mat3 m(1.0f);
        m[0][0] = m[1][1] = scale;
        const UiRect r{-rt.pivot * size, size};
        return {m * Translate(rt.pivot * size), r};
    }
    // IsRoot was false, so a parent rect exists and can be dereferenced.
    const Frame parent = Resolve(*ParentRect(rt));
    return {RectTransform::ChildMatrix(rt, parent.toScreen, parent.rect), rt.RectIn(parent.rect)};
}

}  // namespace

void RectTransform::Stretch() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    anchoredPosition = {0.0f, 0.0f};
    sizeDelta = {0.0f, 0.0f};
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    // With the pivot on the anchor, position is the gap between matching points: anchor (1, 1) and
    // position (-10, -10) set the upper-right corner 10 units inside the parent's.
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

UiRect RectTransform::RectIn(const UiRect& parentRect) const {
    // The size delta adds to the span between the anchors: anchors 0 to 1 in a parent 400 wide
    // with delta -20 give 380, and a pivot of 0.5 starts the rect at -190.
    const glm::vec2 size = (anchorMax - anchorMin) * parentRect.size + sizeDelta;
    return {-pivot * size, size};
}

glm::mat3 RectTransform::ChildMatrix(const RectTransform& child, const glm::mat3& parentToScreen,
                                     const UiRect& parentRect) {
    const glm::vec2 anchorRef =
        parentRect.min + parentRect.size * glm::mix(child.anchorMin, child.anchorMax, child.pivot);
    // Own space has its origin at the pivot, so turning and scaling before the move keeps the
    // pivot in place.
    return parentToScreen * Translate(anchorRef + child.anchoredPosition) * RotateScale(*child.transform());
}

UiRect RectTransform::rect() const {
    return Resolve(*this).rect;
}

glm::mat3 RectTransform::LocalToScreen() const {
    return Resolve(*this).toScreen;
}

std::array<glm::vec2, 4> RectTransform::GetWorldCorners() const {
    const Frame f = Resolve(*this);
    const glm::vec2 lo = f.rect.min, hi = f.rect.max();
    auto map = [&](glm::vec2 p) { return glm::vec2(f.toScreen * glm::vec3(p, 1.0f)); };
    return {map(lo), map({lo.x, hi.y}), map(hi), map({hi.x, lo.y})};
}

UiRect RectTransform::ScreenRect() const {
    const auto c = GetWorldCorners();
    glm::vec2 lo = c[0], hi = c[0];
    // A turned element can have any corner lowest or leftmost, so all four are compared.
    for (const auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}

glm::vec2 RectTransform::ScreenCenter() const {
    const Frame f = Resolve(*this);
    return glm::vec2(f.toScreen * glm::vec3(f.rect.center(), 1.0f));
}

bool RectTransform::ScreenToLocal(glm::vec2 screen, glm::vec2& local) const {
    const glm::mat3 m = LocalToScreen();
    const float det = glm::determinant(m);
    // A zero scale on this element or an ancestor flattens the matrix; local is then left
    // unwritten.
    if (std::abs(det) < 1e-12f) return false;
    local = glm::vec2(glm::inverse(m) * glm::vec3(screen, 1.0f));
    return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    glm::vec2 local;
    return ScreenToLocal(screen, local) && rect().Contains(local);
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    // The climb goes on after a match, so the highest canvas wins over nested ones.
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace engine

namespace engine {

const RectTransform::Parts& RectTransform::parts() const {
    const auto& comps = gameObject()->components();
    // The stored count starts at the largest size_t, so the first call fills the lists. After that
    // a changed component count or a reference gone null triggers a refill.
    bool stale = comps.size() != partsCount_;
    for (const auto& g : parts_.graphics) stale = stale || !g;
    for (const auto& g : parts_.groups) stale = stale || !g;
    if (!stale) return parts_;
    partsCount_ = comps.size();
    parts_.graphics.clear();
    parts_.groups.clear();
    parts_.mask = false;
    parts_.circleMask = false;
    for (const auto& c : comps) {
        if (c.get() == this) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get()))
            parts_.graphics.emplace_back(g);
        else if (auto* cg = dynamic_cast<CanvasGroup*>(c.get()))
            parts_.groups.emplace_back(cg);
        else if (dynamic_cast<RectMask2D*>(c.get()))
            parts_.mask = true;
        else if (dynamic_cast<CircleMask2D*>(c.get()))
            parts_.circleMask = true;
    }
    return parts_;
}

void RectTransform::RemapReferences(const CloneMap& map) {
    // The cached references point at components, so they go through the clone map; the mask flags
    // are plain values and need no mapping.
    map(parts_.graphics, parts_.groups);
}

}  // namespace engine

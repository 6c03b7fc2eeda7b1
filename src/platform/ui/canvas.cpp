/*
 * Flattens a UI tree into a list of drawable elements and feeds it to the renderer's mesh builder.
 * Walk descends from the root canvas, handing each child a copy of the matrix, rectangle, alpha,
 * input switches and clips in force above it. The same list serves drawing and hit tests, so both
 * agree on order and clipping. Enabled canvases sit in a shared registry, which RootCanvases
 * filters and sorts.
 */
#include "platform/ui/canvas.h"
#include "platform/ui/ui_animated_properties.h"

#include <algorithm>

#include "platform/object/game_object.h"
#include "platform/screen.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_font.h"

namespace engine {
namespace {

// Built on first use, so it exists whenever a canvas registers, whatever the order of static
// initialisation.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> list;
    return list;
}
std::uint64_t nextSerial = 1;

// A negative clip width means no clip yet, so the rectangle itself becomes the clip. Otherwise the
// overlap is taken: clip (0, 0, 100, 100) with a rectangle from (50, 50) to (150, 80) gives (50,
// 50, 50, 30). Boxes that do not meet are held at size zero, since a negative width would read as
// no clip.
glm::vec4 Intersect(glm::vec4 clip, const UiRect& r) {
    if (clip.z < 0.0f) return {r.min, r.size};
    const glm::vec2 lo = glm::max(glm::vec2(clip), r.min);
    const glm::vec2 hi = glm::min(glm::vec2(clip) + glm::vec2(clip.z, clip.w), r.max());
    return {lo, glm::max(hi - lo, glm::vec2(0.0f))};
}

struct WalkState {
    glm::mat3 toScreen;
    UiRect rect;
    float alpha;
    bool interactable;
    bool blocks;
    glm::vec4 clip;
    glm::vec3 clipCircle;
};

void Walk(const Transform* t, const WalkState& parent, bool isRoot, std::vector<UiElement>& out) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy() || go->destroyPending()) return;
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) return;
    WalkState s = parent;
    // The caller has already put the root's own matrix and rectangle into the state, so only
    // descendants are laid out here.
    if (!isRoot) {
        s.toScreen = RectTransform::ChildMatrix(*rt, parent.toScreen, parent.rect);
        s.rect = rt->RectIn(parent.rect);
    }
    const RectTransform::Parts& parts = rt->parts();
    for (const auto& ref : parts.groups) {
        const CanvasGroup* g = ref.get();
        if (!g->enabled()) continue;
        // Replaces everything inherited, including what an earlier group on this same object
        // contributed. Otherwise the values combine: 0.5 below 0.5 gives 0.25.
        if (g->ignoreParentGroups) {
            s.alpha = g->alpha;
            s.interactable = g->interactable;
            s.blocks = g->blocksRaycasts;
        } else {
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocks = s.blocks && g->blocksRaycasts;
        }
    }
    // The four corners go through the matrix and their axis-aligned bounds become the clip, so a
    // rotated mask clips to a box around it. This comes before the graphics below, so the mask
    // also clips its own object.
    if (parts.mask) {
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (const UiRect& r = s.rect; const glm::vec2 p : {r.min, glm::vec2(r.min.x, r.max().y), r.max(),
                                                            glm::vec2(r.max().x, r.min.y)}) {
            const glm::vec2 q = glm::vec2(s.toScreen * glm::vec3(p, 1.0f));
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        }
        s.clip = Intersect(s.clip, {lo, hi - lo});
    }
    if (parts.circleMask) {
        // The inscribed circle of the rect as the screen sees it; a squashed rect gets its smaller radius.
        const glm::vec2 centre = glm::vec2(s.toScreen * glm::vec3(s.rect.center(), 1.0f));
        // The lengths of the matrix columns are the screen scale along each axis. A 100 by 60
        // rectangle at scale 2 gives a radius of 0.5 * min(200, 120) = 60.
        const float sx = glm::length(glm::vec2(s.toScreen[0])), sy = glm::length(glm::vec2(s.toScreen[1]));
        const float radius = 0.5f * std::min(s.rect.size.x * sx, s.rect.size.y * sy);
        // Only one circle is carried down, the smallest met so far; the others still take part
        // through their boxes in clip.
        if (s.clipCircle.z < 0.0f || radius < s.clipCircle.z) s.clipCircle = {centre, std::max(radius, 0.0f)};
        // The scissor keeps the GPU from shading the corners outside it.
        s.clip = Intersect(s.clip, {centre - glm::vec2(radius), glm::vec2(2.0f * radius)});
    }
    for (const auto& ref : parts.graphics) {
        Graphic* g = ref.get();
        if (!g->enabled()) continue;
        out.push_back({g, s.toScreen, s.rect, s.alpha, s.interactable, s.blocks, s.clip, s.clipCircle});
    }
    for (const Transform* child : t->children()) Walk(child, s, false, out);
}

}  // namespace

// Edges count as inside. A negative width or radius switches its test off, whereas a width of zero
// is still a clip.
bool UiElement::InsideClip(glm::vec2 screen) const {
    if (clip.z >= 0.0f &&
        (screen.x < clip.x || screen.y < clip.y || screen.x > clip.x + clip.z || screen.y > clip.y + clip.w))
        return false;
    return clipCircle.z < 0.0f || glm::length(screen - glm::vec2(clipCircle)) <= clipCircle.z;
}

Canvas::~Canvas() {
    Unregister();
}

// Looks at ancestors only, and does not ask whether a Canvas found there is enabled.
bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::scaleFactor() const {
    const auto* scaler = GetComponent<CanvasScaler>();
    return scaler && scaler->enabled() ? scaler->ScaleFor(Screen::size()) : 1.0f;
}

// A screen of 1600 by 1200 pixels at a scale of 2 gives a canvas of 800 by 600 units.
glm::vec2 Canvas::size() const {
    return glm::vec2(Screen::size()) / scaleFactor();
}

void Canvas::CollectElements(std::vector<UiElement>& out) const {
    out.clear();
    if (!isActiveAndEnabled() || !isRootCanvas()) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    WalkState root{rt->LocalToScreen(),        rt->rect(),         1.0f, true, true,
                   {0.0f, 0.0f, -1.0f, -1.0f}, {0.0f, 0.0f, -1.0f}};
    Walk(transform(), root, true, out);
}

void Canvas::BuildOverlay(UiDrawList& list, glm::ivec2 /*screenSize*/) {
    CollectElements(elements_);
    const float ppu = scaleFactor();
    // A pass of its own, so that every graphic has been prepared before the first one adds
    // geometry.
    for (const UiElement& e : elements_) e.graphic->Prepare(e.rect, ppu);
    UiMeshBuilder mesh(list);
    mesh.SetWhite(UiFont::Default().whitePage(), UiFont::WhiteUv());
    for (const UiElement& e : elements_) {
        if (e.alpha <= 0.0f) continue;
        // A negative width means unclipped and must still be drawn; only a real clip without area
        // is skipped.
        if (e.clip.z >= 0.0f && (e.clip.z <= 0.0f || e.clip.w <= 0.0f)) continue;
        mesh.SetElement(e.toScreen, e.alpha, e.clip, e.clipCircle);
        e.graphic->Populate(mesh, e.rect);
    }
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // Sorting orders 0, 5, 0 with serials 1, 2, 3 come out as serials 1, 3, 2.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSerial_ < b->enableSerial_;
    });
    return out;
}

void Canvas::Register() {
    if (registered_) return;
    registered_ = true;
    // A fresh serial on each registration, so a canvas switched off and on again moves above its
    // equals in sortingOrder.
    enableSerial_ = nextSerial++;
    Registry().push_back(this);
    RegisterOverlay(this);
}

// The registry holds raw pointers, so a canvas must leave it before it dies. Disable, destroy and
// the destructor all come here, and the flag turns the later calls into no-ops.
void Canvas::Unregister() {
    if (!registered_) return;
    registered_ = false;
    std::erase(Registry(), this);
    UnregisterOverlay(this);
}

void Canvas::Awake() {
    RegisterUiAnimatedProperties();
    // Without a RectTransform the canvas would collect no elements.
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    Register();
}
void Canvas::OnDisable() {
    Unregister();
}
void Canvas::OnDestroy() {
    Unregister();
}

}  // namespace engine

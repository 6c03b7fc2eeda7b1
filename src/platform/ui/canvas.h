#pragma once
// The root of a UI tree, drawn over the 3D view. Each frame it walks its subtree in sibling order
// (parents before children, earlier siblings first, so later ones are on top), lays the elements out
// and fills the renderer's draw list. Canvases stack by sortingOrder, then by when they were enabled.
//
// A Canvas below another Canvas draws nothing by itself: it is part of the outer tree.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/render/screen_overlay.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class Graphic;

// One drawable element of a canvas in drawing order, as the walk found it.
struct UiElement {
    Graphic* graphic = nullptr;
    glm::mat3 toScreen{1.0f};
    UiRect rect;
    float alpha = 1.0f;                        // product of the canvas groups above
    bool interactable = true;                  // AND of the groups above
    bool blocksRaycasts = true;                // AND of the groups above
    glm::vec4 clip{0.0f, 0.0f, -1.0f, -1.0f};  // screen pixels; negative width: none
    glm::vec3 clipCircle{0.0f, 0.0f, -1.0f};   // centre and radius, screen pixels; negative: none

    // Whether a screen point passes both clips (hit tests).
    bool InsideClip(glm::vec2 screen) const;
};

class Canvas final : public Component, public ScreenOverlay {
  public:
    int sortingOrder = 0;

    ~Canvas() override;

    bool isRootCanvas() const;
    // Screen pixels per canvas unit (from a CanvasScaler on this object, else 1).
    float scaleFactor() const;
    // Size of the canvas in its own units.
    glm::vec2 size() const;

    // Elements in drawing order. Inactive objects, disabled graphics and objects without a
    // RectTransform (and what is below them) are left out.
    void CollectElements(std::vector<UiElement>& out) const;

    int OverlayOrder() const override { return sortingOrder; }
    void BuildOverlay(UiDrawList& list, glm::ivec2 screenSize) override;

    // Enabled root canvases, lowest first (the order they are drawn in).
    static std::vector<Canvas*> RootCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Register();
    void Unregister();
    std::vector<UiElement> elements_;  // reused every frame
    std::uint64_t enableSerial_ = 0;
    bool registered_ = false;
};

}  // namespace engine

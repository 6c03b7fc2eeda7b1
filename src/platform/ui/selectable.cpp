/*
 * Decides whether a control can be used and fades its graphic's tint to match its state. Pointer
 * handlers set the press and hover flags, which currentState ranks below the interactable check,
 * so a control disabled while held shows as disabled. ApplyTint steps the shown colour towards
 * that state's colour on every Update, and jumps straight to it on enable.
 */
#include "platform/ui/selectable.h"

#include <algorithm>

#include "platform/object/game_object.h"
#include "platform/time.h"
#include "platform/ui/canvas_group.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (const Transform* t = transform(); t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject()->components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (!g || !g->enabled()) continue;
            if (!g->interactable) return false;
            // Takes effect after this object's other groups are checked, so a sibling group can
            // still refuse.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return true;
}

Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (down_) return State::Pressed;
    if (inside_) return State::Highlighted;
    return State::Normal;
}

Graphic* Selectable::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::ApplyTint(bool instant) {
    Graphic* g = target();
    if (!g) return;
    if (transition != Transition::ColorTint) {
        g->SetTint(glm::vec4(1.0f));
        return;
    }
    glm::vec4 want = colors.normalColor;
    switch (currentState()) {
        case State::Highlighted:
            want = colors.highlightedColor;
            break;
        case State::Pressed:
            want = colors.pressedColor;
            break;
        case State::Disabled:
            want = colors.disabledColor;
            break;
        default:
            break;
    }
    want *= colors.colorMultiplier;
    if (instant || colors.fadeDuration <= 0.0f) {
        shown_ = want;
    } else {
        // Covers a share of the remaining gap, so the fade slows as it nears: a 0.02 s frame with
        // a 0.1 s fade moves a fifth of it. The clamp stops a long frame overshooting.
        const float k = std::clamp(Time::unscaledDeltaTime() / colors.fadeDuration, 0.0f, 1.0f);
        shown_ += (want - shown_) * k;
    }
    g->SetTint(shown_);
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    down_ = true;
    ApplyTint(false);
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // Cleared without the interactable check, so a control disabled during a press does not stay
    // pressed.
    down_ = false;
    ApplyTint(false);
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    inside_ = true;
}

void Selectable::OnPointerExit(const PointerEventData&) {
    inside_ = false;
}

void Selectable::OnEnable() {
    ApplyTint(true);
}

void Selectable::OnDisable() {
    // Enabling again starts neither pressed nor hovered, and the white tint leaves the graphic its
    // own colour meanwhile.
    down_ = inside_ = false;
    if (Graphic* g = target()) g->SetTint(glm::vec4(1.0f));
}

void Selectable::Update() {
    ApplyTint(false);
}

}  // namespace engine

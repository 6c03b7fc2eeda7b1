/*
 * Scrolls the credits by moving the content's anchored y from startY to endY and wrapping round.
 * Update and OnDrag both write that position, and isDragging stops the automatic roll while a
 * finger holds it.
 */
#include "menus/CreditsWindow.h"

#include "platform/object/game_object.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

void CreditsWindow::Start() {
    gameObject()->SetActive(false);
}

void CreditsWindow::Activate() {
    // A hold left over from the last showing would keep Update from rolling.
    isDragging = false;
    SetY(startY);
    gameObject()->SetActive(true);
}

void CreditsWindow::Deactivate() {
    isDragging = false;
    gameObject()->SetActive(false);
}

void CreditsWindow::DragStarted() {
    isDragging = true;
}

void CreditsWindow::DragEnded() {
    isDragging = false;
}

void CreditsWindow::Update() {
    if (isDragging || !contentTransform) return;
    // Real time: the page may be opened over a paused drive.
    float y = Y() + speed * engine::Time::unscaledDeltaTime();
    if (y >= endY) y = startY;
    SetY(y);
}

void CreditsWindow::OnBeginDrag(const engine::PointerEventData&) {
    DragStarted();
}

void CreditsWindow::OnDrag(const engine::PointerEventData& e) {
    if (!contentTransform) return;
    const engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    // Pointer movement is divided by the canvas scale: 30 pixels at scale 2 move the content 15
    // units.
    const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    // The content follows the finger, kept within the roll so letting go rolls on from there.
    float y = Y() + e.delta.y / scale;
    const float span = endY - startY;
    // With startY 0 and endY 1000, a drag to -20 lands on 980. A zero or negative span is not
    // wrapped, as the loops might never end.
    if (span > 0.0f) {
        while (y >= endY) y -= span;
        while (y < startY) y += span;
    }
    SetY(y);
}

void CreditsWindow::OnEndDrag(const engine::PointerEventData&) {
    DragEnded();
}

void CreditsWindow::SetY(float y) {
    if (contentTransform) contentTransform->anchoredPosition = {0.0f, y};
}

float CreditsWindow::Y() const {
    return contentTransform ? contentTransform->anchoredPosition.y : 0.0f;
}

/*
 * Shows and hides a panel by switching its object and driving the canvas group's alpha and input.
 * Activate and Deactivate go through Fade when fadeCanvasGroup is set, otherwise they switch at
 * once. The fades share fade_, so a new one replaces the one still running.
 */
#include "core/UIPanel.h"

#include <algorithm>

#include "platform/object/game_object.h"
#include "platform/time.h"
#include "platform/ui/canvas_group.h"

void UIPanel::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!activating_) DeactivateInstant();
}

void UIPanel::SetGroup(float alpha, bool input) {
    if (!canvasGroup) return;
    canvasGroup->alpha = alpha;
    canvasGroup->interactable = input;
    canvasGroup->blocksRaycasts = input;
}

void UIPanel::Activate() {
    activating_ = true;
    gameObject()->SetActive(true);
    activating_ = false;
    if (fadeCanvasGroup) {
        Fade(0.0f, 1.0f, kFadeDuration, nullptr);
    } else {
        SetGroup(1.0f, true);
    }
    if (keepOnFront) transform()->SetAsLastSibling();
}

void UIPanel::Deactivate() {
    if (!fadeCanvasGroup) {
        DeactivateInstant();
        return;
    }
    // An inactive panel has nothing to fade and stays as it is.
    if (!gameObject()->activeInHierarchy()) return;
    Fade(1.0f, 0.0f, kFadeDuration, [this] { gameObject()->SetActive(false); });
}

void UIPanel::DeactivateInstant() {
    StopRoutine(fade_);
    fade_ = {};
    SetGroup(0.0f, false);
    gameObject()->SetActive(false);
}

void UIPanel::Fade(float from, float to, float duration, std::function<void()> onComplete) {
    // Stopping the old fade also drops its callback; otherwise a fade-out cut short by Activate
    // would still switch the object off.
    StopRoutine(fade_);
    fade_ = {};
    fade_ = StartRoutine(FadeRoutine(from, to, duration, std::move(onComplete)));
}

void UIPanel::OnBackClick() {
    OnBackClickEvent.Raise();
}

engine::Routine UIPanel::FadeRoutine(float from, float to, float duration, std::function<void()> onComplete) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        // At 0.1 s into a 0.25 s fade-in t is 0.4, and so is alpha.
        if (canvasGroup) canvasGroup->alpha = from + t * (to - from);
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    SetGroup(to, to > 0.0f);
    // Cleared before the callback, so a fade started from there keeps its own id.
    fade_ = {};
    if (onComplete) onComplete();
}

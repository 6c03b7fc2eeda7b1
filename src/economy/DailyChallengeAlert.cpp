/*
 * Runs the alert through three states: up, sliding down, and down. Show fills in the title and
 * slider and starts the slide; the clip's end event, or the lack of an animator, leads to
 * MarkDown. Once the alert is down, Update eases the slider to the target and counts the time
 * until it goes up again.
 */
#include "economy/DailyChallengeAlert.h"

#include <algorithm>

#include "economy/DailyChallengeManager.h"
#include "platform/time.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "text/PersianChar.h"

void DailyChallengeAlert::Show(const std::string& title, float start, float end) {
    static const PersianChar shaper;
    if (Title) Title->SetText(shaper.UnityPersianText(title));
    if (Slider) Slider->SetValueWithoutNotify(start);
    _timer = 0.0f;
    _target = end;
    // With the alert already down there is no slide to wait for, so it goes straight to MarkDown.
    // The timer was reset above, which gives the new report its full ShowTime.
    if (_isDown || !BaseAnimator) {
        MarkDown();
        return;
    }
    _goingDown = true;
    BaseAnimator->SetBool("Down", true);
}

void DailyChallengeAlert::MarkDown() {
    _isDown = true;
    _goingDown = false;
    if (BaseAnimator) BaseAnimator->SetTrigger("Dance");
}

bool DailyChallengeAlert::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName != "OnDownEnd") return false;
    // The event counts only while a slide is pending, but it is reported as handled either way.
    if (_goingDown) MarkDown();
    return true;
}

void DailyChallengeAlert::Update() {
    // Neither slider nor timer moves during the slide, so the whole run of the slider can be seen
    // and ShowTime starts when the alert is down.
    if (!_isDown) return;
    const float dt = engine::Time::deltaTime();
    if (Slider) {
        const float v = Slider->value();
        // Each frame covers a share of the remaining gap: about a tenth at 60 frames a second, and
        // all of it if a frame lasts 1/6 s or more.
        Slider->SetValueWithoutNotify(v + (_target - v) * std::clamp(6.0f * dt, 0.0f, 1.0f));
    }
    _timer += dt;
    if (_timer >= ShowTime) {
        _isDown = false;
        if (BaseAnimator) BaseAnimator->SetBool("Down", false);
    }
}

void DailyChallengeAlert::OnDestroy() {
    // The manager outlives the drive's canvas; it must not keep a pointer to this alert.
    if (DailyChallengeManager* m = DailyChallengeManager::Instance(); m && m->Alert == this)
        m->Alert = nullptr;
}

/*
 * Shows a number across several text fields, one digit each, either at once or by rolling to it
 * over time. Set and DisplayNumber both stop a running roll first, so two routines never write the
 * same digits.
 */
#include "core/DigitCounter.h"

#include <algorithm>
#include <string>

#include "core/MathHelper.h"
#include "platform/object/game_object.h"
#include "platform/time.h"
#include "platform/ui/text.h"

// Fills from the right and leaves unused slots as '\0': 42 in four slots gives two empty ones,
// then 4 and 2.
std::vector<char> DigitCounter::Layout(int value, int slots) {
    std::vector<char> out(static_cast<std::size_t>(std::max(slots, 0)), '\0');
    const std::string digits = std::to_string(std::max(value, 0));
    int d = static_cast<int>(digits.size()) - 1;
    for (int s = slots - 1; s >= 0 && d >= 0; --s, --d)
        out[static_cast<std::size_t>(s)] = digits[static_cast<std::size_t>(d)];
    return out;
}

void DigitCounter::Show() {
    // Null fields are not counted, so the layout has exactly one entry for each field written
    // below.
    int slots = 0;
    for (const engine::Text* t : digitTexts)
        if (t) ++slots;
    const std::vector<char> layout = Layout(currentValue, slots);
    std::size_t i = 0;
    for (engine::Text* t : digitTexts) {
        if (!t) continue;
        const char c = layout[i++];
        t->SetText(c ? std::string(1, c) : std::string());
    }
}

void DigitCounter::StopCounting() {
    if (counting_) StopRoutine(counting_);
    counting_ = {};
}

void DigitCounter::Set(int value) {
    StopCounting();
    currentValue = std::max(value, 0);
    Show();
}

void DigitCounter::DisplayNumber(int value, float duration) {
    if (duration < 0) duration = defaultLerpDuration;
    StopCounting();
    value = std::max(value, 0);
    // A counter on a hidden page cannot roll: it shows the value at once instead.
    if (duration <= 0 || !gameObject() || !gameObject()->activeInHierarchy()) {
        Set(value);
        return;
    }
    // Starts from the value on display, so a roll interrupted halfway continues from there.
    counting_ = StartRoutine(Count(currentValue, value, duration));
}

engine::Routine DigitCounter::Count(int start, int target, float duration) {
    float elapsed = 0;
    for (;;) {
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
        if (elapsed >= duration) break;
        const double f = std::clamp(elapsed / duration, 0.0f, 1.0f);
        // Rolling from 0 to 100 over 2 seconds shows 25 after 0.5 seconds.
        currentValue = static_cast<int>(MathHelper::RoundHalfEven(start + (target - start) * f));
        Show();
    }
    currentValue = target;
    Show();
    counting_ = {};
}

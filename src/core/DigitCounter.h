#pragma once
// A row of one-character labels that shows a whole number, right-aligned, and can roll to a new value
// over a short time like a mechanical counter (the pump page's litres and cost).
#include <vector>

#include "platform/object/component.h"
#include "platform/routine.h"

namespace engine {
class Text;
}

class DigitCounter : public engine::Component {
  public:
    std::vector<engine::Text*> digitTexts;  // left to right; a null entry is skipped
    float defaultLerpDuration = 0.5f;
    int currentValue = 0;

    // Shows value at once (below 0 shows 0) and stops a roll in progress.
    void Set(int value);
    // Rolls from the shown value to value over duration seconds (negative: defaultLerpDuration; 0 or
    // less after that: at once).
    void DisplayNumber(int value, float duration);
    bool IsCounting() const { return static_cast<bool>(counting_); }

    // The digits of value spread over `slots` labels from the right: empty strings on the left, the
    // leading digits dropped when there are too few slots. Missing labels are simply not counted.
    static std::vector<char> Layout(int value, int slots);

  private:
    void Show();
    void StopCounting();
    engine::Routine Count(int start, int target, float duration);
    engine::RoutineId counting_;
};

#pragma once
// Menus on a pad: the d-pad or the left stick moves a focus over the buttons a finger could press
// now, A presses the focused one by tapping its centre through the event system (so it goes down,
// up and clicks exactly as under a finger), and the focus is ringed so the player sees it. It needs
// nothing from the screens: a button is a target when it is shown, interactable and what a tap at
// its centre would hit, so a page over others (shaded, catching the taps behind) takes the focus by
// itself, and hidden, disabled or covered buttons are never focused.
//
// The drive's own controls, which the pad drives directly, sit under a GamepadFocusSkip.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/render/screen_overlay.h"

namespace engine {

class Button;
class EventSystem;

// The pad's tap, clear of the mouse (-1) and of real and scripted fingers.
inline constexpr std::int64_t kGamepadPointerId = -2;

// Buttons at or below this object are not menu focus targets (skip true), or are again (skip false,
// for a page inside a skipped tree). The nearest one above a button decides.
class GamepadFocusSkip final : public Component {
  public:
    bool skip = true;
};

struct FocusTarget {
    Button* button = nullptr;
    glm::vec2 centre{0.0f};
    glm::vec2 lo{0.0f}, hi{0.0f};  // screen-aligned bounds, pixels
};

// The target nearest from `from` in the direction `dir` (a unit axis): ahead of it, and the less off
// to the side the better. -1 when nothing lies that way.
int NextFocusInDirection(const std::vector<FocusTarget>& targets, int from, glm::vec2 dir);

class GamepadFocus final : public ScreenOverlay {
  public:
    // Once a frame, after input: gathers the targets, keeps or moves the focus, presses and lifts.
    void Update(EventSystem& es);
    // The buttons a finger could press now, as targets (no pad needed).
    static void CollectTargets(const EventSystem& es, std::vector<FocusTarget>& out);

    Button* focused() const;
    bool active() const { return !targets_.empty(); }
    const std::vector<FocusTarget>& targets() const { return targets_; }
    // Lets go of a held A (no click) and forgets the focus.
    void Reset(EventSystem& es);

    int OverlayOrder() const override { return 100000; }  // over every canvas
    void BuildOverlay(UiDrawList& list, glm::ivec2 screenSize) override;

  private:
    int Index(const Button* b) const;
    int FirstFocus() const;
    glm::vec2 DirectionPressed();
    void Tap(EventSystem& es, bool down);

    std::vector<FocusTarget> targets_;
    std::vector<const Button*> shown_;  // last frame's targets, only compared against
    Ref<Button> focus_;
    glm::vec2 lastCentre_{0.0f};
    bool hasLast_ = false;
    glm::vec2 stickDir_{0.0f};
    float repeatIn_ = 0.0f;
    bool pressing_ = false;
    glm::vec2 pressAt_{0.0f};
};

}  // namespace engine

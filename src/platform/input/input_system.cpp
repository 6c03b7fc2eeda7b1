/*
 * Turns queued input events into the state that Input exposes for a frame, and passes them on to
 * the UI. Each call of Input() clears the previous frame's edges and deltas, pumps the sources,
 * then applies the queue in order until it is empty or an event has to wait for the next frame. A
 * button's held flag lasts across frames, while down and up last for one. The state is static in
 * Input::s_, so it is shared by the whole process and not owned by an instance.
 */
#include "platform/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/input/key_names.h"
#include "platform/ui/event_system.h"

namespace engine {

InputSystem::~InputSystem() {
    Shutdown();
}

void InputSystem::Feed(const InputEvent& event) {
    // Nothing changes until the queue is worked through in Input(); an event fed after that waits
    // for the next frame.
    queue_.push_back(event);
}

void InputSystem::AddSource(InputSource* source) {
    // A source listed twice would be pumped twice a frame, and a script's clock would run at
    // double speed. Sources are not owned, so one must be removed before it is destroyed.
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void InputSystem::RemoveSource(InputSource* source) {
    std::erase(sources_, source);
}

void InputSystem::Shutdown() {
    queue_.clear();
    sources_.clear();
    // Being static, the state would otherwise outlive this object, with keys still held.
    Input::s_ = {};
    Gamepad::SetMenuNavigation(false);
}

// Only what was held gets an up edge, so game code sees a normal release this frame and the next
// BeginFrame clears it.
void InputSystem::ReleaseAll() {
    auto& s = Input::s_;
    for (auto& k : s.keys) {
        if (k.state.held) k.state.up = true;
        k.state.held = false;
    }
    for (auto& b : s.mouse) {
        if (b.held) b.up = true;
        b.held = false;
    }
    for (auto& t : s.touches) t.phase = TouchPhase::Canceled;
    for (auto& p : s.pads) ReleasePad(p);
    // The UI's pointers end when the event system is handed the same event, right after.
}

// The pad keeps its entry and id, so after a loss of focus it is still connected, just at rest.
void InputSystem::ReleasePad(InputPadEntry& pad) {
    for (auto& b : pad.buttons) {
        if (b.held) b.up = true;
        b.held = false;
    }
    for (float& a : pad.axes) a = 0.0f;
}

void InputSystem::BeginFrame() {
    auto& s = Input::s_;
    for (auto& k : s.keys) k.state.down = k.state.up = false;
    // A released key keeps its entry for the frame in which its up can be read, and goes here at
    // the start of the next.
    std::erase_if(s.keys, [](const Input::KeyEntry& k) { return !k.state.held; });
    for (auto& b : s.mouse) b.down = b.up = false;
    for (auto& p : s.pads)
        for (auto& b : p.buttons) b.down = b.up = false;
    // Holds pads unplugged last frame, kept that long so their ups could be read.
    s.padsGone.clear();
    s.mouseDelta = {0.0f, 0.0f};
    s.scroll = {0.0f, 0.0f};
    // Must come before the loop below: setting Stationary first would wipe out the Ended mark, and
    // lifted fingers would stay in the list.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        // Leaving Began here is also what lets an up that Apply held back last frame go through
        // now.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0.0f, 0.0f};
    }
}

void InputSystem::Input() {
    BeginFrame();
    // Goes by index because a source may add another while it is pumped, which can reallocate the
    // vector; the new one is then pumped in this frame too.
    for (std::size_t i = 0; i < sources_.size(); ++i) sources_[i]->Pump(*this);
    while (!queue_.empty()) {
        bool forward = true;
        // A refused event stays at the head of the queue, so those behind it wait as well,
        // whatever device they come from. This keeps the order of input intact.
        if (!Apply(queue_.front(), forward)) break;
        // Taken off the queue before the UI sees it, so a handler that calls Feed or Shutdown does
        // not disturb the event being handled.
        const InputEvent e = std::move(queue_.front());
        queue_.pop_front();
        if (!forward) continue;
        if (EventSystem* es = EventSystem::current()) es->ProcessEvent(e);
    }
    // The pad's menu focus moves on what this frame applied, before any Update reads the back key.
    if (EventSystem* es = EventSystem::current(); es && es->isActiveAndEnabled())
        es->UpdateGamepadFocus();
    else
        Gamepad::SetMenuNavigation(false);
}

// Returns false when the event must wait for the next frame, in which case it has changed nothing.
// Clearing forward means the event is used up but the UI is not told.
bool InputSystem::Apply(const InputEvent& e, bool& forward) {
    auto& s = Input::s_;
    using T = InputEvent::Type;
    switch (e.type) {
        case T::KeyDown:
        case T::KeyUp: {
            const std::int32_t code = KeyCodeFromName(e.key);
            // A name without a code leaves no state behind, but the event still goes to the UI.
            if (code == 0) return true;
            auto it = std::find_if(s.keys.begin(), s.keys.end(), [&](auto& k) { return k.code == code; });
            if (it == s.keys.end()) {
                s.keys.push_back({code, {}});
                it = s.keys.end() - 1;
            }
            if (e.type == T::KeyDown) {
                // Key repeat arrives as further downs: not a new press.
                if (!it->state.held) it->state.down = true;
                it->state.held = true;
            } else if (it->state.held) {
                // down is left alone, so a key pressed and let go within one frame shows both
                // edges with held false, and a quick tap is not lost.
                it->state.held = false;
                it->state.up = true;
            }
            return true;
        }
        case T::MouseMove:
            // Summed over the frame from positions; the event's own delta is not read. Moving x
            // from 100 to 110 and then to 105 gives 10 - 5 = 5.
            s.mouseDelta += e.position - s.mousePosition;
            s.mousePosition = e.position;
            return true;
        case T::MouseDown:
        case T::MouseUp: {
            s.mouseDelta += e.position - s.mousePosition;
            s.mousePosition = e.position;
            // The position above counts even for a button outside 0 to 2; this check guards the
            // array index.
            if (e.button < 0 || e.button > 2) return true;
            auto& b = s.mouse[e.button];
            if (e.type == T::MouseDown) {
                if (!b.held) b.down = true;
                b.held = true;
            } else if (b.held) {
                b.held = false;
                b.up = true;
            }
            return true;
        }
        case T::MouseWheel:
            s.scroll += e.delta;
            return true;
        case T::TouchDown:
        case T::TouchMove:
        case T::TouchUp: {
            auto it = std::find_if(s.touches.begin(), s.touches.end(),
                                   [&](const Touch& t) { return t.fingerId == e.fingerId; });
            if (e.type == T::TouchDown) {
                if (it != s.touches.end()) {
                    // A finger that ended this frame cannot come back before the next one.
                    if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return false;
                    forward = false;  // already down: a repeated report, not a second press
                    return true;
                }
                s.touches.push_back({e.fingerId, e.position, {0.0f, 0.0f}, TouchPhase::Began});
                return true;
            }
            if (it == s.touches.end() || it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled)
                return true;  // nothing to move or lift
            // A touch has one phase per frame, so ending it now would overwrite Began and a quick
            // tap would never be seen to start. The up waits and is applied whole next frame.
            if (e.type == T::TouchUp && it->phase == TouchPhase::Began) return false;
            // A move in the same frame as the down adds to position and delta but leaves the phase
            // at Began.
            it->deltaPosition += e.position - it->position;
            it->position = e.position;
            if (e.type == T::TouchUp)
                it->phase = TouchPhase::Ended;
            else if (it->phase != TouchPhase::Began)
                it->phase = TouchPhase::Moved;
            return true;
        }
        case T::PadAdded:
        case T::PadRemoved:
        case T::PadButtonDown:
        case T::PadButtonUp:
        case T::PadAxis:
            return ApplyPad(e);
        case T::FocusLost:
        case T::Background:
            // The matching ups will never arrive: nothing may stay held.
            ReleaseAll();
            return true;
        default:
            return true;  // other window events belong to the window layer
    }
}

bool InputSystem::ApplyPad(const InputEvent& e) {
    auto& pads = Input::s_.pads;
    using T = InputEvent::Type;
    auto it = std::find_if(pads.begin(), pads.end(), [&](const InputPadEntry& p) { return p.id == e.pad; });
    if (e.type == T::PadRemoved) {
        if (it == pads.end()) return true;
        // Unplugged mid-drive: nothing it held may stay held, and its ups are still seen this frame.
        ReleasePad(*it);
        // Copied after the release, so the copy carries the up edges, and before the erase, which
        // ends the original.
        Input::s_.padsGone.push_back(*it);
        pads.erase(it);
        return true;
    }
    if (it == pads.end()) {
        // A backend reports the pad before its input, but a value from an unknown pad still counts.
        pads.push_back({});
        pads.back().id = e.pad;
        // push_back may reallocate, so the iterator is taken afresh.
        it = pads.end() - 1;
    }
    // A pad that is already listed keeps its state when it is reported as added again.
    if (e.type == T::PadAdded) return true;
    if (e.type == T::PadAxis) {
        if (e.button < 0 || e.button >= kGamepadAxisCount) return true;
        const bool trigger = e.button == static_cast<int>(GamepadAxis::LeftTrigger) ||
                             e.button == static_cast<int>(GamepadAxis::RightTrigger);
        // Triggers are limited to 0..1 and the other axes to -1..1, so -0.3 becomes 0 on a trigger
        // and stays -0.3 on a stick. Clamping cannot mend a NaN, so a value that is not finite
        // counts as 0.
        it->axes[e.button] =
            std::isfinite(e.value) ? std::clamp(e.value, trigger ? 0.0f : -1.0f, 1.0f) : 0.0f;
        return true;
    }
    if (e.button < 0 || e.button >= kGamepadButtonCount) return true;
    InputButtonState& b = it->buttons[e.button];
    if (e.type == T::PadButtonDown) {
        // A repeated down while the button is held is not a new press.
        if (!b.held) b.down = true;
        b.held = true;
    } else if (b.held) {
        b.held = false;
        b.up = true;
    }
    return true;
}

}  // namespace engine

/*
 * Plays a parsed script as if a player were at the controls. InputSystem calls Pump once per frame
 * before it works through its queue; Pump advances the clock and gives each due action to Perform.
 * Perform queues touch, key and pad events through Feed, while screenshots, reports and placing go
 * straight to the app's hooks. Objects are looked up when their action is due, so a script can
 * name things that do not exist yet when it is loaded. A failure or a quit action ends playback
 * for good unless another script is loaded.
 */
#include "platform/input/input_script_player.h"

#include "platform/application.h"
#include "platform/input/gamepad.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace engine {

// Parses into a local script first, so a failed load leaves the current script and its progress
// alone. nextFinger_ is not reset: holds in the new script get ids the old one did not use.
bool InputScriptPlayer::Load(const std::string& path, std::string* error) {
    InputScript s;
    if (!InputScript::Load(path, s, error)) return false;
    script_ = std::move(s);
    next_ = 0;
    clock_ = 0.0;
    failed_ = false;
    error_.clear();
    held_.clear();
    return true;
}

// Setting failed_ makes finished() true, so later Pump calls return at once and the clock stands
// still.
void InputScriptPlayer::Fail(const InputAction& a, const std::string& reason) {
    failed_ = true;
    error_ = "line " + std::to_string(a.line) + ": " + reason;
    Log::Error("[InputScript] ", error_);
    Application::Quit();
}

void InputScriptPlayer::Pump(InputSystem& input) {
    if (finished()) return;
    // Added before the comparison, so an action at 0 is performed on the first pump. After a long
    // frame several actions fall due together and are performed in the same call.
    clock_ += Time::unscaledDeltaTime();
    while (next_ < script_.actions.size() && !failed_) {
        const InputAction& a = script_.actions[next_];
        // A hair of slack so that an action at 0.5 s lands on frame 30 despite float sums.
        if (a.time > clock_ + 1e-6) break;
        // Advanced before performing, so an action is not run twice and the jump to the end made
        // by quit stands. The reference a points into script_.actions, so the script must not be
        // replaced while the action runs, hooks included.
        ++next_;
        if (!Perform(a, input)) break;
    }
}

// Returns false when playback must stop, after a failure or a quit; a mere warning still returns
// true.
bool InputScriptPlayer::Perform(const InputAction& a, InputSystem& input) {
    using K = InputAction::Kind;
    // Only queues the event. InputSystem applies it after all sources have been pumped.
    auto feed = [&](InputEvent::Type type, glm::vec2 p, std::int64_t finger) {
        InputEvent e;
        e.type = type;
        e.position = p;
        e.fingerId = finger;
        input.Feed(e);
    };
    switch (a.kind) {
        case K::Click:
        case K::Down:
        case K::Up: {
            GameObject* go = GameObject::Find(a.argument);
            if (!go) {
                Fail(a, "no active object at \"" + a.argument + "\"");
                return false;
            }
            auto* rt = go->GetComponent<RectTransform>();
            if (!rt) {
                // Nothing to tap on screen: a plain button is still pressed, the way a player would.
                auto* button = go->GetComponent<Button>();
                // Only a click can do without a rect; down and up need a point on the screen and
                // fail here.
                if (a.kind == K::Click && button) {
                    button->Press();
                    return true;
                }
                Fail(a, "\"" + a.argument + "\" has no rect to " + (a.kind == K::Click ? "tap" : "press"));
                return false;
            }
            // Worked out anew for each action, so if the object has moved since its down, the
            // finger lifts at the new centre.
            const glm::vec2 centre = rt->ScreenCenter();
            if (const EventSystem* es = EventSystem::current()) {
                // A finger cannot tap what something else covers: the run stops rather than tapping
                // whatever is on top, so a hidden button shows up as a failed script.
                if (a.kind == K::Click) {
                    GameObject* hit = es->RaycastTopmost(centre);
                    if (!hit) {
                        Fail(a, "\"" + a.argument + "\" takes no touch at its centre");
                        return false;
                    }
                    // A hit on something inside the object, such as a label on a button, counts as
                    // the object.
                    if (!hit->transform()->IsChildOf(go->transform())) {
                        Fail(a, "\"" + a.argument + "\" is covered by \"" + hit->Path() + "\"");
                        return false;
                    }
                }
            } else {
                // The touch is still fed and shows up in Input's touches.
                Log::Warning("[InputScript] line ", a.line, ": no EventSystem, so the touch reaches no UI");
            }
            if (a.kind == K::Click) {
                // Both are queued at once, but InputSystem holds the up back while the touch is in
                // its first frame: a click in frame 30 begins there and ends in frame 31. A second
                // click queued with it shares the finger and begins in frame 32.
                feed(InputEvent::Type::TouchDown, centre, kClickFinger);
                feed(InputEvent::Type::TouchUp, centre, kClickFinger);
            } else if (a.kind == K::Down) {
                // try_emplace keeps an existing entry, so a second down on a held path reuses its
                // finger, and InputSystem takes that as a repeated report. New paths get 9001,
                // 9002 and so on.
                auto [it, fresh] = held_.try_emplace(a.argument, nextFinger_);
                if (fresh) nextFinger_++;
                feed(InputEvent::Type::TouchDown, centre, it->second);
            } else {
                auto it = held_.find(a.argument);
                if (it == held_.end()) {
                    Log::Warning("[InputScript] line ", a.line, ": up without a down on \"", a.argument,
                                 "\"");
                    return true;
                }
                feed(InputEvent::Type::TouchUp, centre, it->second);
                // Forgetting the path gives its next down a fresh id, so it need not wait for the
                // ended touch to be cleared.
                held_.erase(it);
            }
            return true;
        }
        case K::KeyDown:
        case K::KeyUp: {
            InputEvent e;
            e.type = a.kind == K::KeyDown ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            e.key = a.argument;
            input.Feed(e);
            return true;
        }
        case K::TouchDown:
            feed(InputEvent::Type::TouchDown, a.point, 0);
            return true;
        case K::TouchMove:
            feed(InputEvent::Type::TouchMove, a.point, 0);
            return true;
        case K::TouchUp:
            feed(InputEvent::Type::TouchUp, a.point, 0);
            return true;
        case K::Screenshot:
            // Hooks run at once, ahead of the queue: a click on the line before, due in the same
            // frame, has not been applied yet when the hook is called.
            if (onScreenshot)
                onScreenshot(a.argument);
            else
                Log::Warning("[InputScript] line ", a.line, ": no screenshot hook; ", a.argument,
                             " not written");
            return true;
        case K::Report:
            if (onReport)
                onReport(a.argument);
            else
                Log::Warning("[InputScript] line ", a.line, ": no report hook; ", a.argument, " not written");
            return true;
        case K::Place:
            if (onPlace)
                onPlace(a.argument);
            else
                Log::Warning("[InputScript] line ", a.line, ": no place hook; ", a.argument, " ignored");
            return true;
        case K::PadDown:
        case K::PadUp:
        case K::PadAxis:
        case K::PadUnplug: {
            // A pad of the script's own, fed as the platform's controller backend would feed it.
            InputEvent e;
            // No separate plug-in event is needed: InputSystem adds a pad at the first event that
            // carries an unknown id.
            e.pad = kScriptPad;
            if (a.kind == K::PadUnplug) {
                e.type = InputEvent::Type::PadRemoved;
            } else if (a.kind == K::PadAxis) {
                e.type = InputEvent::Type::PadAxis;
                e.button = static_cast<int>(Gamepad::AxisFromName(a.argument));
                e.value = a.point.x;  // as game code reads it, past the dead zone
            } else {
                e.type =
                    a.kind == K::PadDown ? InputEvent::Type::PadButtonDown : InputEvent::Type::PadButtonUp;
                e.button = static_cast<int>(Gamepad::ButtonFromName(a.argument));
            }
            input.Feed(e);
            return true;
        }
        case K::Quit:
            Application::Quit();
            // Drops whatever follows the quit and makes finished() true without marking the script
            // as failed.
            next_ = script_.actions.size();
            return false;
    }
    return true;
}

}  // namespace engine

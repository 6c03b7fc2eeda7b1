/*
 * Puts an input system and an event system into the test engine and offers short calls that build
 * rects and feed input. Tests derive from the fixture, lay out a canvas, feed events and then run
 * frames before checking the result. Every input helper fills one event and passes it to the same
 * input system.
 */
#pragma once
// An engine with the input system and an event system, a 800 x 600 screen and helpers to build
// rects and to touch the screen through real input events.
#include <string>

#include "platform/input/input_system.h"
#include "platform/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace testsupport {

// A subclass with its own SetUp must call this one first, since the screen size and event system
// come from it. In the bodies, `engine.` is the inherited engine object while `engine::` is the
// namespace; lookup before `::` ignores objects.
class UiTest : public EngineTest {
  protected:
    engine::InputSystem input;

    void SetUp() override {
        engine::Screen::SetSize({800, 600});
        engine.AddSystem(&input);
        auto* es = engine::GameObject::Create("EventSystem");
        events = es->AddComponent<engine::EventSystem>();
    }
    void TearDown() override {
        // The engine belongs to the base class and outlives `input`, so it must let go of the
        // system before that member is destroyed.
        engine.RemoveSystem(&input);
        input.Shutdown();
    }

    engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Canvas>()->sortingOrder = order;
        return go;
    }
    // A rect with its lower-left corner at `pos` (parent's lower-left anchor), canvas units.
    engine::GameObject* MakeRect(engine::GameObject* parent, const std::string& name, glm::vec2 pos,
                                 glm::vec2 size) {
        auto* go = engine::GameObject::Create(name, parent->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        // With both anchors on one point, sizeDelta is the full size. A rect at {0, 0} in a parent
        // at {100, 100} starts at {100, 100}.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.0f, 0.0f};
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }

    void Feed(engine::InputEvent::Type type, glm::vec2 pos, std::int64_t finger = 0) {
        engine::InputEvent e;
        e.type = type;
        e.position = pos;
        e.fingerId = finger;
        input.Feed(e);
    }
    void TouchDown(glm::vec2 p, std::int64_t f = 0) { Feed(engine::InputEvent::Type::TouchDown, p, f); }
    void TouchMove(glm::vec2 p, std::int64_t f = 0) { Feed(engine::InputEvent::Type::TouchMove, p, f); }
    void TouchUp(glm::vec2 p, std::int64_t f = 0) { Feed(engine::InputEvent::Type::TouchUp, p, f); }
    void Key(bool down, const std::string& name) {
        engine::InputEvent e;
        e.type = down ? engine::InputEvent::Type::KeyDown : engine::InputEvent::Type::KeyUp;
        e.key = name;
        input.Feed(e);
    }
    void Mouse(engine::InputEvent::Type type, glm::vec2 pos, int button = 0) {
        engine::InputEvent e;
        e.type = type;
        e.position = pos;
        e.button = button;
        input.Feed(e);
    }
    // No frame runs between press and release. A test that needs the finger held must call
    // TouchDown, Frames and TouchUp itself.
    void Tap(glm::vec2 p, std::int64_t f = 0) {
        TouchDown(p, f);
        TouchUp(p, f);
        Frames(2);
    }

    engine::EventSystem* events = nullptr;
};

}  // namespace testsupport

#pragma once
// A finger on the screen for scene tests: the tap lands on the centre of the element's rect and the
// event system's hit test decides what it presses, so a button hidden under another element, or one
// that takes no touches, fails the test instead of being pressed behind the player's back.
//
//   ASSERT_TRUE(testsupport::Tap("MenuCanvas/Main/PlayButton"));
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace testsupport {

// A finger id of its own, clear of the script player's and of real touches.
inline constexpr std::int64_t kTapFinger = 9500;

// Whether a tap at the centre of `go` would reach it: success when the topmost hit there is the
// element or one of its children; otherwise the message names what is in the way.
inline ::testing::AssertionResult Reachable(engine::GameObject* go) {
    if (!go) return ::testing::AssertionFailure() << "no object";
    if (!go->activeInHierarchy()) return ::testing::AssertionFailure() << go->Path() << " is not shown";
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es) return ::testing::AssertionFailure() << "no event system to take the tap on " << go->Path();
    auto* rt = go->GetComponent<engine::RectTransform>();
    if (!rt) return ::testing::AssertionFailure() << go->Path() << " has no rect to tap";
    const glm::vec2 centre = rt->ScreenCenter();
    engine::GameObject* hit = es->RaycastTopmost(centre);
    if (!hit)
        return ::testing::AssertionFailure()
               << go->Path() << " takes no touch at its centre (" << centre.x << ", " << centre.y << ")";
    if (!hit->transform()->IsChildOf(go->transform()))
        return ::testing::AssertionFailure() << go->Path() << " is covered by " << hit->Path();
    return ::testing::AssertionSuccess();
}

// What the player sees on top at a screen point: the last element drawn there that is not see-through
// by its canvas groups, whether or not it takes touches. None when nothing is drawn there.
inline engine::GameObject* TopmostDrawnAt(glm::vec2 screen) {
    std::vector<engine::UiElement> elements;
    const auto canvases = engine::Canvas::RootCanvases();
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        (*c)->CollectElements(elements);
        for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
            if (e->alpha <= 0.0f) continue;
            if (!e->InsideClip(screen)) continue;
            if (std::abs(glm::determinant(e->toScreen)) < 1e-12f) continue;
            const glm::vec2 local = glm::vec2(glm::inverse(e->toScreen) * glm::vec3(screen, 1.0f));
            if (e->rect.Contains(local)) return e->graphic->gameObject();
        }
    }
    return nullptr;
}

// Success when the element, or one of its children, is what is drawn on top at its centre.
inline ::testing::AssertionResult DrawnOnTop(engine::GameObject* go) {
    if (!go) return ::testing::AssertionFailure() << "no object";
    if (!go->activeInHierarchy()) return ::testing::AssertionFailure() << go->Path() << " is not shown";
    auto* rt = go->GetComponent<engine::RectTransform>();
    if (!rt) return ::testing::AssertionFailure() << go->Path() << " has no rect";
    engine::GameObject* top = TopmostDrawnAt(rt->ScreenCenter());
    if (!top) return ::testing::AssertionFailure() << "nothing is drawn at the centre of " << go->Path();
    if (!top->transform()->IsChildOf(go->transform()))
        return ::testing::AssertionFailure() << go->Path() << " is drawn under " << top->Path();
    return ::testing::AssertionSuccess();
}

// Presses and lifts a finger at the element's centre through the event system, at once (no frame
// passes), when the element is reachable there.
inline ::testing::AssertionResult Tap(engine::GameObject* go) {
    ::testing::AssertionResult ok = Reachable(go);
    if (!ok) return ok;
    const glm::vec2 centre = go->GetComponent<engine::RectTransform>()->ScreenCenter();
    engine::EventSystem* es = engine::EventSystem::current();
    engine::InputEvent e;
    e.fingerId = kTapFinger;
    e.position = centre;
    e.type = engine::InputEvent::Type::TouchDown;
    es->ProcessEvent(e);
    e.type = engine::InputEvent::Type::TouchUp;
    es->ProcessEvent(e);
    return ::testing::AssertionSuccess();
}

// The same for an active object named by its path from a scene root.
inline ::testing::AssertionResult Tap(std::string_view path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    if (!go) return ::testing::AssertionFailure() << "no active object at " << path;
    return Tap(go);
}

}  // namespace testsupport

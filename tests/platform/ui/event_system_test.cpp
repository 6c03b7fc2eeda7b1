// Routing of real touch and mouse events to UI elements: who is hit, who hears what.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

using namespace engine;
using T = InputEvent::Type;

namespace {

// A button that writes what it hears into a journal.
struct Probe {
    Button* button;
    std::vector<std::string>* log;
    std::string name;
    // The handlers below capture this, so a Probe has to stay where it was constructed. A copied
    // or moved one would leave them writing through the address of the old object.
    std::vector<ScopedSubscription> subs;
    // Several probes can share one log. The order of entries then shows the order of events across
    // buttons, not just within one.
    Probe(Button* b, std::vector<std::string>* l, std::string n) : button(b), log(l), name(std::move(n)) {
        subs.emplace_back(b->onClick.Subscribe([this] { log->push_back(name + ".click"); }));
        subs.emplace_back(b->onPointerDown.Subscribe([this] { log->push_back(name + ".down"); }));
        subs.emplace_back(b->onPointerUp.Subscribe([this] { log->push_back(name + ".up"); }));
        subs.emplace_back(b->onPointerExit.Subscribe([this] { log->push_back(name + ".exit"); }));
    }
};

}  // namespace

class EventSystemTest : public testsupport::UiTest {
  protected:
    GameObject* canvas = nullptr;
    // The override replaces the base SetUp, so the base one has to be called explicitly, and it
    // runs before the first canvas is made.
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
    }
    // The tests treat pos as a corner, not the centre: {100, 100} with the default size covers x
    // 100 to 200 and y 100 to 150, which puts {150, 125} in its middle.
    Button* MakeButton(GameObject* parent, const std::string& name, glm::vec2 pos,
                       glm::vec2 size = {100, 50}) {
        GameObject* go = MakeRect(parent, name, pos, size);
        // The image is what a raycast finds. The button only reacts to hits on it, so the image
        // goes on the same object.
        go->AddComponent<UiImage>();
        return go->AddComponent<Button>();
    }
};

TEST_F(EventSystemTest, TapClicksTheTopmostSiblingOnly) {
    Probe under(MakeButton(canvas, "Under", {100, 100}), &j, "under");
    Probe over(MakeButton(canvas, "Over", {120, 110}), &j, "over");
    Frames(1);
    // The point lies in the overlap: Under covers 100..200 by 100..150 and Over covers 120..220 by
    // 110..160. Only sibling order can decide between them.
    Tap({150, 125});
    // The exit comes last because a lifted finger is no longer over anything.
    EXPECT_EQ(j, (std::vector<std::string>{"over.down", "over.up", "over.click", "over.exit"}));
    j.clear();
    // Moving the first to the end of its siblings puts it on top.
    under.button->transform()->SetAsLastSibling();
    Tap({150, 125});
    EXPECT_EQ(j, (std::vector<std::string>{"under.down", "under.up", "under.click", "under.exit"}));
}

TEST_F(EventSystemTest, HigherSortingOrderCanvasWinsOverDrawOrderWithin) {
    GameObject* front = MakeCanvas("Front", 5);
    Probe back(MakeButton(canvas, "Back", {100, 100}), &j, "back");
    Probe top(MakeButton(front, "Top", {100, 100}), &j, "top");
    front->transform()->SetAsFirstSibling();  // scene order does not matter, sortingOrder does
    Frames(1);
    EXPECT_EQ(events->RaycastTopmost({120, 120}), top.button->gameObject());
    // No frame runs between this change and the next query, so the raycast has to read
    // sortingOrder at the time of the call.
    front->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(events->RaycastTopmost({120, 120}), back.button->gameObject());
}

TEST_F(EventSystemTest, CanvasGroupThatBlocksTouchesStopsTheButtonBelowAndOneThatDoesNotLetsItThrough) {
    Probe button(MakeButton(canvas, "Button", {100, 100}), &j, "button");
    // A full-screen panel drawn over the button.
    GameObject* panel = MakeRect(canvas, "Panel", {0, 0}, {800, 600});
    panel->AddComponent<UiImage>()->color = {0, 0, 0, 0.5f};
    auto* group = panel->AddComponent<CanvasGroup>();
    Frames(1);
    Tap({150, 125});
    EXPECT_TRUE(j.empty());
    EXPECT_TRUE(events->IsPointerOverGameObject());  // the mouse rests at 0,0 over the panel

    group->blocksRaycasts = false;  // a hidden panel: touches fall through to what is under it
    // The panel's image is still there and still drawn on top; only the group's flag takes it out
    // of the hit test.
    Tap({150, 125});
    EXPECT_EQ(j, (std::vector<std::string>{"button.down", "button.up", "button.click", "button.exit"}));
    j.clear();
    group->SetEnabled(false);  // a switched-off group has no say: the panel's image blocks again
    Tap({150, 125});
    EXPECT_TRUE(j.empty());
    // blocksRaycasts is still false here, so the panel lets touches through again. The misses
    // below can then only come from the button's own group.
    group->SetEnabled(true);

    // A group over the button itself that stops touches: the button is not hit at all.
    auto* own = button.button->gameObject()->AddComponent<CanvasGroup>();
    own->blocksRaycasts = false;
    Tap({150, 125});
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(events->RaycastTopmost({150, 125}), nullptr);
}

TEST_F(EventSystemTest, PointerUpReachesThePressedButtonAfterThePointerLeftItAndThereIsNoClick) {
    Probe button(MakeButton(canvas, "Pedal", {100, 100}), &j, "pedal");
    Frames(1);
    TouchDown({150, 125}, 4);
    Frames(1);
    EXPECT_TRUE(button.button->isPointerDown());
    TouchMove({400, 400}, 4);  // slides off
    Frames(1);
    // Sliding off reports the exit at once but does not end the press, so up is still owed. In a
    // plain tap the order is the other way round, with up before exit.
    EXPECT_EQ(j, (std::vector<std::string>{"pedal.down", "pedal.exit"}));
    TouchUp({400, 400}, 4);
    Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"pedal.down", "pedal.exit", "pedal.up"}));
    EXPECT_FALSE(button.button->isPointerDown());
}

TEST_F(EventSystemTest, ARepeatedDownOfAHeldFingerIsNotASecondPress) {
    Probe button(MakeButton(canvas, "Horn", {100, 100}), &j, "horn");
    Frames(1);
    TouchDown({150, 125}, 6);
    Frames(1);
    // Same finger id with no lift in between, so the press already under way must simply carry on
    // and end in a single click.
    TouchDown({150, 125}, 6);
    Frames(1);
    TouchUp({150, 125}, 6);
    Frames(1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "horn.down"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "horn.click"), 1);
}

TEST_F(EventSystemTest, LosingFocusEndsAHeldPressOnceWithoutAClick) {
    Probe button(MakeButton(canvas, "Pedal", {100, 100}), &j, "pedal");
    Frames(1);
    TouchDown({150, 125}, 4);
    Frames(1);
    InputEvent lost;
    lost.type = T::FocusLost;
    input.Feed(lost);
    Frames(1);
    EXPECT_FALSE(button.button->isPointerDown());
    // The press already ended with the focus, so this lift has nothing left to release. A second
    // up here would make the count below 2.
    TouchUp({150, 125}, 4);  // the lift the system reports late
    Frames(2);
    EXPECT_EQ(std::count(j.begin(), j.end(), "pedal.up"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "pedal.click"), 0);
}

TEST_F(EventSystemTest, ClickOnlyWhenReleasedOverThePressedElement) {
    Probe a(MakeButton(canvas, "A", {100, 100}), &j, "a");
    Probe b(MakeButton(canvas, "B", {300, 100}), &j, "b");
    Frames(1);
    Mouse(T::MouseDown, {150, 125});
    Mouse(T::MouseMove, {350, 125});
    Mouse(T::MouseUp, {350, 125});
    Frames(1);
    // B logs nothing although the release happened over it: it was never pressed, and the mouse
    // still rests on it, so it has no exit yet.
    EXPECT_EQ(j, (std::vector<std::string>{"a.down", "a.exit", "a.up"}));
    j.clear();
    // Leaving and coming back before the release still clicks.
    Mouse(T::MouseDown, {150, 125});
    Mouse(T::MouseMove, {350, 125});
    Mouse(T::MouseMove, {160, 125});
    Mouse(T::MouseUp, {160, 125});
    Frames(1);
    // The leading b.exit is left over from the first half, where the mouse stopped at {350, 125}
    // over B. Pressing at {150, 125} takes it off B and onto A. The trip to B and back adds a.exit
    // and b.exit, and no a.exit follows the click because the mouse stays over A.
    EXPECT_EQ(j, (std::vector<std::string>{"b.exit", "a.down", "a.exit", "b.exit", "a.up", "a.click"}));
    // The right button does not press UI.
    j.clear();
    Mouse(T::MouseDown, {150, 125}, 1);
    Mouse(T::MouseUp, {150, 125}, 1);
    Frames(1);
    EXPECT_TRUE(j.empty());
}

TEST_F(EventSystemTest, NonInteractableButtonsStillCatchTouchesButDoNothing) {
    Probe button(MakeButton(canvas, "Buy", {100, 100}), &j, "buy");
    Probe below(MakeButton(canvas, "Below", {100, 100}), &j, "below");
    // Below has the same rectangle and now lies underneath. If the disabled button let touches
    // through, below.down would show up in the journal.
    below.button->transform()->SetAsFirstSibling();
    button.button->interactable = false;
    Frames(1);
    Tap({150, 125});
    EXPECT_TRUE(j.empty());
    button.button->interactable = true;
    // The group sits on the canvas, so it reaches both buttons from above. Buy's own flag is true
    // again, yet its state must still come out as Disabled.
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({150, 125});
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(button.button->currentState(), Selectable::State::Disabled);
}

TEST_F(EventSystemTest, HeldButtonThatTurnsNonInteractableStillGetsItsUp) {
    Probe button(MakeButton(canvas, "Pump", {100, 100}), &j, "pump");
    Frames(1);
    TouchDown({150, 125}, 1);
    Frames(1);
    button.button->interactable = false;
    TouchUp({150, 125}, 1);
    Frames(1);
    // The up balances the down already sent, so whoever started something on down can stop it. The
    // click is withheld.
    EXPECT_EQ(j, (std::vector<std::string>{"pump.down", "pump.up"}));
}

TEST_F(EventSystemTest, LabelHitIsHandledByTheButtonAboveIt) {
    Probe button(MakeButton(canvas, "Play", {100, 100}), &j, "play");
    // The label is a child with the button's full size, so it covers the button and takes the hit
    // itself. The press then has to climb to the parent.
    GameObject* label = MakeRect(button.button->gameObject(), "Label", {0, 0}, {100, 50});
    label->AddComponent<Text>()->raycastTarget = true;
    Frames(1);
    EXPECT_EQ(events->RaycastTopmost({150, 125}), label);
    Tap({150, 125});
    EXPECT_EQ(j, (std::vector<std::string>{"play.down", "play.up", "play.click", "play.exit"}));
}

TEST_F(EventSystemTest, PointerOverUiPerTouchAndInactiveOrDisabledElementsAreNotHit) {
    GameObject* go = MakeRect(canvas, "Pad", {0, 0}, {200, 200});
    auto* image = go->AddComponent<UiImage>();
    Frames(1);
    TouchDown({100, 100}, 1);
    TouchDown({500, 500}, 2);
    Frames(1);
    EXPECT_TRUE(events->IsPointerOverGameObject(1));
    EXPECT_FALSE(events->IsPointerOverGameObject(2));
    EXPECT_FALSE(events->IsPointerOverGameObject(3));  // no such touch
    // Each switch below is turned back on before the next goes off, so every false has one cause.
    // Touch 1 stays down and no frame runs between, so the queries must use the current state.
    image->raycastTarget = false;
    EXPECT_FALSE(events->IsPointerOverGameObject(1));
    image->raycastTarget = true;
    image->SetEnabled(false);
    EXPECT_FALSE(events->IsPointerOverGameObject(1));
    image->SetEnabled(true);
    go->SetActive(false);
    EXPECT_FALSE(events->IsPointerOverGameObject(1));
    go->SetActive(true);
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_FALSE(events->IsPointerOverGameObject(1));
}

TEST_F(EventSystemTest, DragsGoToThePressedTriggerUntilRelease) {
    GameObject* pad = MakeRect(canvas, "LookPad", {0, 0}, {400, 600});
    pad->AddComponent<UiImage>();
    auto* trigger = pad->AddComponent<EventTrigger>();
    std::vector<glm::vec2> drags;
    auto s1 = trigger->drag.Subscribe([&](const PointerEventData& e) { drags.push_back(e.position); });
    int begins = 0, ends = 0;
    auto s2 = trigger->beginDrag.Subscribe([&](const PointerEventData&) { begins++; });
    auto s3 = trigger->endDrag.Subscribe([&](const PointerEventData&) { ends++; });
    Frames(1);
    TouchDown({100, 100}, 2);
    TouchMove({150, 100}, 2);
    TouchMove({700, 100}, 2);  // outside the pad: still its drag
    TouchUp({700, 100}, 2);
    Frames(2);
    // The move that begins the drag is also delivered as a drag, so two moves give two positions,
    // and neither is merged away.
    EXPECT_EQ(drags, (std::vector<glm::vec2>{{150, 100}, {700, 100}}));
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(EventSystemTest, HandlerThatDestroysItsObjectDuringAClickIsSafe) {
    Button* b = MakeButton(canvas, "Close", {100, 100});
    int clicks = 0;
    auto sub = b->onClick.Subscribe([&] {
        clicks++;
        // The button is gone before its own click event has finished calling handlers. From here
        // on b dangles, so the rest of the test looks only at clicks.
        Object::DestroyImmediate(b->gameObject());
    });
    Frames(1);
    Tap({150, 125});
    EXPECT_EQ(clicks, 1);
    Tap({150, 125});
    EXPECT_EQ(clicks, 1);
}

// Handlers may take the whole canvas away at once; the rest of the press or release must not touch
// what was under the finger.
TEST_F(EventSystemTest, HandlersThatDestroyTheCanvasMidPressOrReleaseAreSafe) {
    struct Case {
        const char* hook;
        bool onDown;
    };
    for (const Case c : {Case{"down", true}, Case{"up", false}}) {
        SCOPED_TRACE(c.hook);
        // Each round needs its own canvas, because the handler destroys the previous one.
        GameObject* menu = MakeCanvas("Menu");
        Button* b = MakeButton(menu, "Close", {100, 100});
        int clicks = 0, calls = 0;
        auto onClick = b->onClick.Subscribe([&] { clicks++; });
        // ev refers to a member of the button and dies with it, so it is used only to subscribe,
        // before the tap.
        auto& ev = c.onDown ? b->onPointerDown : b->onPointerUp;
        auto sub = ev.Subscribe([&] {
            calls++;
            Object::DestroyImmediate(menu);
        });
        Frames(1);
        Tap({150, 125});
        EXPECT_EQ(calls, 1);
        // Click comes after up in a normal tap, so in both rounds the button is already gone by
        // the time a click would be due.
        EXPECT_EQ(clicks, 0);
        // The fixture's own canvas is empty, so a null result means nothing of the menu can still
        // be hit.
        EXPECT_EQ(events->RaycastTopmost({150, 125}), nullptr);
    }
}

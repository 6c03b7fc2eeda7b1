/*
 * Checks how panels show, fade and hide, how a group moves between panels with a history stack,
 * and how a message box handles its answers. The fixtures build their objects in SetUp; tests then
 * call the components and step game time with Frames, at 60 frames a second, so a quarter-second
 * fade takes about 15 frames. GroupTest reuses the panel fixture with fading off, so its checks
 * need no frames. Most message box tests run one frame first, because the box hides itself when it
 * starts.
 */
#include <gtest/gtest.h>

#include "core/MessageBox.h"
#include "core/UIGroup.h"
#include "core/UIPanel.h"
#include "platform/object/game_object.h"
#include "platform/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using engine::CanvasGroup;
using engine::GameObject;
using testsupport::EngineTest;

namespace {

// Panels are created under one parent, so their order among siblings can be checked.
class PanelTest : public EngineTest {
  protected:
    GameObject* parent = nullptr;
    void SetUp() override { parent = GameObject::Create("Menu"); }

    // The CanvasGroup must be added before the UIPanel, which takes it from its own object as soon
    // as it is added. The panel comes back hidden.
    UIPanel* MakePanel(const std::string& name, bool fade = true) {
        GameObject* go = GameObject::Create(name, parent->transform());
        go->AddComponent<CanvasGroup>();
        auto* p = go->AddComponent<UIPanel>();
        p->fadeCanvasGroup = fade;
        return p;
    }
    static bool Shown(const UIPanel* p) { return p->gameObject()->activeSelf(); }
    static float Alpha(const UIPanel* p) { return p->canvasGroup->alpha; }
};

TEST_F(PanelTest, StartsHiddenAndFadesInOverAQuarterSecondOfGameTime) {
    UIPanel* p = MakePanel("A");
    ASSERT_NE(p->canvasGroup, nullptr) << "taken from its own object";
    EXPECT_FALSE(Shown(p));
    EXPECT_FALSE(p->canvasGroup->interactable);

    p->Activate();
    EXPECT_TRUE(Shown(p));
    EXPECT_FLOAT_EQ(Alpha(p), 0.0f);
    Frames(8);  // 0.133 s
    // 8 frames are 0.133 s of 0.25 s, so alpha should be near 0.53. The tolerance leaves room for
    // about one frame more or less.
    EXPECT_NEAR(Alpha(p), 0.5f, 0.08f);
    EXPECT_FALSE(p->canvasGroup->interactable) << "input follows at the end of the fade";
    // 18 frames in all make 0.3 s, safely past the end of the fade.
    Frames(10);
    EXPECT_FLOAT_EQ(Alpha(p), 1.0f);
    EXPECT_TRUE(p->canvasGroup->interactable);
    EXPECT_TRUE(p->canvasGroup->blocksRaycasts);
}

TEST_F(PanelTest, FadeStandsStillWhileGameTimeIsStopped) {
    UIPanel* p = MakePanel("A");
    p->Activate();
    // Set after Activate, so the fade is already under way when time stops. Thirty frames would be
    // twice its length if it ran on real time.
    engine::Time::SetTimeScale(0.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(Alpha(p), 0.0f);
    engine::Time::SetTimeScale(1.0f);
    Frames(20);
    EXPECT_FLOAT_EQ(Alpha(p), 1.0f);
}

// The object has to stay active while it fades out and is switched off only at the end, so Shown
// changes later than the call.
TEST_F(PanelTest, DeactivateFadesOutThenHidesAndAnInactivePanelStaysInactive) {
    UIPanel* p = MakePanel("A");
    p->Activate();
    Frames(20);
    p->Deactivate();
    EXPECT_TRUE(Shown(p)) << "still fading";
    Frames(20);
    EXPECT_FALSE(Shown(p));
    EXPECT_FLOAT_EQ(Alpha(p), 0.0f);
    EXPECT_FALSE(p->canvasGroup->blocksRaycasts);

    // Already inactive: no fade is started, nothing is shown.
    p->Deactivate();
    EXPECT_FALSE(Shown(p));
    Frames(20);
    EXPECT_FALSE(Shown(p));
    EXPECT_FLOAT_EQ(Alpha(p), 0.0f);
}

// No frame is run here: without fading, both calls must have their whole effect before they
// return.
TEST_F(PanelTest, WithoutFadeShowAndHideAreImmediate) {
    UIPanel* p = MakePanel("A", false);
    p->Activate();
    EXPECT_FLOAT_EQ(Alpha(p), 1.0f);
    EXPECT_TRUE(p->canvasGroup->interactable);
    p->Deactivate();
    EXPECT_FALSE(Shown(p));
    EXPECT_FLOAT_EQ(Alpha(p), 0.0f);
}

TEST_F(PanelTest, ReshowDuringFadeOutCancelsTheHide) {
    UIPanel* p = MakePanel("A");
    p->Activate();
    Frames(20);
    p->Deactivate();
    // Five frames are a third of the fade-out, so the hide is still pending when Activate comes.
    Frames(5);
    p->Activate();
    // Long enough for both fades to finish, so a hide that had not been cancelled would have
    // switched the panel off by now.
    Frames(40);
    EXPECT_TRUE(Shown(p));
    EXPECT_FLOAT_EQ(Alpha(p), 1.0f);
}

// A starts at index 0 and B at 1. Activating A moves it to 1 and B back to 0; B without
// keepOnFront then stays at 0, which leaves A at 1.
TEST_F(PanelTest, KeepOnFrontMovesThePanelLastAmongSiblings) {
    UIPanel* a = MakePanel("A");
    UIPanel* b = MakePanel("B");
    a->Activate();
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    b->keepOnFront = false;
    b->Activate();
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
}

TEST_F(PanelTest, BackClickRaisesTheEvent) {
    UIPanel* p = MakePanel("A");
    int backs = 0;
    auto sub = p->OnBackClickEvent.Subscribe([&] { ++backs; });
    p->OnBackClick();
    EXPECT_EQ(backs, 1);
}

TEST_F(PanelTest, AnInactiveAtCreationPanelShownForTheFirstTimeStaysShown) {
    GameObject* go = GameObject::Create("Late", parent->transform());
    // Must come before the components are added: on an inactive object the panel's Awake waits
    // until the object is first switched on, which here happens inside Activate.
    go->SetActive(false);
    go->AddComponent<CanvasGroup>();
    auto* p = go->AddComponent<UIPanel>();
    EXPECT_FALSE(p->awoken());
    p->Activate();
    EXPECT_TRUE(Shown(p)) << "its first Awake must not hide it again";
    Frames(20);
    EXPECT_FLOAT_EQ(Alpha(p), 1.0f);
}

// Three panels without fading under one group, started with panel A showing.
class GroupTest : public PanelTest {
  protected:
    UIGroup* group = nullptr;
    UIPanel *a = nullptr, *b = nullptr, *c = nullptr;
    void SetUp() override {
        // Creates the parent that MakePanel attaches to, so it has to run first.
        PanelTest::SetUp();
        a = MakePanel("A", false);
        b = MakePanel("B", false);
        c = MakePanel("C", false);
        group = parent->AddComponent<UIGroup>();
        group->panels = {a, b, c};
        group->startPanel = a;
        // Called directly instead of waiting for a frame, once the panel list and the start panel
        // are set.
        group->StartGroup();
    }
};

TEST_F(GroupTest, StartGroupShowsOnlyTheStartPanel) {
    EXPECT_TRUE(Shown(a));
    EXPECT_FALSE(Shown(b));
    EXPECT_FALSE(Shown(c));
    EXPECT_EQ(group->currentPanel(), a);
    EXPECT_TRUE(group->panelHistory.empty());
}

// From A, showing B pushes A and showing C pushes B, so the history is {A, B}. Back takes B, then
// A, and a third Back on the empty stack leaves A showing.
TEST_F(GroupTest, ShowPanelPushesTheCurrentAndBackReturnsThroughTheStack) {
    group->ShowPanel(b);
    group->ShowPanel(c);
    EXPECT_EQ(group->panelHistory, (std::vector<UIPanel*>{a, b}));
    EXPECT_TRUE(Shown(c));
    EXPECT_FALSE(Shown(a));
    EXPECT_FALSE(Shown(b));

    group->Back();
    EXPECT_EQ(group->currentPanel(), b);
    EXPECT_TRUE(Shown(b));
    EXPECT_FALSE(Shown(c));
    group->Back();
    EXPECT_EQ(group->currentPanel(), a);
    group->Back();  // empty stack
    EXPECT_EQ(group->currentPanel(), a);
    EXPECT_TRUE(Shown(a));
}

// Showing the current panel again must not push it, or the next Back would lead to the panel
// already on screen.
TEST_F(GroupTest, CurrentOrNoPanelIsIgnored) {
    group->ShowPanel(a);
    group->ShowPanel(nullptr);
    EXPECT_TRUE(group->panelHistory.empty());
    EXPECT_EQ(group->currentPanel(), a);
}

// With both flags off the start panel stays visible and is not pushed, yet the new panel still
// becomes the current one.
TEST_F(GroupTest, PanelThatKeepsOthersAndDoesNotCloseTheCurrentShowsOverIt) {
    c->closeOthersOnActivate = false;
    c->closeCurrentGroup = false;
    group->ShowPanel(c);
    EXPECT_TRUE(Shown(a));
    EXPECT_TRUE(Shown(c));
    EXPECT_TRUE(group->panelHistory.empty());
    EXPECT_EQ(group->currentPanel(), c);
}

class MessageBoxTest : public EngineTest {
  protected:
    MessageBox* box = nullptr;
    engine::Text *up = nullptr, *center = nullptr, *down = nullptr;
    GameObject *ok = nullptr, *yes = nullptr, *no = nullptr;
    void SetUp() override {
        GameObject* go = GameObject::Create("MessageBox");
        box = go->AddComponent<MessageBox>();
        auto line = [&](const char* n) {
            return GameObject::Create(n, go->transform())->AddComponent<engine::Text>();
        };
        // The chained assignments make the fixture's pointer and the box's field name the same
        // object, so tests can read what the box writes.
        up = box->UpLineText = line("Up");
        center = box->CenterLineText = line("Center");
        down = box->DownLineText = line("Down");
        ok = box->OkButtonObj = GameObject::Create("Ok", go->transform());
        yes = box->YesButtonObj = GameObject::Create("Yes", go->transform());
        no = box->NoButtonObj = GameObject::Create("No", go->transform());
    }
    bool Up() const { return box->gameObject()->activeSelf(); }
};

// The instance is set as soon as the component is added, but hiding waits for the first frame.
TEST_F(MessageBoxTest, HidesAtStartAndIsTheInstance) {
    EXPECT_EQ(MessageBox::Instance(), box);
    Frames(1);
    EXPECT_FALSE(Up());
}

TEST_F(MessageBoxTest, OneLineGoesToTheCentreTwoLinesAboveAndBelow) {
    Frames(1);
    // A single line goes to the centre and only Ok is offered. The question further down must
    // clear the centre again, or "one" would stay between its two lines.
    box->ShowMessage("one", "");
    EXPECT_TRUE(Up());
    EXPECT_EQ(up->text(), "");
    EXPECT_EQ(center->text(), "one");
    EXPECT_EQ(down->text(), "");
    EXPECT_TRUE(ok->activeSelf());
    EXPECT_FALSE(yes->activeSelf());
    EXPECT_FALSE(no->activeSelf());

    box->AskMeessage("first", "second");  // replaces the texts of the one still shown
    EXPECT_EQ(up->text(), "first");
    EXPECT_EQ(center->text(), "");
    EXPECT_EQ(down->text(), "second");
    EXPECT_FALSE(ok->activeSelf());
    EXPECT_TRUE(yes->activeSelf());
    EXPECT_TRUE(no->activeSelf());
}

TEST_F(MessageBoxTest, AnswersHideTheBoxThenCallBackOnce) {
    Frames(1);
    std::vector<std::string> calls;
    // The callback records whether the box is still up when it runs, so "ok" proves that hiding
    // came first. The second click must find no callback left.
    box->ShowMessage("m", "", [&] { calls.push_back(Up() ? "ok-while-up" : "ok"); });
    box->OnOkClick();
    box->OnOkClick();
    EXPECT_EQ(calls, (std::vector<std::string>{"ok"}));

    box->AskMeessage("q", "", [&](bool r) { calls.push_back(r ? "yes" : "no"); });
    box->OnYesClick();
    box->AskMeessage("q", "", [&](bool r) { calls.push_back(r ? "yes" : "no"); });
    box->OnNoClick();
    EXPECT_EQ(calls, (std::vector<std::string>{"ok", "yes", "no"}));
    EXPECT_FALSE(Up());

    // Without a callback a click still has to hide the box and must not call an empty function.
    box->ShowMessage("no action", "");
    box->OnOkClick();
    EXPECT_FALSE(Up());
}

// This works only if the box hides and lets go of the old callback before calling it. Hiding
// afterwards would close the second message at once.
TEST_F(MessageBoxTest, CallbackMayShowTheNextMessage) {
    Frames(1);
    box->ShowMessage("first", "", [&] { box->ShowMessage("second", ""); });
    box->OnOkClick();
    EXPECT_TRUE(Up());
    EXPECT_EQ(center->text(), "second");
}

// The hide at start must not undo a message shown before the first frame, so the box hides itself
// only if nothing has been asked of it yet.
TEST_F(MessageBoxTest, MessageAskedForBeforeTheBoxStartsStaysUp) {
    box->ShowMessage("early", "");
    Frames(1);
    EXPECT_TRUE(Up());
    EXPECT_EQ(center->text(), "early");
}

}  // namespace

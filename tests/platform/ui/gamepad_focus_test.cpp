// Menus on a pad, with a virtual controller: the focus walks a small board of buttons the way the
// d-pad and stick point, never lands on what a finger could not press, and A taps the focused one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/gamepad.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/gamepad_focus.h"
#include "platform/ui/ui_image.h"
#include "support/virtual_pad.h"
#include "ui_fixture.h"

using namespace engine;
using B = GamepadButton;

namespace {

// Two rows of buttons on an 800 x 600 screen:
//   TL   TM   N    TR      N: not interactable
//   BL   H    C    BR      H: hidden, C: covered by a panel on a canvas above
class GamepadFocusTest : public testsupport::UiTest {
  protected:
    testsupport::PluggedPad pad;
    GameObject* canvas = nullptr;
    std::vector<ScopedSubscription> subs;

    Button* Make(const std::string& name, glm::vec2 pos) {
        GameObject* go = MakeRect(canvas, name, pos, {100, 50});
        go->AddComponent<UiImage>();
        auto* b = go->AddComponent<Button>();
        subs.emplace_back(b->onClick.Subscribe([this, name] { j.push_back(name + ".click"); }));
        subs.emplace_back(b->onPointerDown.Subscribe([this, name] { j.push_back(name + ".down"); }));
        subs.emplace_back(b->onPointerUp.Subscribe([this, name] { j.push_back(name + ".up"); }));
        return b;
    }
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("Menu", 0);
        for (auto [name, pos] : {std::pair{"TL", glm::vec2(50, 400)},
                                 {"TM", {300, 400}},
                                 {"TR", {620, 400}},
                                 {"BL", {50, 150}},
                                 {"BR", {620, 150}}})
            Make(name, pos);
        Make("N", {480, 400})->interactable = false;
        Make("H", {300, 150})->gameObject()->SetActive(false);
        Make("C", {480, 150});
        GameObject* over = MakeCanvas("Over", 5);
        MakeRect(over, "Panel", {470, 140}, {120, 70})->AddComponent<UiImage>();
        ASSERT_TRUE(pad.Start(input));
        Frames(1);
    }
    void TearDown() override {
        pad.Stop();
        UiTest::TearDown();
    }
    std::string Focused() const {
        const Button* b = events->gamepadFocus().focused();
        return b ? b->gameObject()->name() : "none";
    }
    void Tap(B b) {
        pad.Button(b, true);
        Frames(1);
        pad.Button(b, false);
        Frames(1);
    }
};

TEST_F(GamepadFocusTest, TheDpadAndStickWalkToTheNearestButtonThatWayAndSkipWhatAFingerCouldNotPress) {
    EXPECT_EQ(Focused(), "TM") << "the first focus is the central of the equal buttons";
    EXPECT_TRUE(Gamepad::menuNavigation());
    struct Step {
        B press;
        const char* want;
    };
    const Step walk[] = {
        {B::DpadRight, "TR"},                       // past N, which is not interactable
        {B::DpadDown, "BR"},  {B::DpadLeft, "BL"},  // past C (covered) and H (hidden)
        {B::DpadUp, "TL"},    {B::DpadLeft, "TL"},  // nothing further that way: it stays
        {B::DpadUp, "TL"},
    };
    for (const Step& s : walk) {
        Tap(s.press);
        EXPECT_EQ(Focused(), s.want) << Gamepad::ButtonName(s.press);
    }

    // The stick moves one step when pushed, then repeats only after a pause while held.
    pad.Axis(GamepadAxis::LeftX, 1.0f);
    Frames(1);
    EXPECT_EQ(Focused(), "TM");
    Frames(12);  // a fifth of a second
    EXPECT_EQ(Focused(), "TM");
    Frames(24);
    EXPECT_EQ(Focused(), "TR");
    pad.Axis(GamepadAxis::LeftX, 0.0f);
    Frames(1);
    EXPECT_TRUE(j.empty()) << "moving the focus presses nothing";
}

TEST_F(GamepadFocusTest, AFocusedButtonThatIsHiddenOrCoveredHandsTheFocusToTheNearestOne) {
    Tap(B::DpadRight);
    ASSERT_EQ(Focused(), "TR");
    GameObject::Find("Menu/TR")->SetActive(false);
    Frames(1);
    EXPECT_EQ(Focused(), "BR");
    // A page opening over the board takes the focus to its own button.
    GameObject* page = MakeCanvas("Page", 10);
    MakeRect(page, "Shade", {0, 0}, {800, 600})->AddComponent<UiImage>();
    GameObject* ok = MakeRect(page, "Ok", {350, 275}, {100, 50});
    ok->AddComponent<UiImage>();
    ok->AddComponent<Button>();
    Frames(1);
    EXPECT_EQ(Focused(), "Ok");
    ASSERT_EQ(events->gamepadFocus().targets().size(), 1u) << "nothing under the page is a target";
    page->SetActive(false);
    Frames(1);
    EXPECT_EQ(Focused(), "TM") << "back on the board: a new screen starts on its main button";
}

TEST_F(GamepadFocusTest, AClicksTheFocusedButtonAsAFingerTapAndTheRingShowsIt) {
    Tap(B::DpadDown);
    ASSERT_EQ(Focused(), "BL");  // from TM straight down is nothing; BL is the nearest below
    pad.Button(B::A, true);
    Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"BL.down"})) << "held: down, no click yet";
    pad.Button(B::A, false);
    Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"BL.down", "BL.up", "BL.click"}));

    // The ring is drawn just outside the focused button.
    UiDrawList list;
    const_cast<GamepadFocus&>(events->gamepadFocus()).BuildOverlay(list, {800, 600});
    ASSERT_FALSE(list.vertices.empty());
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const UiVertex& v : list.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    EXPECT_LT(lo.x, 50.0f);
    EXPECT_LT(lo.y, 150.0f);
    EXPECT_GT(hi.x, 150.0f);
    EXPECT_GT(hi.y, 200.0f);
    EXPECT_LT(hi.x - lo.x, 130.0f) << "around BL only";
}

TEST_F(GamepadFocusTest, BIsTheBackKeyOnlyWhileAMenuHasThePadAndUnpluggingDropsTheFocus) {
    pad.Button(B::B, true);
    Frames(1);
    EXPECT_TRUE(Input::GetBackKeyDown());
    pad.Button(B::B, false);
    Frames(1);

    // The drive's own buttons are no focus targets: B is then the pad's, not the back key.
    canvas->AddComponent<GamepadFocusSkip>();
    Frames(1);
    EXPECT_EQ(Focused(), "none");
    EXPECT_FALSE(Gamepad::menuNavigation());
    pad.Button(B::B, true);
    Frames(1);
    EXPECT_FALSE(Input::GetBackKeyDown());
    pad.Button(B::B, false);
    pad.Button(B::Back, true);
    Frames(1);
    EXPECT_TRUE(Input::GetBackKeyDown()) << "Back (Select) is the back key always";
    pad.Button(B::Back, false);
    canvas->GetComponent<GamepadFocusSkip>()->skip = false;
    Frames(1);
    EXPECT_NE(Focused(), "none");

    // A held on a button when the pad goes: the button is let go without a click.
    pad.Button(B::A, true);
    Frames(1);
    pad.Unplug();
    Frames(1);
    EXPECT_EQ(Focused(), "none");
    EXPECT_FALSE(Gamepad::menuNavigation());
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[1], j[0].substr(0, j[0].find('.')) + ".up");
}

}  // namespace

// Input scripts: what parses, what is refused, and what playing one does to the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../ui/ui_fixture.h"
#include "platform/application.h"
#include "platform/input/input.h"
#include "platform/input/input_script_player.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_image.h"
#include "support/temp_dir.h"

using namespace engine;
using K = InputAction::Kind;

TEST(InputScriptParse, AcceptsEveryActionAndSkipsCommentsAndBlankLines) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(
        InputScript::Parse("# warm up\n"
                           "0 click Canvas/Menu/Play Button\n"
                           "\n"
                           "0.5 down Canvas/Gas\r\n"
                           "1.25 up Canvas/Gas\n"
                           "1.25 key_down left shift\n"
                           "2 key_up Space\n"
                           "2 touch_down 10 20.5\n"
                           "2.1 touch_move -3 +4\n"
                           "2.2 touch_up 0 0\n"
                           "3 screenshot out/shot 1.png\n"
                           "3.5 place passenger\n"
                           "4 quit",
                           s, &error))
        << error;
    // Eleven actions from thirteen lines: the comment and the blank line produce none.
    ASSERT_EQ(s.actions.size(), 11u);
    EXPECT_EQ(s.actions[0].kind, K::Click);
    EXPECT_EQ(s.actions[0].argument, "Canvas/Menu/Play Button");
    EXPECT_EQ(s.actions[0].line, 2);
    // This line ended in \r\n; the \r must not stay in the path, or no object would match it.
    EXPECT_EQ(s.actions[1].argument, "Canvas/Gas");
    // The next action has the same 1.25: equal times are accepted, and only a smaller one is
    // refused as going backwards.
    EXPECT_DOUBLE_EQ(s.actions[2].time, 1.25);
    EXPECT_EQ(s.actions[3].argument, "Left Shift");  // SDL's spelling
    // Numbers may carry either sign, so "-3 +4" reads as (-3, 4).
    EXPECT_EQ(s.actions[6].point, glm::vec2(-3, 4));
    // A path runs to the end of the line, so spaces inside it need no quotes.
    EXPECT_EQ(s.actions[8].argument, "out/shot 1.png");
    EXPECT_EQ(s.actions[9].kind, K::Place);
    EXPECT_EQ(s.actions[9].argument, "passenger");
    EXPECT_EQ(s.actions[10].kind, K::Quit);
    EXPECT_EQ(s.actions[10].line, 13);
}

TEST(InputScriptParse, RefusesBadLinesWithLineNumberAndReasonAndKeepsTheOldScript) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"x click A", "line 1: expected a time in seconds, got \"x\""},
        {"-1 click A", "line 1: expected a time in seconds, got \"-1\""},
        {"nan quit", "line 1: expected a time in seconds, got \"nan\""},
        {"1 quit\n0.5 quit", "line 2: time goes backwards"},
        {"# c\n1 jump A", "line 2: unknown action \"jump\""},
        {"1 click", "line 1: click needs an object path"},
        {"1 screenshot   ", "line 1: screenshot needs a file path"},
        {"1 report", "line 1: report needs a file path"},
        {"1 key_down Spcae", "line 1: unknown key \"Spcae\""},
        {"1 key_up", "line 1: key_up needs a key name"},
        {"1 touch_down 10", "line 1: touch_down needs two numbers: x y"},
        {"1 touch_move 10 20 30", "line 1: touch_move needs two numbers: x y"},
        {"1 touch_up 1e999 0", "line 1: touch_up needs two numbers: x y"},
        {"1 touch_down 0 -1e300", "line 1: touch_down needs two numbers: x y"},
        {"1 quit now", "line 1: quit takes nothing after it"},
        {"1 place", "line 1: place needs one word: where"},
        {"1 place the kerb", "line 1: place needs one word: where"},
        {"5", "line 1: unknown action \"\""},
        {"1 pad_down Z", "line 1: pad_down needs a pad button, not \"Z\""},
        {"1 pad_up a", "line 1: pad_up needs a pad button, not \"a\""},
        {"1 pad_axis Wheel 1", "line 1: pad_axis needs a pad axis, not \"Wheel\""},
        {"1 pad_axis LeftX 2", "line 1: pad_axis needs a value from -1 to 1"},
        {"1 pad_axis LeftX", "line 1: pad_axis needs a value from -1 to 1"},
        {"1 pad_unplug now", "line 1: pad_unplug takes nothing after it"},
    };
    // A known one-action script goes in first. Each refused text must leave it alone, so the size
    // checked in the loop stays 1; a parser that filled the output while still reading would
    // change it.
    InputScript s;
    ASSERT_TRUE(InputScript::Parse("0 quit", s));
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, s, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        ASSERT_EQ(s.actions.size(), 1u);
    }
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/script.txt", s, &error));
    EXPECT_EQ(error, "cannot open input script /nonexistent/script.txt");
    // One byte over the limit and nothing but '#', so the length gets it refused and not a bad
    // action.
    EXPECT_FALSE(InputScript::Parse(std::string(InputScript::kMaxBytes + 1, '#'), s, &error));
}

// Runs scripts against a live canvas. The fixture owns the player while the input system is only
// given a raw pointer to it, so a player has to be removed as a source before it is destroyed or
// replaced.
class InputScriptPlayerTest : public testsupport::UiTest {
  protected:
    std::unique_ptr<InputScriptPlayer> player;
    GameObject* canvas = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        // The quit request is static and outlives a test. It is cleared before and after, so a
        // script that quits cannot affect the next test.
        Application::ClearQuitRequest();
        canvas = MakeCanvas("Hud");
    }
    void TearDown() override {
        // Must come before the player member is destroyed, while the pointer is still good. A test
        // that never started a player has nothing to remove.
        if (player) input.RemoveSource(player.get());
        Application::ClearQuitRequest();
        UiTest::TearDown();
    }
    void Play(const char* text) {
        InputScript s;
        std::string error;
        ASSERT_TRUE(InputScript::Parse(text, s, &error)) << error;
        // Assigning destroys the previous player, so a test that calls this twice removes the old
        // one from the input system first.
        player = std::make_unique<InputScriptPlayer>(std::move(s));
        input.AddSource(player.get());
    }
    // Puts a 100 by 50 button directly under the canvas, so scripts reach it as "Hud/" plus its
    // name.
    Button* MakeButton(const std::string& name, glm::vec2 pos) {
        GameObject* go = MakeRect(canvas, name, pos, {100, 50});
        go->AddComponent<UiImage>();
        return go->AddComponent<Button>();
    }
};

TEST_F(InputScriptPlayerTest, ClickTapsThroughTheEventSystemAndACoveredButtonStopsTheRun) {
    int play = 0, store = 0, after = 0;
    // The handles s1 to s3 are kept for the whole test because a subscription ends when its handle
    // goes.
    auto s1 = MakeButton("Play", {100, 100})->onClick.Subscribe([&] { play++; });
    Button* storeButton = MakeButton("Store", {300, 100});
    auto s2 = storeButton->onClick.Subscribe([&] { store++; });
    auto s3 = MakeButton("After", {100, 300})->onClick.Subscribe([&] { after++; });
    // A child of the button is part of it: a tap on the label still presses the button.
    GameObject* label = MakeRect(storeButton->gameObject(), "Label", {0, 0}, {100, 50});
    label->AddComponent<UiImage>();
    Play("0.1 click Hud/Play\n0.2 click Hud/Store\n0.2 click Hud/Store/Label\n0.5 quit");
    // A frame is 1/60 s, so 20 frames reach 0.33 s: past the clicks at 0.1 and 0.2, short of the
    // quit at 0.5.
    Frames(20);
    EXPECT_EQ(play, 1);
    // Two clicks share the time 0.2, one on the button and one on its label, and each counts as a
    // separate tap.
    EXPECT_EQ(store, 2);
    EXPECT_FALSE(player->failed());

    // Spans x from 250 to 800, so it hides Store at 300 to 400 but leaves Play and After, both at
    // 100 to 200, free. After stays unclicked only because the run has stopped.
    GameObject* cover = MakeRect(canvas, "Cover", {250, 0}, {550, 600});
    cover->AddComponent<UiImage>();
    for (const char* script : {"0.1 click Hud/Play\n0.2 click Hud/Store\n0.3 click Hud/After\n1 quit",
                               "0.1 click Hud/Play\n0.2 click Hud/Store/Label\n0.3 click Hud/After\n"}) {
        Application::ClearQuitRequest();
        // Play is about to replace the player, so the old one is taken out of the input system
        // first.
        input.RemoveSource(player.get());
        LogCapture log;
        play = store = after = 0;
        Play(script);
        // 30 frames reach 0.5 s, beyond the click on After at 0.3 but before the first script's
        // quit at 1; the second script has no quit. The quit request seen below therefore comes
        // from the failed tap.
        Frames(30);
        EXPECT_EQ(play, 1) << script;
        EXPECT_EQ(store, 0) << script << ": under the cover";
        EXPECT_EQ(after, 0) << script << ": the run stopped at the covered tap";
        EXPECT_TRUE(Application::IsQuitRequested());
        EXPECT_TRUE(player->failed());
        // The message names the path as the script wrote it, so a tap on the label reports the
        // label and not the button that holds it.
        const std::string target =
            std::string(script).find("Label") != std::string::npos ? "Hud/Store/Label" : "Hud/Store";
        const std::string expect = "line 2: \"" + target + "\" is covered by \"Hud/Cover\"";
        EXPECT_EQ(player->error(), expect);
        EXPECT_TRUE(log.Contains("[InputScript] " + expect));
    }
}

TEST_F(InputScriptPlayerTest, DownAndUpHoldAButtonAndKeysReachInput) {
    Button* gas = MakeButton("Gas", {100, 100});
    std::vector<std::string> seen;
    auto s1 = gas->onPointerDown.Subscribe([&] { seen.push_back("down"); });
    auto s2 = gas->onPointerUp.Subscribe([&] { seen.push_back("up"); });
    // The key is pressed as "n" and released as "N": key names match without case, so both mean
    // the same key.
    Play("0 down Hud/Gas\n0 key_down n\n0.5 up Hud/Gas\n0.5 key_up N");
    // Actions at time 0 already run in the first frame.
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown("N"));
    EXPECT_EQ(seen, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(gas->isPointerDown());
    Frames(28);  // frame 29: 0.483 s
    EXPECT_TRUE(Input::GetKey("N"));
    EXPECT_EQ(seen.size(), 1u);
    Frames(1);  // frame 30: 0.5 s
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
    EXPECT_TRUE(Input::GetKeyUp("N"));
}

TEST_F(InputScriptPlayerTest, PadActionsPressAScriptedControllerAndUnpluggingLetsGo) {
    // The script has no pad_up: unplugging alone has to release the button and return the trigger
    // to 0.
    Play("0 pad_down A\n0 pad_axis RightTrigger 0.75\n0 pad_axis LeftY -1\n0.5 pad_unplug");
    Frames(1);
    EXPECT_TRUE(Gamepad::isConnected());
    EXPECT_TRUE(Gamepad::GetButtonDown(GamepadButton::A));
    EXPECT_FLOAT_EQ(Gamepad::GetAxis(GamepadAxis::RightTrigger), 0.75f);
    EXPECT_FLOAT_EQ(Gamepad::GetAxis(GamepadAxis::LeftY), -1.0f);
    // With the first frame this makes 30, which is 0.5 s, when the pad is unplugged. The button's
    // release shows in that same frame.
    Frames(29);
    EXPECT_FALSE(Gamepad::isConnected());
    EXPECT_TRUE(Gamepad::GetButtonUp(GamepadButton::A));
    EXPECT_EQ(Gamepad::GetAxis(GamepadAxis::RightTrigger), 0.0f);
}

TEST_F(InputScriptPlayerTest, ClockIsUnscaledSoAPausedGameStillPlaysTheScript) {
    Play("1 touch_down 10 10\n1.5 touch_up 10 10");
    // Scaled time now stands still. A player that used it would never reach the first action.
    Time::SetTimeScale(0.0f);
    // 59 frames are 0.983 s, just short of the touch at 1 s; the next frame reaches it.
    Frames(59);
    EXPECT_EQ(Input::touchCount(), 0);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_NEAR(player->clock(), 1.0, 1e-4);
    // Frame 91 in all. The lift at 1.5 s falls on frame 90, where the ended touch is still
    // counted, so the count drops to 0 one frame later.
    Frames(31);
    EXPECT_EQ(Input::touchCount(), 0);
    // The time scale is static too, so it goes back to normal for the tests that follow.
    Time::SetTimeScale(1.0f);
}

TEST_F(InputScriptPlayerTest, MissingOrHiddenObjectStopsTheRunWithLineAndReason) {
    GameObject* hidden = MakeButton("Hidden", {0, 0})->gameObject();
    // The object exists but is inactive, and a script gets the same "no active object" error as
    // for a path that leads nowhere.
    hidden->SetActive(false);
    for (const char* script :
         {"0 quit\n", "0.1 click Hud/Nowhere\n0.2 quit", "# x\n\n0.1 down Hud/Hidden\n1 quit"}) {
        Application::ClearQuitRequest();
        if (player) input.RemoveSource(player.get());
        LogCapture log;
        Play(script);
        Frames(20);
        EXPECT_TRUE(Application::IsQuitRequested()) << script;
        // A normal quit and a failure both request a quit; only failed() tells them apart. This
        // script is the normal case, so the error checks are skipped.
        if (std::string(script) == "0 quit\n") {
            EXPECT_FALSE(player->failed());
            continue;
        }
        EXPECT_TRUE(player->failed());
        const std::string expect = std::string(script).find("Nowhere") != std::string::npos
                                       ? "line 1: no active object at \"Hud/Nowhere\""
                                       : "line 3: no active object at \"Hud/Hidden\"";
        EXPECT_EQ(player->error(), expect);
        EXPECT_TRUE(log.Contains("[InputScript] " + expect));
    }
}

TEST_F(InputScriptPlayerTest, ObjectWithoutRectFallsBackToItsButtonAndScreenshotsUseTheHook) {
    // Created without the rect that MakeRect gives, so there is no place on screen to tap. The
    // click has to reach the Button component itself.
    GameObject* bare = GameObject::Create("Bare");
    int clicks = 0;
    auto sub = bare->AddComponent<Button>()->onClick.Subscribe([&] { clicks++; });
    // Has neither a rect nor a button, so pressing it must fail.
    GameObject::Create("Plain");
    const testsupport::TempDir scratch("taxi-script");
    const auto& dir = scratch.path();
    const auto file = dir / "play.txt";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before Load reads it.
    std::ofstream(file) << "0 click Bare\n0 screenshot shots/a.png\n0.2 down Plain\n";
    player = std::make_unique<InputScriptPlayer>();
    std::string error;
    ASSERT_TRUE(player->Load(file.string(), &error)) << error;
    std::vector<std::string> shots;
    // Set before the first frame, because the screenshot is due at time 0. The hook receives the
    // path as the script spells it.
    player->onScreenshot = [&](const std::string& p) { shots.push_back(p); };
    input.AddSource(player.get());
    Frames(20);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(shots, (std::vector<std::string>{"shots/a.png"}));
    EXPECT_TRUE(player->failed());
    EXPECT_EQ(player->error(), "line 3: \"Plain\" has no rect to press");
}

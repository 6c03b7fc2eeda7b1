// The game on a pad alone, with a virtual controller in the Control scene: the focus reaches every
// button of a menu page, A presses through the splash and the main menu into a drive and through the
// help card, the right trigger takes the car down the road, Start pauses and B continues.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/control/control_scene.h"
#include "content/game_content.h"
#include "core/Base.h"
#include "core/GameCore.h"
#include "economy/PlayerCars.h"
#include "platform/input/gamepad.h"
#include "platform/input/input_system.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/render/render_settings.h"
#include "platform/screen.h"
#include "platform/store/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/gamepad_focus.h"
#include "platform/window/render_device.h"
#include "support/engine_fixture.h"
#include "support/virtual_pad.h"
#include "vehicle/CarController.h"

using namespace engine;
using B = GamepadButton;

namespace {

class GamepadSceneTest : public testsupport::EngineTest {
  protected:
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenMemory();
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateNull();
    InputSystem input;
    testsupport::PluggedPad pad;

    GamepadSceneTest() {
        SettingsStore::SetCurrent(store.get());
        PlayerCars::ReloadFromStore();
    }
    ~GamepadSceneTest() override {
        RenderSettings::Reset();
        SettingsStore::SetCurrent(nullptr);
        PlayerCars::ReloadFromStore();
    }
    void SetUp() override {
        engine.AddSystem(&device->system());
        engine.AddSystem(&input);
        Screen::SetSize({1280, 720});
        content::RegisterGameContent();
        ASSERT_TRUE(pad.Start(input));
    }
    void TearDown() override {
        pad.Stop();
        engine.RemoveSystem(&input);
        input.Shutdown();
        engine.RemoveSystem(&device->system());
    }

    static const GamepadFocus& Focus() { return EventSystem::current()->gamepadFocus(); }
    static std::string FocusedPath() {
        const Button* b = EventSystem::current() ? Focus().focused() : nullptr;
        return b ? b->gameObject()->Path() : "none";
    }
    static std::string Targets() {
        std::string out;
        for (const FocusTarget& t : Focus().targets()) out += t.button->gameObject()->Path() + " ";
        return out;
    }
    void Press(B b, int settle = 2) {
        pad.Button(b, true);
        Frames(1);
        pad.Button(b, false);
        Frames(settle);
    }
    // The d-pad presses from the focus to the button at `path`, found over the same neighbour rule
    // the focus moves by; false when it cannot be reached.
    bool FocusOn(const std::string& path) {
        static constexpr std::pair<B, glm::vec2> dirs[] = {
            {B::DpadUp, {0, 1}}, {B::DpadDown, {0, -1}}, {B::DpadLeft, {-1, 0}}, {B::DpadRight, {1, 0}}};
        const auto& targets = Focus().targets();
        int start = -1, goal = -1;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const std::string p = targets[i].button->gameObject()->Path();
            if (p == FocusedPath()) start = static_cast<int>(i);
            if (p == path) goal = static_cast<int>(i);
        }
        if (start < 0 || goal < 0) return false;
        std::map<int, std::pair<int, B>> from;  // target: (previous, press)
        std::deque<int> open{start};
        from[start] = {-1, B::Count};
        while (!open.empty() && !from.count(goal)) {
            const int at = open.front();
            open.pop_front();
            for (auto [press, dir] : dirs) {
                const int next = NextFocusInDirection(targets, at, dir);
                if (next >= 0 && !from.count(next)) {
                    from[next] = {at, press};
                    open.push_back(next);
                }
            }
        }
        if (!from.count(goal)) return false;
        std::vector<B> presses;
        for (int at = goal; at != start; at = from[at].first)
            presses.insert(presses.begin(), from[at].second);
        for (B b : presses) Press(b, 1);
        return FocusedPath() == path;
    }
    // Every target of the page can be reached from every other by the d-pad.
    static ::testing::AssertionResult AllReachable() {
        const auto& targets = Focus().targets();
        static constexpr glm::vec2 dirs[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
        for (std::size_t s = 0; s < targets.size(); ++s) {
            std::set<int> seen{static_cast<int>(s)};
            std::deque<int> open{static_cast<int>(s)};
            while (!open.empty()) {
                const int at = open.front();
                open.pop_front();
                for (glm::vec2 d : dirs)
                    if (const int n = NextFocusInDirection(targets, at, d); n >= 0 && seen.insert(n).second)
                        open.push_back(n);
            }
            if (seen.size() != targets.size())
                return ::testing::AssertionFailure()
                       << "from " << targets[s].button->gameObject()->Path() << " only " << seen.size()
                       << " of " << targets.size() << " buttons can be reached: " << Targets();
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(GamepadSceneTest, APadAlonePressesThroughTheMenuIntoADriveDrivesForwardAndPausesAndContinues) {
    SceneManager::LoadScene(content::kControlScene);
    Frames(40);
    ASSERT_EQ(Menu::Base::Instance()->State(), Menu::MenuState::Splash);
    ASSERT_TRUE(Gamepad::menuNavigation()) << "the splash has the pad";
    EXPECT_EQ(FocusedPath(), "MenuCanvas/Splash/StartButton") << Targets();
    Press(B::A, 30);
    ASSERT_EQ(Menu::Base::Instance()->State(), Menu::MenuState::Main);

    ASSERT_GE(Focus().targets().size(), 3u) << Targets();
    EXPECT_TRUE(AllReachable());
    // The new screen starts on its main action; one press up reaches the column above it.
    Frames(200);
    EXPECT_EQ(FocusedPath(), "MenuCanvas/Main/PlayButton");
    Press(B::DpadUp);
    EXPECT_EQ(FocusedPath(), "MenuCanvas/Main/SelectCarButton");
    ASSERT_TRUE(FocusOn("MenuCanvas/Main/PlayButton")) << "at " << FocusedPath() << " of " << Targets();
    Press(B::A, 30);
    ASSERT_TRUE(GameCore::Instance()->IsGameStarted());

    // The first drive's help card: its close button takes the focus when it shows.
    const char* close = "TutorialCanvas/PassengerTutorial/Card/CloseButton";
    for (int i = 0; i < 600 && FocusedPath() != close; ++i) Frames(1);
    ASSERT_EQ(FocusedPath(), close) << Targets();
    Press(B::A, 30);
    EXPECT_FALSE(GameObject::Find(close));

    // On the road the drive's own buttons are not menu targets: the pad is the car's.
    EXPECT_FALSE(Gamepad::menuNavigation()) << "menu targets during the drive: " << Targets();
    CarController* car = CarController::Instance();
    ASSERT_NE(car, nullptr);
    const glm::vec3 start = car->GetPos();
    const glm::vec3 ahead = car->transform()->forward();
    pad.Axis(GamepadAxis::RightTrigger, 1.0f);
    Frames(150);
    pad.Axis(GamepadAxis::RightTrigger, 0.0f);
    Frames(2);
    EXPECT_GT(glm::dot(car->GetPos() - start, ahead), 4.0f) << "a few metres down the road";
    EXPECT_FALSE(car->isAcc);

    // Start pauses; the page has the pad, its buttons can all be reached, and B continues the drive.
    Press(B::Start, 5);
    GameObject* pause = GameObject::Find("GameplayCanvas/PausePage");
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(Gamepad::menuNavigation());
    EXPECT_EQ(FocusedPath().rfind("GameplayCanvas/PausePage/", 0), 0u) << FocusedPath();
    EXPECT_TRUE(AllReachable());
    Press(B::B, 5);
    EXPECT_FALSE(GameObject::Find("GameplayCanvas/PausePage")) << "B is back: the drive goes on";
    EXPECT_FALSE(Gamepad::menuNavigation());
}

// Every page the main menu opens takes the pad's focus to its own buttons, each of which the d-pad can
// reach, and B takes the player back to the main menu, as the phone's back key does.
TEST_F(GamepadSceneTest, EveryPageOfTheMainMenuTakesTheFocusAndBLeavesIt) {
    SceneManager::LoadScene(content::kControlScene);
    Frames(40);
    Press(B::A, 30);
    ASSERT_EQ(Menu::Base::Instance()->State(), Menu::MenuState::Main);
    for (const char* button :
         {"StoreButton", "FuelButton", "NitroButton", "SelectCarButton", "ShopButton", "StoryButton"}) {
        SCOPED_TRACE(button);
        const std::string path = std::string("MenuCanvas/Main/") + button;
        ASSERT_TRUE(FocusOn(path)) << "at " << FocusedPath() << " of " << Targets();
        Press(B::A, 60);
        ASSERT_TRUE(Gamepad::menuNavigation());
        EXPECT_NE(FocusedPath().rfind("MenuCanvas/Main/", 0), 0u)
            << "the page's own buttons have the focus, not the menu under it: " << Targets();
        EXPECT_TRUE(AllReachable());
        for (int i = 0; i < 3 && (Menu::Base::Instance()->State() != Menu::MenuState::Main ||
                                  FocusedPath().rfind("MenuCanvas/Main/", 0) != 0);
             ++i)
            Press(B::B, 60);
        EXPECT_EQ(Menu::Base::Instance()->State(), Menu::MenuState::Main);
        EXPECT_EQ(FocusedPath().rfind("MenuCanvas/Main/", 0), 0u) << "back on the main menu: " << Targets();
    }
}

}  // namespace

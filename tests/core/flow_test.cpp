/*
 * Drives the menu, the start of a drive, pausing, the tutorial page, the scene loader and gift
 * payouts in a small hand-built scene, and checks what comes out frame by frame. FlowTest builds
 * the objects in SetUp without running a frame; a test then runs its first frame to start them,
 * triggers clicks, keys or state changes, and compares panels, camera calls and stored values.
 * PauseTest adds a pause page on top of that, while LoaderTest has its own scene and a hand-moved
 * clock. Both fixture families write to the in-memory store of StoreTest. Waits are counted in
 * frames of a sixtieth of a second, so the frame numbers in the tests are tied to delays in the
 * tested code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Base.h"
#include "core/BaseLoading.h"
#include "core/GameCore.h"
#include "core/GamePlay_Pause.h"
#include "core/MenuState.h"
#include "core/MessageBox.h"
#include "core/PlayerSave.h"
#include "core/TimeService.h"
#include "core/TutorialPage.h"
#include "core/UIGroup.h"
#include "core/UI_GameplayControl.h"
#include "core_fixture.h"
#include "economy/CoinSystem.h"
#include "economy/PlayerCars.h"
#include "menus/CarShower.h"
#include "menus/PlayerCarHelper.h"
#include "menus/UI_BodyColor.h"
#include "menus/UI_CustomizeCar.h"
#include "menus/UI_Main.h"
#include "menus/UI_SelectCar.h"
#include "menus/UI_Store_Car.h"
#include "menus/UI_Store_Console.h"
#include "menus/UI_Store_Driver.h"
#include "menus/UI_Store_Musics.h"
#include "menus/UI_Store_SpecialItems.h"
#include "menus/UI_WindowColor.h"
#include "platform/anim/animator.h"
#include "platform/application.h"
#include "platform/assets/resources.h"
#include "platform/device/device_info.h"
#include "platform/input/input_system.h"
#include "platform/object/scene.h"
#include "platform/object/scene_manager.h"
#include "platform/object/templates.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

using engine::GameObject;
using engine::Time;
using Menu::MenuState;

namespace {

// This list is kept by hand. A new enumerator has to be added here, or the naming test and the
// walk through the states will pass without covering it.
constexpr MenuState kAllStates[] = {
    MenuState::Splash,
    MenuState::Main,
    MenuState::CarSelect,
    MenuState::CarSelect_Customize,
    MenuState::CarSelect_Customize_BodyColor,
    MenuState::CarSelect_Customize_WindowColor,
    MenuState::Store_Car,
    MenuState::Store_Driver,
    MenuState::Store_SpecialItem,
    MenuState::Store_Musics,
};

// Relies on the store pages having the highest values of the enum. A cast value above them, such
// as 35, would count as a store too, so pass real enumerators.
bool IsStore(MenuState s) {
    return static_cast<int>(s) >= 31;
}

// The menu finishes its set-up half a second after Init.
class ProbeBase : public Menu::Base {
  public:
    // Counts calls instead of loading anything, so a test can tell both that the delayed step has
    // run and that it ran once.
    int graphicsLoaded = 0;
    void LoadGraphic() override { ++graphicsLoaded; }
};

// The "Control" scene as far as the flow needs it: the menu with every panel, the drive switch,
// two gameplay canvases and the loading overlay.
class FlowTest : public coretest::StoreTest {
  protected:
    // The raw pointers below are filled in by SetUp and point at objects living in the scene. Some
    // die during a test: starting a drive deletes the menu, after which base, group and tabs must
    // not be used.
    TimeService* timeService = nullptr;
    GameCore* core = nullptr;
    ProbeBase* base = nullptr;
    UIGroup* group = nullptr;
    // Receives the values of both camera hooks in call order, so a test sees one merged history
    // and cannot tell which hook was used.
    std::vector<int> camViews;
    std::vector<GameObject*> canvases;
    GameObject* loading = nullptr;
    std::vector<Menu::UI_Store_Console_Button*> tabs;
    TutorialPage* tutorial = nullptr;
    Menu::CarShower* shower = nullptr;
    // Held by value here while the engine is given its address. Members of this class are
    // destroyed before those of its bases, which is why TearDown has to take it out of the engine
    // again.
    engine::InputSystem input;
    // One controller serves the animators of all four tabs; the "On" value itself is kept per
    // animator, so one tab can be on while the others are off.
    std::shared_ptr<engine::AnimatorController> onController = std::make_shared<engine::AnimatorController>();

    // Builds one menu page as a child of the menu and enters it in the group. It reads both base
    // and group, so SetUp has to set these before the first call.
    template <class T>
    T* Panel(const std::string& name, bool store = false) {
        GameObject* go = GameObject::Create(name, base->transform());
        go->AddComponent<engine::CanvasGroup>();
        T* p = go->AddComponent<T>();
        // ExpectShowing runs straight after a state change with no frame in between, so a page has
        // to switch on and off at once rather than through a fade.
        p->fadeCanvasGroup = false;
        if (store) {
            // Store pages sit beside the console rather than replacing it.
            p->closeOthersOnActivate = false;
            p->closeCurrentGroup = false;
        }
        // ExpectShowing walks this list, so a page left out of it would never be checked for being
        // wrongly visible.
        group->panels.push_back(p);
        return p;
    }

    // No frame is run in here. That leaves a test free to set fields such as AutoPlay, or to add
    // cars and a wallet, before the objects start.
    void SetUp() override {
        engine.AddSystem(&input);
        engine::Resources::SetRoot(TAXI_TEST_ASSET_DIR);
        // PlayerCars is used through static calls and so outlives a single test. By now the
        // StoreTest constructor has installed a new store, and re-reading it drops the cars of an
        // earlier test.
        PlayerCars::ReloadFromStore();
        for (const char* name : {"Peykan", "Dyane"})
            engine::Templates::Register(std::string("Cars/") + name,
                                        [name] { return GameObject::Create(name); });
        // The parameter has to exist before the tabs are switched, since ExpectShowing reads it by
        // this exact name.
        onController->AddParameter("On", engine::AnimatorParameterType::Bool);
        timeService = GameObject::Create("TimeService")->AddComponent<TimeService>();
        GameObject* menu = GameObject::Create("Menu");
        base = menu->AddComponent<ProbeBase>();
        // Both hooks capture this fixture and write to the same vector.
        base->_camSys = [this](int v) { camViews.push_back(v); };
        base->_camSysView = [this](int v) { camViews.push_back(v); };
        GameObject* garage = GameObject::Create("Garage");
        shower = base->_carShower = garage->AddComponent<Menu::CarShower>();
        shower->spawnPoint = GameObject::Create("Spawn", garage->transform())->transform();
        // Has to come before the first Panel call, which adds to this group.
        group = base->uiGroup = menu->AddComponent<UIGroup>();
        base->ui_splash = Panel<UIPanel>("Splash");
        base->ui_main = Panel<Menu::UI_Main>("Main");
        base->ui_selectCar = Panel<Menu::UI_SelectCar>("SelectCar");
        base->ui_customizeCar = Panel<Menu::UI_CustomizeCar>("Customize");
        base->ui_bodyColor = Panel<Menu::UI_BodyColor>("BodyColor");
        base->ui_windowColor = Panel<Menu::UI_WindowColor>("WindowColor");
        // Made without the store flag, unlike the four pages after it. Those leave the console
        // open when they come up, which gives the two visible panels expected in a store state.
        base->ui_store_console = Panel<Menu::UI_Store_Console>("Console");
        base->ui_store_car = Panel<Menu::UI_Store_Car>("StoreCar", true);
        base->ui_store_driver = Panel<Menu::UI_Store_Driver>("StoreDriver", true);
        base->ui_store_specialItems = Panel<Menu::UI_Store_SpecialItems>("StoreItems", true);
        base->ui_store_musics = Panel<Menu::UI_Store_Musics>("StoreMusics", true);
        // The order fixes the indexes tests use: tabs[0] is the car page, tabs[1] the driver page,
        // tabs[2] the special items and tabs[3] the music.
        for (MenuState s : {MenuState::Store_Car, MenuState::Store_Driver, MenuState::Store_SpecialItem,
                            MenuState::Store_Musics}) {
            GameObject* go = GameObject::Create(Menu::MenuStateName(s), base->ui_store_console->transform());
            auto* tab = go->AddComponent<Menu::UI_Store_Console_Button>();
            tab->_animator = go->AddComponent<engine::Animator>(onController);
            tab->State = s;
            tabs.push_back(tab);
        }
        base->ui_store_console->_buttons = tabs;

        GameObject* coreObj = GameObject::Create("GameCore");
        core = coreObj->AddComponent<GameCore>();
        for (const char* n : {"Controls", "Hud"}) canvases.push_back(GameObject::Create(n));
        // The core gets a copy of the list; the fixture keeps its own so that tests can still look
        // at both canvases later.
        core->_gamePlayCanvases = canvases;
        loading = core->LoadingObj = GameObject::Create("LoadingOverlay");
        GameObject* page = GameObject::Create("PassengerTutorial");
        tutorial = page->AddComponent<TutorialPage>();
        // The page object carries the component and is also the object the component shows and
        // hides, so the component sits on an inactive object while the page is closed.
        tutorial->_obj = page;
        tutorial->_closeObj = GameObject::Create("Close", page->transform());
        // Becomes part of the stored key: "Passenger" gives "Tutorial-Passenger", which the
        // tutorial test reads and deletes.
        tutorial->NameSave = "Passenger";
        core->PassengerTutorial = tutorial;
    }

    // Undoes what SetUp changed outside the fixture. It runs before the StoreTest destructor
    // withdraws the current store, so the reload here still finds this test's store in place.
    void TearDown() override {
        engine.RemoveSystem(&input);
        input.Shutdown();
        engine::Resources::SetRoot({});
        PlayerCars::ReloadFromStore();
    }
    // A press takes two frames, one with the key down and one after its release. The release lets
    // the same key count as a new press next time, and tests that count frames have to allow for
    // both.
    void PressKey(const std::string& name) {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::KeyDown;
        e.key = name;
        input.Feed(e);
        Frames(1);
        e.type = engine::InputEvent::Type::KeyUp;
        input.Feed(e);
        Frames(1);
    }

    // Gives the page that belongs to a state. For a store state this is the store page, not the
    // console beside it.
    UIPanel* PanelOf(MenuState s) const {
        switch (s) {
            case MenuState::Splash:
                return base->ui_splash;
            case MenuState::Main:
                return base->ui_main;
            case MenuState::CarSelect:
                return base->ui_selectCar;
            case MenuState::CarSelect_Customize:
                return base->ui_customizeCar;
            case MenuState::CarSelect_Customize_BodyColor:
                return base->ui_bodyColor;
            case MenuState::CarSelect_Customize_WindowColor:
                return base->ui_windowColor;
            case MenuState::Store_Car:
                return base->ui_store_car;
            case MenuState::Store_Driver:
                return base->ui_store_driver;
            case MenuState::Store_SpecialItem:
                return base->ui_store_specialItems;
            case MenuState::Store_Musics:
                return base->ui_store_musics;
        }
        // Reached only with a value outside the enum, such as a cast 7.
        return nullptr;
    }
    // Looks at the object's own flag and not at its parents, so a page counts as shown even if
    // something above it is inactive.
    static bool Shown(const engine::Component* c) { return c->gameObject()->activeSelf(); }

    // The panels that are up are exactly the state's (and the console beside a store page).
    void ExpectShowing(MenuState s) {
        // For Store_Driver, the driver page and the console must be up and the other nine of the
        // eleven panels down. For Main, only the main page may be up. Checking the hidden ones too
        // catches a page that was left open by the previous state.
        for (UIPanel* p : group->panels) {
            const bool expected = p == PanelOf(s) || (IsStore(s) && p == base->ui_store_console);
            EXPECT_EQ(Shown(p), expected) << p->gameObject()->name() << " in " << Menu::MenuStateName(s);
        }
        // In a store state the group's current panel is the page itself; the console is visible
        // but is not the current one.
        EXPECT_EQ(group->currentPanel(), PanelOf(s));
        // The console is only told on entering a store state.
        if (IsStore(s)) {
            for (auto* tab : tabs)
                EXPECT_EQ(tab->_animator->GetBool("On"), tab->State == s) << Menu::MenuStateName(s);
        }
    }
};

// Needs no engine, as it only calls a free function.
TEST(MenuStateName, NamesEveryMemberAndNothingElse) {
    EXPECT_STREQ(Menu::MenuStateName(MenuState::Splash), "Splash");
    EXPECT_STREQ(Menu::MenuStateName(MenuState::CarSelect_Customize_WindowColor),
                 "CarSelect_Customize_WindowColor");
    EXPECT_STREQ(Menu::MenuStateName(MenuState::Store_Musics), "Store_Musics");
    for (MenuState s : kAllStates) EXPECT_STRNE(Menu::MenuStateName(s), "") << static_cast<int>(s);
    // Values that belong to no enumerator. The expected result is an empty string and not a null
    // pointer, because EXPECT_STREQ treats the two as different.
    for (int v : {-1, 3, 19, 23, 30, 35})
        EXPECT_STREQ(Menu::MenuStateName(static_cast<MenuState>(v)), "") << v;
}

TEST_F(FlowTest, StartOfControlHidesTheGameplayAndOpensTheMenuOnSplash) {
    Frames(1);
    EXPECT_FALSE(loading->activeSelf());
    for (GameObject* c : canvases) EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(base->State(), MenuState::Splash);
    ExpectShowing(MenuState::Splash);
    // Compares the whole history, so a second camera move during start would fail here even if it
    // ended on the same view.
    EXPECT_EQ(camViews, (std::vector<int>{0}));
    EXPECT_EQ(base->graphicsLoaded, 0);
    // Half a second is 30 frames; one more makes sure the delay has passed. The count was still 0
    // just before, so the call really is delayed.
    Frames(31);
    EXPECT_EQ(base->graphicsLoaded, 1) << "0.5 s after Init";
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// One long story on purpose: each part builds on the cars and the selection left by the part
// before it.
TEST_F(FlowTest, TheGarageShowsTheCurrentCarAndTheCarPanelsShareOneSelection) {
    // Done before the first frame, so the garage already has a current car to show when it starts.
    PlayerCars::EnsureDefaultCarExists();
    const std::string first = PlayerCars::GetCurrentCar();
    Frames(1);
    ASSERT_NE(shower->currentCar(), nullptr);
    EXPECT_EQ(shower->currentCarId(), first);
    Menu::PlayerCarHelper* helper = base->playerCarHelper.get();
    ASSERT_NE(helper, nullptr);
    // Pointer equality matters here: with separate helpers, a car chosen on one page would not be
    // the one customised on the next.
    EXPECT_EQ(base->ui_selectCar->helper, helper);
    EXPECT_EQ(base->ui_customizeCar->helper, helper);
    EXPECT_EQ(base->ui_bodyColor->helper, helper);
    EXPECT_EQ(base->ui_windowColor->helper, helper);

    // A second car bought elsewhere: opening the selection rebuilds the list.
    const std::string second = PlayerCars::AddNewCar(CarEnum::Dyane);
    base->SetState(MenuState::Main);
    base->ui_main->OnSelectCarClick();
    EXPECT_EQ(helper->playerCarIds, (std::vector<std::string>{first, second}));
    // Adding a car does not select it, so the first car, at index 0, stays current.
    EXPECT_EQ(helper->currentPlayerCarIndex, 0);

    // Buying in the store: the list is rebuilt and the now current car is shown.
    const std::string third = PlayerCars::AddNewCar(CarEnum::Dyane);
    // The test adds and selects the car by hand and then raises the event, which stands for the
    // moment after a purchase without going through the price.
    PlayerCars::SelectCar(third);
    base->SetState(MenuState::Store_Car);
    base->ui_store_car->OnPurchaseCar.Raise();
    EXPECT_EQ(helper->playerCarIds.size(), 3u);
    // The list is now first, second, third, so the new current car sits at index 2.
    EXPECT_EQ(helper->tempCarIndex, 2);
    EXPECT_EQ(shower->currentCarId(), third);

    // Leaving the store puts the current car back after a preview.
    base->SetState(MenuState::Store_Car);
    shower->ShowDatabaseCar(CarEnum::Peykan);
    // Proves that the preview really replaced the car. Without it the last check could pass simply
    // because nothing had changed.
    EXPECT_NE(shower->currentCarId(), third);
    base->ui_store_console->OnBackClick();
    EXPECT_EQ(shower->currentCarId(), third);
}

TEST_F(FlowTest, EveryStateShowsItsPanelsAndMovesTheCamera) {
    Frames(1);
    // The states follow each other without a reset, so each step also checks that the panels of
    // the state before it were closed.
    for (MenuState s : kAllStates) {
        base->SetState(s);
        EXPECT_EQ(base->State(), s);
        ExpectShowing(s);
        EXPECT_EQ(camViews.back(), static_cast<int>(s));
    }
    // Back from a store to a menu state takes the console down.
    base->SetState(MenuState::Main);
    ExpectShowing(MenuState::Main);
}

// An unknown value is still stored as the state and still sent to the camera, but the panels stay
// as they were. ExpectShowing cannot be used afterwards, because it would expect no panel at all.
TEST_F(FlowTest, StateOutsideTheEnumOnlyMovesTheCamera) {
    Frames(1);
    base->SetState(MenuState::Store_Driver);
    // A copy, since auto drops the reference; the comparison below needs the history as it was
    // before the call.
    const auto history = group->panelHistory;
    base->SetState(static_cast<MenuState>(7));
    EXPECT_EQ(camViews.back(), 7);
    EXPECT_EQ(static_cast<int>(base->State()), 7);
    EXPECT_EQ(base->PreviousState(), MenuState::Store_Driver);
    EXPECT_EQ(group->panelHistory, history);
    EXPECT_TRUE(Shown(base->ui_store_driver));
    EXPECT_TRUE(Shown(base->ui_store_console));
}

// Each row sets its starting state directly, so rows do not depend on one another and can be added
// in any order. The actions call the pages' own handlers or raise their events, so the links from
// page to menu are tested along with the resulting state.
TEST_F(FlowTest, PanelEventsFollowTheTransitionTable) {
    using Menu::CarCustomizeType;
    struct Row {
        // Printed when a row fails; it has no effect on the test.
        const char* what;
        MenuState from;
        std::function<void(Menu::Base&)> act;
        MenuState to;
    };
    const Row rows[] = {
        {"splash back", MenuState::Splash, [](Menu::Base& b) { b.ui_splash->OnBackClick(); },
         MenuState::Main},
        {"main back", MenuState::Main, [](Menu::Base& b) { b.ui_main->OnBackClick(); }, MenuState::Splash},
        {"main select car", MenuState::Main, [](Menu::Base& b) { b.ui_main->OnSelectCarClick(); },
         MenuState::CarSelect},
        {"main shop", MenuState::Main, [](Menu::Base& b) { b.ui_main->OnShopClick(); }, MenuState::Store_Car},
        {"select back", MenuState::CarSelect, [](Menu::Base& b) { b.ui_selectCar->OnBackClick(); },
         MenuState::Main},
        {"select submit", MenuState::CarSelect, [](Menu::Base& b) { b.ui_selectCar->OnSubmitClick(); },
         MenuState::Main},
        {"select customise", MenuState::CarSelect,
         [](Menu::Base& b) { b.ui_selectCar->OnCustomizeCarClick(); }, MenuState::CarSelect_Customize},
        {"customise back", MenuState::CarSelect_Customize,
         [](Menu::Base& b) { b.ui_customizeCar->OnBackClick(); }, MenuState::CarSelect},
        {"customise body", MenuState::CarSelect_Customize,
         [](Menu::Base& b) { b.ui_customizeCar->OnCustomizeTypeClick(CarCustomizeType::BodyColor); },
         MenuState::CarSelect_Customize_BodyColor},
        {"customise window", MenuState::CarSelect_Customize,
         [](Menu::Base& b) { b.ui_customizeCar->OnCustomizeTypeClick(CarCustomizeType::WindowColor); },
         MenuState::CarSelect_Customize_WindowColor},
        {"customise unknown type", MenuState::CarSelect_Customize,
         [](Menu::Base& b) { b.ui_customizeCar->OnCustomizeTypeClick(static_cast<CarCustomizeType>(9)); },
         MenuState::CarSelect_Customize},
        {"body back", MenuState::CarSelect_Customize_BodyColor,
         [](Menu::Base& b) { b.ui_bodyColor->OnBackClick(); }, MenuState::CarSelect_Customize},
        {"window back", MenuState::CarSelect_Customize_WindowColor,
         [](Menu::Base& b) { b.ui_windowColor->OnBackClick(); }, MenuState::CarSelect_Customize},
        {"console back", MenuState::Store_Musics, [](Menu::Base& b) { b.ui_store_console->OnBackClick(); },
         MenuState::Main},
        {"car bought", MenuState::Store_Car, [](Menu::Base& b) { b.ui_store_car->OnPurchaseCar.Raise(); },
         MenuState::CarSelect},
        {"tab pressed", MenuState::Store_Car, [](Menu::Base&) {}, MenuState::Store_Car},
    };
    Frames(1);
    for (const Row& r : rows) {
        base->SetState(r.from);
        r.act(*base);
        EXPECT_EQ(base->State(), r.to) << r.what;
        ExpectShowing(r.to);
    }
    // A tab of the console goes to its own store page.
    base->SetState(MenuState::Store_Car);
    // Index 2 is the special items tab, by the order used in SetUp.
    tabs[2]->OnClick();
    EXPECT_EQ(base->State(), MenuState::Store_SpecialItem);
    ExpectShowing(MenuState::Store_SpecialItem);
}

// Covers both ways in: the menu's handler called directly, and the tab's own click. Both have to
// return before touching the camera or the panel history.
TEST_F(FlowTest, PressingTheCurrentTabDoesNothing) {
    Frames(1);
    base->SetState(MenuState::Store_Driver);
    const auto views = camViews;
    const auto history = group->panelHistory;
    base->Store_Console_Button_OnClick(MenuState::Store_Driver);
    tabs[1]->OnClick();
    EXPECT_EQ(camViews, views) << "no camera move";
    EXPECT_EQ(group->panelHistory, history) << "no re-show";
    // The counterpart: a different tab does change the state, so the checks above do not pass
    // merely because the handler ignores everything.
    base->Store_Console_Button_OnClick(MenuState::Store_Car);
    EXPECT_EQ(base->State(), MenuState::Store_Car);
    EXPECT_EQ(base->PreviousState(), MenuState::Store_Driver);
}

TEST_F(FlowTest, KeyQPutsTheCameraBackOnTheCurrentState) {
    Frames(1);
    base->SetState(MenuState::CarSelect);
    // Moves the camera alone. The state stays CarSelect, whose value is 2, and that is the view
    // the key brings back.
    base->SetCamView(5);
    EXPECT_EQ(camViews.back(), 5);
    PressKey("Q");
    EXPECT_EQ(camViews.back(), 2);
}

// Escape on a desktop and the phone's back button ("AC Back" to SDL) go back a page as the page's own
// arrow does; on the splash they do nothing, and they never start a drive or quit.
TEST_F(FlowTest, TheBackKeyGoesBackAPageAndNeverStartsOrQuits) {
    int starts = 0;
    // Subscribed before the first frame, so a start during set-up would be counted as well.
    auto sub = core->OnStartGame.Subscribe([&] { ++starts; });
    Frames(1);
    const struct {
        MenuState from;
        MenuState to;
    } cases[] = {
        {MenuState::Splash, MenuState::Splash},
        {MenuState::Main, MenuState::Splash},
        {MenuState::CarSelect, MenuState::Main},
        {MenuState::CarSelect_Customize, MenuState::CarSelect},
        {MenuState::CarSelect_Customize_BodyColor, MenuState::CarSelect_Customize},
        {MenuState::CarSelect_Customize_WindowColor, MenuState::CarSelect_Customize},
        {MenuState::Store_Car, MenuState::Main},
        {MenuState::Store_Driver, MenuState::Main},
        {MenuState::Store_SpecialItem, MenuState::Main},
        {MenuState::Store_Musics, MenuState::Main},
    };
    // Both keys run through the full table, because they must behave alike on every page.
    for (const char* key : {"Escape", "AC Back"}) {
        for (const auto& c : cases) {
            base->SetState(c.from);
            Frames(1);
            PressKey(key);
            EXPECT_EQ(base->State(), c.to) << key << " in " << Menu::MenuStateName(c.from);
            ExpectShowing(c.to);
        }
    }
    // A drive starts about 0.1 s after it is asked for. Checking right after the last key press
    // would miss such a start; 30 frames are half a second and leave it time to show.
    Frames(30);
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(engine::Application::IsQuitRequested());
}

// A message over the menu is answered first (OK, or No to a question); the page stays.
TEST_F(FlowTest, TheBackKeyClosesTheMessageOverTheMenuBeforeThePage) {
    // Only this test has a message box, so the other back key tests cover the menu without one.
    GameObject* go = GameObject::Create("MessageBox");
    auto* box = go->AddComponent<MessageBox>();
    box->OkButtonObj = GameObject::Create("Ok", go->transform());
    box->YesButtonObj = GameObject::Create("Yes", go->transform());
    box->NoButtonObj = GameObject::Create("No", go->transform());
    Frames(1);
    base->SetState(MenuState::CarSelect);
    int oks = 0;
    std::vector<bool> answers;
    // The first message has a single OK, and the back key runs its callback once.
    box->ShowMessage("a", "", [&] { ++oks; });
    PressKey("Escape");
    EXPECT_EQ(oks, 1);
    EXPECT_FALSE(go->activeSelf());
    // The same key press must not reach the page as well, or the state would already be Main here.
    EXPECT_EQ(base->State(), MenuState::CarSelect);
    box->AskMeessage("a", "", [&](bool yes) { answers.push_back(yes); });
    PressKey("AC Back");
    // The back key answers a question with false, exactly once. The vector would show a second or
    // a missing answer, which a plain bool could not.
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_EQ(base->State(), MenuState::CarSelect);
    // With no message left, the key goes to the page again.
    PressKey("Escape");
    EXPECT_EQ(base->State(), MenuState::Main);
}

TEST_F(FlowTest, PlayRunsTheOpeningSequenceOnceEvenWhenPressedTwice) {
    Frames(1);
    base->SetState(MenuState::Main);
    // What the scene looked like at the moment the event was raised. The callback has to record
    // it, because the overlay is down again by the time the test could look.
    struct Seen {
        bool canvases, started, loadingUp;
    };
    std::vector<Seen> raised;
    auto sub = core->OnStartGame.Subscribe([&] {
        raised.push_back({canvases[0]->activeSelf() && canvases[1]->activeSelf(), core->IsGameStarted(),
                          loading->activeSelf()});
    });
    core->_startGameParticle = GameObject::Create("Burst")->AddComponent<engine::ParticleSystem>();
    base->ui_main->OnPlayGameClick();
    EXPECT_EQ(base->State(), MenuState::Main) << "Play does not change the state";
    EXPECT_TRUE(loading->activeSelf());
    // Three frames are 0.05 s, so the second press falls inside the 0.1 s wait.
    Frames(3);
    base->ui_main->OnPlayGameClick();  // a quick second press
    EXPECT_FALSE(core->IsGameStarted());
    EXPECT_FALSE(canvases[0]->activeSelf());
    // Eight frames after the first press is about 0.13 s, but only 0.08 s after the second. If the
    // second press restarted the wait, nothing would have been raised yet and the next check would
    // fail.
    Frames(5);  // past 0.1 s
    // Asserted rather than expected, because the lines below read raised[0].
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_TRUE(raised[0].canvases);
    EXPECT_TRUE(raised[0].started);
    EXPECT_TRUE(raised[0].loadingUp) << "the overlay covers the cut";
    EXPECT_TRUE(core->_startGameParticle->isPlaying());
    // From here on base, group, tabs and the pages are gone. The garage is a separate object, so
    // shower can still be read.
    EXPECT_EQ(Menu::Base::Instance(), nullptr) << "the menu is deleted";
    EXPECT_EQ(shower->currentCar(), nullptr) << "and the garage cleared";
    Frames(30);
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_TRUE(tutorial->_obj->activeSelf()) << "the passenger tutorial ends the sequence";
    // A start asked for during a running drive must be ignored; the wait is longer than the
    // opening sequence, so a repeat would be seen.
    core->StartGame();
    Frames(30);
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(FlowTest, GameplayModeIsStoredThenTheDriveStarts) {
    Frames(1);
    core->OnSelectGameplayMode(true);
    EXPECT_TRUE(core->isNormal);
    // Ten frames are about 0.17 s, enough for the 0.1 s sequence.
    Frames(10);
    EXPECT_TRUE(core->IsGameStarted());
}

TEST_F(FlowTest, AutoPlayStartsOneSecondLaterWithoutTheMenu) {
    // Has to be set before the first frame, when the core decides between opening the menu and
    // starting by itself.
    core->AutoPlay = true;
    int starts = 0;
    auto sub = core->OnStartGame.Subscribe([&] { ++starts; });
    Frames(1);
    EXPECT_TRUE(camViews.empty()) << "the menu is never initialised";
    EXPECT_EQ(group->currentPanel(), nullptr);
    // Makes 59 frames in all, just short of one second, so nothing may have started.
    Frames(58);
    EXPECT_EQ(starts, 0);
    // Now 69 frames or 1.15 s, past the 1.1 s that the two delays add up to.
    Frames(10);  // 1 s, then the 0.1 s of the sequence
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(canvases[0]->activeSelf());
}

// Runs one frame in SetUp, so unlike in FlowTest the objects have already started when the test
// body begins.
class PauseTest : public FlowTest {
  protected:
    GamePlay_Pause* pause = nullptr;
    void SetUp() override {
        FlowTest::SetUp();
        GameObject* go = GameObject::Create("Pause");
        pause = go->AddComponent<GamePlay_Pause>();
        pause->pageObj = GameObject::Create("PausePage", go->transform());
        Frames(1);
    }
    // Counts frames rather than game time, so it also moves on while the time scale is 0. The
    // added half rounds to the nearest frame: 0.5 s gives 30 and 1.5 s gives 90.
    void RealSeconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(PauseTest, PauseFreezesTimeAndContinueEasesItBack) {
    EXPECT_FALSE(pause->pageObj->activeSelf());
    pause->OnPauseClick();
    // Notes that this page is the one that stopped time, which later decides whether continuing
    // may start it again.
    EXPECT_TRUE(pause->meFreezeTime);
    EXPECT_TRUE(pause->pageObj->activeSelf());
    RealSeconds(1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    pause->OnContinueClick();
    EXPECT_FALSE(pause->pageObj->activeSelf());
    // The flag drops at once, while the time scale takes a while to climb back; hence the wait
    // before the next check.
    EXPECT_FALSE(pause->meFreezeTime);
    RealSeconds(1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PauseTest, TheBackKeyPausesADriveAndContinuesItButNotBeforeTheDrive) {
    PressKey("Escape");
    EXPECT_FALSE(pause->pageObj->activeSelf()) << "no drive yet";
    core->StartGame();
    Frames(10);
    ASSERT_TRUE(core->IsGameStarted());
    PressKey("Escape");
    EXPECT_TRUE(pause->pageObj->activeSelf());
    RealSeconds(1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    PressKey("AC Back");
    EXPECT_FALSE(pause->pageObj->activeSelf());
    RealSeconds(1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // A third press checks that a full round of pausing and continuing leaves the key working.
    PressKey("AC Back");
    EXPECT_TRUE(pause->pageObj->activeSelf());
}

TEST_F(PauseTest, PauseOverAnotherPagesFreezeLeavesTimeFrozen) {
    // Some other page has stopped time first. Pausing on top of it must not claim the freeze, and
    // continuing must not end it.
    timeService->LerpTimeScale(0.0f);
    RealSeconds(1.0f);
    pause->OnPauseClick();
    EXPECT_FALSE(pause->meFreezeTime);
    pause->OnContinueClick();
    // Longer than the one second that was enough for time to return in the test above, so an
    // unwanted thaw would show here.
    RealSeconds(1.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(timeService->IsFreeze);
}

TEST_F(PauseTest, MenuResetsTimeAndReloadsTheLoader) {
    int loaderBuilds = 0;
    engine::SceneManager::Register("Loading", [&](engine::SceneBuilder&) { ++loaderBuilds; });
    pause->OnPauseClick();
    RealSeconds(0.5f);
    pause->OnMenuClick();
    // Checked without running a frame: leaving for the menu sets the time scale at once instead of
    // easing it.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(timeService->IsFreeze);
    // A leftover routine could go on pulling the time scale towards 0 after the reset. The second
    // of frames at the end checks the same from outside.
    EXPECT_FALSE(timeService->currentRoutine);
    // The scene change is carried out in the next frame, so the builder has run once only after
    // this.
    Frames(1);
    EXPECT_EQ(loaderBuilds, 1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Loading");
    EXPECT_EQ(TimeService::Instance(), timeService) << "survives the reload";
    Frames(60);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(FlowTest, TutorialPageShowsOncePerStoredFlagWithTheCloseButtonAfterThreeSeconds) {
    Frames(1);
    EXPECT_FALSE(tutorial->_obj->activeSelf()) << "hides itself at start";
    tutorial->Active();
    EXPECT_TRUE(tutorial->_obj->activeSelf());
    EXPECT_FALSE(tutorial->_closeObj->activeSelf());
    // 170 frames are about 2.8 s and the 15 after them make about 3.1 s, so the two checks stand
    // on either side of the three seconds.
    Frames(170);
    EXPECT_FALSE(tutorial->_closeObj->activeSelf());
    Frames(15);
    EXPECT_TRUE(tutorial->_closeObj->activeSelf());
    EXPECT_TRUE(PlayerSave::GetBool("Tutorial-Passenger", false));
    // The flag has to be in the list of known keys too, not just readable; compare the loader's
    // values, which are kept out of that list.
    const auto keys = PlayerSave::GetAllKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Tutorial-Passenger"), keys.end())
        << "through the registry";

    // Closed first, so that the next check shows the page refusing to open rather than still being
    // open.
    tutorial->Deactive();
    tutorial->Active();
    EXPECT_FALSE(tutorial->_obj->activeSelf()) << "never again";
    PlayerSave::DeleteKey("Tutorial-Passenger");
    tutorial->Active();
    EXPECT_TRUE(tutorial->_obj->activeSelf()) << "until the flag is deleted";
}

TEST(GameplayControl, HideStopsTouchesAndSetsTheAnimatorFlag) {
    // The engine has to exist before the first object is created. The variable has the same name
    // as the namespace, but a name before :: is looked up among namespaces and types only, so
    // engine:: still works below.
    engine::Engine engine;
    GameObject* go = GameObject::Create("Controls");
    auto* control = go->AddComponent<UI_GameplayControl>();
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddParameter("Hide", engine::AnimatorParameterType::Bool);
    control->animator = go->AddComponent<engine::Animator>(controller);
    control->canvasGroup = go->AddComponent<engine::CanvasGroup>();
    EXPECT_EQ(UI_GameplayControl::Instance(), control);
    // True means hide: touches pass through and the animator flag goes up. False undoes both.
    control->SetState(true);
    EXPECT_FALSE(control->canvasGroup->blocksRaycasts);
    EXPECT_TRUE(control->animator->GetBool("Hide"));
    control->SetState(false);
    EXPECT_TRUE(control->canvasGroup->blocksRaycasts);
    EXPECT_FALSE(control->animator->GetBool("Hide"));
}

// Tests the loading scene by itself. Its object is built in SetUp, but memory size and stored
// values are set by each test before the first frame, since the loader reads them when it starts.
class LoaderTest : public coretest::StoreTest {
  protected:
    BaseLoading* loader = nullptr;
    engine::Slider* slider = nullptr;
    engine::Text* memoryText = nullptr;
    GameObject* alert = nullptr;
    int controlSteps = 0;
    // Time moves only when a build step adds to it, so how steps are spread over frames does not
    // depend on the speed of the machine.
    double clock = 0.0;  // seconds, for the loader's build budget

    void SetUp() override {
        // Each part takes longer than a frame's build budget, as the city's big steps do: one a frame.
        engine::SceneManager::SetStepClock([this] { return clock; });
        engine::SceneManager::Register("Control", [this](engine::SceneBuilder& b) {
            for (int i = 0; i < 4; ++i)
                b.Step("part", [this] {
                    // Each of the four steps adds 0.02 s, that is 20 ms, to the clock.
                    ++controlSteps;
                    clock += 0.02;
                });
        });
        GameObject* go = GameObject::Create("Loader");
        loader = go->AddComponent<BaseLoading>();
        slider = GameObject::Create("Slider", go->transform())->AddComponent<engine::Slider>();
        memoryText = GameObject::Create("Memory", go->transform())->AddComponent<engine::Text>();
        alert = GameObject::Create("Alert", go->transform());
        loader->loadingSlider = slider;
        loader->MemoryText = memoryText;
        loader->Alert = alert;
        // The numbers differ from tier to tier so that a test can tell which profile was applied.
        // Tier 1 gets 45 frames a second, graphics index 2 and fog from 21 to 151; the index
        // differs from the tier, so mixing the two up would show.
        for (int t = 0; t < 3; ++t) {
            auto p = std::make_shared<QualityProfile>();
            p->tier = static_cast<QualityTier>(t);
            p->targetFrameRate = 30 + 15 * t;
            p->GraphicSystemIndex = 2 * t;
            p->StartFog = 20.0f + t;
            p->EndFog = 150.0f + t;
            loader->profiles.push_back(p);
        }
    }
    // These settings are static and would carry over into the next test. An empty optional removes
    // the memory override.
    void TearDown() override {
        engine::SceneManager::SetStepClock({});
        engine::DeviceInfo::SetSystemMemorySizeOverride(std::nullopt);
        engine::Application::SetTargetFrameRate(60);
        engine::QualitySettings::SetQualityLevel(engine::QualitySettings::kDefaultLevel);
        engine::RenderSettings::Reset();
    }
};

TEST_F(LoaderTest, FirstRunOnASmallPhoneForcesLowAndWarns) {
    // The highest value still treated as small; the test with 3001 covers the other side of the
    // limit.
    engine::DeviceInfo::SetSystemMemorySizeOverride(3000);
    Frames(1);
    EXPECT_EQ(memoryText->text(), "Memory: 3000");
    EXPECT_EQ(memoryText->color, glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(alert->activeSelf());
    // The fallback of -1 tells a missing key from a stored 0, which is the lowest tier.
    EXPECT_EQ(store->GetInt("Quality", -1), 0);
    EXPECT_EQ(store->GetInt("PlayCounter", -1), 1);
    const auto keys = PlayerSave::GetAllKeys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "Quality"), 0) << "written directly, not registered";
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "PlayCounter"), 0);
}

TEST_F(LoaderTest, LaterRunsKeepTheStoredTierEvenOnASmallPhone) {
    engine::DeviceInfo::SetSystemMemorySizeOverride(2048);
    // A counter above zero marks a later run, so the player's own choice of tier is kept. The
    // warning depends on the memory alone and is still shown.
    store->SetInt("PlayCounter", 4);
    store->SetInt("Quality", 2);
    Frames(1);
    EXPECT_EQ(store->GetInt("Quality", -1), 2);
    EXPECT_EQ(store->GetInt("PlayCounter", -1), 5);
    EXPECT_TRUE(alert->activeSelf());
}

TEST_F(LoaderTest, BigPhoneIsWhiteWithoutAlertAndKeepsTheDefaultTier) {
    engine::DeviceInfo::SetSystemMemorySizeOverride(3001);
    Frames(1);
    EXPECT_EQ(memoryText->text(), "Memory: 3001");
    EXPECT_EQ(memoryText->color, glm::vec4(1, 1, 1, 1));
    EXPECT_FALSE(alert->activeSelf());
    // Nothing is written when the default applies, so the key stays absent instead of holding the
    // default's number.
    EXPECT_FALSE(store->HasKey("Quality"));
}

// Follows the loader through its first four frames, one step each, and then through the load. The
// slider shows 0, 0.1, 0.3 and 0.5 after these frames.
TEST_F(LoaderTest, StepsApplyTheProfileThenLoadControlAsynchronously) {
    engine::DeviceInfo::SetSystemMemorySizeOverride(8000);
    store->SetInt("Quality", 1);
    std::vector<float> slides;
    Frames(1);
    slides.push_back(slider->value());
    Frames(1);
    slides.push_back(slider->value());
    // Still the old rate, so the profile is applied in the third frame and not before.
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    Frames(1);
    slides.push_back(slider->value());
    EXPECT_EQ(engine::Application::targetFrameRate(), 45);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    // Fog comes one frame after the frame rate and the quality level.
    EXPECT_FALSE(engine::RenderSettings::fog);
    Frames(1);
    slides.push_back(slider->value());
    EXPECT_TRUE(engine::RenderSettings::fog);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance, 21.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance, 151.0f);
    EXPECT_EQ(slides, (std::vector<float>{0.0f, 0.1f, 0.3f, 0.5f}));
    EXPECT_EQ(controlSteps, 0);
    // The slider goes with the loader's scene, so its last value is read while it is still there.
    engine::Ref<engine::Slider> bar(slider);
    float last = 0.0f;
    for (int i = 0; i < 20; ++i) {
        // Read before the frame is run, so last ends up with the value from just before the scenes
        // change over.
        if (bar) last = bar->value();
        Frames(1);
    }
    EXPECT_EQ(controlSteps, 4);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Control");
    EXPECT_FALSE(bar) << "the loader's scene is gone";
    EXPECT_FLOAT_EQ(last, 1.0f) << "progress drawn on the way";
}

// The city's steps range from a fraction of a millisecond to tens: the loader packs quick ones into a
// frame and gives a slow one a frame of its own, in order, and the bar still moves.
TEST_F(LoaderTest, QuickBuildStepsShareAFrameAndSlowOnesGetOneEach) {
    engine::DeviceInfo::SetSystemMemorySizeOverride(8000);
    // Another name for the fixture's clock, which the steps below push forward by their cost.
    double& now = clock;
    engine::SceneManager::Register("Loading", [](engine::SceneBuilder&) {});
    // A copy, because the loader that owns this list goes away with its scene while each case
    // needs the profiles for a new one.
    const auto profiles = loader->profiles;
    struct Case {
        std::vector<double> costsMs;
        std::vector<int> frameOfStep;  // counted from the frame the load starts in
    };
    // Time is looked at after a step, not before it. In the last case 5 + 5 = 10 ms does not end
    // the frame, but 15 ms does; the 30 ms step then fills frame 1, and 1 + 12 = 13 ms ends frame
    // 2, leaving the last step for frame 3.
    const std::vector<Case> cases = {
        {{1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}},
        {{20, 20, 20}, {0, 1, 2}},
        {{5, 5, 5, 30, 1, 12, 2}, {0, 0, 0, 1, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.costsMs));
        std::vector<std::pair<std::size_t, long long>> ran;  // step, frame
        engine::SceneManager::Register("Control", [&](engine::SceneBuilder& b) {
            // The index is captured by value because the steps run after this loop has ended; the
            // rest may be captured by reference, since the steps run within the same case.
            for (std::size_t i = 0; i < c.costsMs.size(); ++i)
                b.Step("part", [&, i] {
                    ran.emplace_back(i, engine::Time::frameCount());
                    now += c.costsMs[i] / 1000.0;
                });
        });
        engine::SceneManager::LoadScene("Loading");
        GameObject* go = GameObject::Create("Loader");
        go->AddComponent<BaseLoading>()->profiles = profiles;
        Frames(4);  // the four frames that set the profile up
        // The load begins in the next frame, which counts as frame 0 in the table.
        const long long loadFrame = engine::Time::frameCount() + 1;
        // At worst each step takes a frame of its own; the two extra frames leave room for the
        // change of scene.
        Frames(static_cast<int>(c.costsMs.size()) + 2);
        // Asserted, because the loop below uses the positions in ran to index the expected frames.
        ASSERT_EQ(ran.size(), c.costsMs.size());
        for (std::size_t i = 0; i < ran.size(); ++i) {
            EXPECT_EQ(ran[i].first, i) << "in order";
            EXPECT_EQ(ran[i].second - loadFrame, c.frameOfStep[i]) << "step " << i;
        }
        EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Control");
    }
}

TEST_F(LoaderTest, StoredTierWithoutAProfileStillLoadsTheGame) {
    engine::DeviceInfo::SetSystemMemorySizeOverride(8000);
    store->SetInt("Quality", 9);
    // Set up before the first frame so that the loader's message is caught.
    engine::LogCapture log;
    Frames(30);
    EXPECT_TRUE(log.ContainsSubstring("no quality profile for tier 9"));
    // With no profile to apply, the frame rate stays at 60 and the load still goes ahead.
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Control");
}

}  // namespace

namespace {

// The amounts build on each other. The first gift takes coins to 3250, so the wallet began with
// 3000, and likewise gems began with 6.
TEST_F(FlowTest, GiftsGoToTheWalletAndTheReserves) {
    CoinSystem* wallet = GameObject::Create("Wallet")->AddComponent<CoinSystem>();
    Frames(1);
    base->OnGiftCollected(Menu::Base::kGiftCoins, 250, "C");
    EXPECT_EQ(CoinSystem::Coin(), 3250);
    base->OnGiftCollected(Menu::Base::kGiftGems, 4, "G");
    EXPECT_EQ(CoinSystem::Gem(), 10);
    // In the order coins, gems, fuel, nitro. The bundles take their contents from these fields, so
    // the amount of 0 passed with them does not matter.
    base->smallGift = {100, 1, 5.0f, 10.0f};
    base->largeGift = {900, 9, 20.0f, 40.0f};
    base->OnGiftCollected(Menu::Base::kGiftSmallBundle, 0, "A1");
    EXPECT_EQ(CoinSystem::Coin(), 3350);
    EXPECT_EQ(CoinSystem::Gem(), 11);
    EXPECT_FLOAT_EQ(PlayerSave::GetFloat("FuelValue", -1), 5.0f);
    EXPECT_FLOAT_EQ(PlayerSave::GetFloat("NitroValue", -1), 75.0f) << "on top of the 65 s a new player has";
    base->OnGiftCollected(Menu::Base::kGiftLargeBundle, 0, "B2");
    // 3350 + 900 coins; the gems go from 11 to 20, fuel from 5 to 25 and nitro from 75 to 115.
    EXPECT_EQ(CoinSystem::Coin(), 4250);
    EXPECT_EQ(CoinSystem::Gem(), 20);
    EXPECT_FLOAT_EQ(PlayerSave::GetFloat("FuelValue", -1), 25.0f);
    EXPECT_FLOAT_EQ(PlayerSave::GetFloat("NitroValue", -1), 115.0f);
    // None of these ids may grant anything. The amount of 500 would show up in the coins or gems
    // if one were taken for a plain gift.
    for (int other : {0, 1199, 1202, 1203, 1206}) base->OnGiftCollected(other, 500, "C3");
    EXPECT_EQ(CoinSystem::Coin(), 4250);
    EXPECT_EQ(CoinSystem::Gem(), 20);
    EXPECT_FLOAT_EQ(PlayerSave::GetFloat("FuelValue", -1), 25.0f);
    EXPECT_FLOAT_EQ(PlayerSave::GetFloat("NitroValue", -1), 115.0f);

    // No wallet: the gift is refused whole rather than granted in part.
    engine::Object::DestroyImmediate(wallet->gameObject());
    engine::LogCapture log;
    base->OnGiftCollected(Menu::Base::kGiftLargeBundle, 0, "D4");
    // A partly granted gift would have raised the fuel by 20, from 25 to 45.
    EXPECT_FLOAT_EQ(PlayerSave::GetFloat("FuelValue", -1), 25.0f);
    EXPECT_TRUE(log.ContainsSubstring("not granted"));
}

TEST_F(FlowTest, InitShowsTheWalletCounters) {
    CoinSystem* wallet = GameObject::Create("Wallet")->AddComponent<CoinSystem>();
    // Hidden before the menu opens, so the visible state found after the first frame can only come
    // from start-up.
    wallet->SetState(VisibilityState::IsHidden);
    Frames(1);
    EXPECT_EQ(wallet->CurrentState(), VisibilityState::IsShowen);
}

}  // namespace

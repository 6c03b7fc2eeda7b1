// The drive's screens as the scene builds them: the controls at their stable paths reach the car,
// held buttons let go when the finger slides off, and the gauge and pages are wired.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "content/control/control_parts.h"
#include "core/TimeService.h"
#include "economy/EconomyTestSupport.h"
#include "platform/audio/audio_source.h"
#include "platform/object/scene.h"
#include "platform/object/scene_manager.h"
#include "platform/object/transform.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"
#include "stations/UI_FuelPage.h"
#include "stations/UI_NitroPage.h"
#include "support/engine_fixture.h"
#include "support/tap.h"
#include "vehicle/CarController.h"
#include "vehicle/CarHorn.h"
#include "vehicle/CarNitroButton.h"

using engine::GameObject;

namespace {

// Builds the drive's screens around a bare car and works them with pointer events and taps. The
// constructor makes the time service, the event system and the car before the screens, builds the
// screens inside one deferred wake, then runs a frame. The first test sends events straight to the
// held buttons and reads the car's flags and the horn's sound. The second taps by path and reads
// which page is active and the time scale. Both look objects up through Any, hidden or not.
class DriveHudTest : public testsupport::EngineTest {
  protected:
    // Members are constructed before the constructor's body runs, so the scope is in place before
    // the first component is made.
    econtest::StoreScope scope;
    CarController* car = nullptr;

    DriveHudTest() {
        GameObject::Create("TimeService")->AddComponent<TimeService>();
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        car = GameObject::Create("PlayerCar")->AddComponent<CarController>();
        engine.BeginDeferredWake();
        const content::control::PlayScreens screens = content::control::BuildPlayScreens();
        engine.EndDeferredWake();
        screens.loadingObj->SetActive(false);  // as the drive's start hides it
        Frames(1);
    }
    // Also finds inactive objects.
    static GameObject* Any(std::string_view path) {
        // "GameplayCanvas/Controls/AccButton" splits into the root's name and "Controls/AccButton"
        // for Find. The path needs a slash: without one, npos + 1 wraps to 0 and a child with the
        // root's own name is looked for. A root that lacks the child does not end the search, so a
        // later root of the same name still gets its turn.
        const std::size_t slash = path.find('/');
        for (GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects()) {
            if (root->name() != path.substr(0, slash)) continue;
            if (engine::Transform* t = root->transform()->Find(path.substr(slash + 1)))
                return t->gameObject();
        }
        return nullptr;
    }
    // Null means either no object or an object without a Button; only the first is reported here,
    // so callers check the result before using it.
    static engine::Button* ButtonAt(std::string_view path) {
        GameObject* go = Any(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }
};

TEST_F(DriveHudTest, HeldControlsPressAndReleaseTheCarAndLetGoWhenTheFingerSlidesOff) {
    // Pairs a button's path with a pointer to the car flag it holds, so one loop runs the same
    // press, release and slide-off steps on them.
    struct Case {
        const char* path;
        bool CarController::*flag;
    } cases[] = {
        {"GameplayCanvas/Controls/AccButton", &CarController::isAcc},
        {"GameplayCanvas/Controls/RevButton", &CarController::isReverse},
        {"GameplayCanvas/Controls/LeftButton", &CarController::isLeft},
        {"GameplayCanvas/Controls/RightButton", &CarController::isRight},
        {"GameplayCanvas/Controls/HandBrakeButton", &CarController::isHandBrake},
        {"GameplayCanvas/Controls/NitroButton", &CarController::isAcc},  // nitro also drives
    };
    const engine::PointerEventData e;
    for (const Case& c : cases) {
        engine::Button* b = ButtonAt(c.path);
        ASSERT_NE(b, nullptr) << c.path;
        // Needed because the lookup also finds hidden buttons, which a player could not press.
        ASSERT_TRUE(b->gameObject()->activeInHierarchy()) << c.path;
        b->OnPointerDown(e);
        EXPECT_TRUE(car->*c.flag) << c.path;
        b->OnPointerUp(e);
        EXPECT_FALSE(car->*c.flag) << c.path;
        b->OnPointerDown(e);
        b->OnPointerExit(e);
        EXPECT_FALSE(car->*c.flag) << c.path << ": sliding off lets go";
        car->*c.flag = true;  // set by the keyboard meanwhile: the late up must not clear it again
        b->OnPointerUp(e);
        EXPECT_TRUE(car->*c.flag) << c.path;
        // AccButton and NitroButton share isAcc; left set by the first case, it would let the
        // nitro press pass without doing anything.
        car->*c.flag = false;
    }

    engine::Button* horn = ButtonAt("GameplayCanvas/Controls/HornButton");
    ASSERT_NE(horn, nullptr);
    auto* source = horn->GetComponent<CarHorn>()->Source;
    ASSERT_NE(source, nullptr);
    horn->OnPointerDown(e);
    EXPECT_TRUE(source->isPlaying());
    // No pointer up follows: leaving the button has to silence the horn by itself.
    horn->OnPointerExit(e);
    EXPECT_FALSE(source->isPlaying());

    GameObject* nitro = Any("GameplayCanvas/Controls/NitroButton");
    // The dot parts minutes from seconds and the seconds are not padded: 65 s is 1 minute and 5
    // seconds, so "1.5", not one and a half minutes.
    EXPECT_EQ(nitro->GetComponent<CarNitroButton>()->text, "1.5<color=yellow>m</color>")
        << "65 s to start with";
}

TEST_F(DriveHudTest, TheGaugeOpensTheFuelPageAndThePagesHoldTheirPacks) {
    // The pages are still hidden here, which the lookup allows. EXPECT rather than ASSERT lets one
    // run name each missing path.
    for (const char* path :
         {"EmptyFuelCanvas/EmptyFuel/Card/GasButton", "EmptyFuelCanvas/EmptyFuel/Card/MenuButton",
          "FuelPageCanvas/FuelPage/Card/CloseButton", "FuelPageCanvas/FuelPage/Card/Packs/Pack0",
          "FuelPageCanvas/FuelPage/Card/Packs/Pack2", "NitroPageCanvas/NitroPage/Card/CloseButton",
          "NitroPageCanvas/NitroPage/Card/Packs/Pack0", "NitroPageCanvas/NitroPage/Card/Packs/Pack2"})
        EXPECT_NE(ButtonAt(path), nullptr) << path;
    // The starting state matters: without it, a page that was open from the beginning would pass
    // the tap check below.
    EXPECT_FALSE(Any("EmptyFuelCanvas/EmptyFuel")->activeSelf());
    EXPECT_FALSE(Any("FuelPageCanvas/FuelPage")->activeSelf());
    EXPECT_FALSE(Any("NitroPageCanvas/NitroPage")->activeSelf());

    ASSERT_TRUE(testsupport::Tap("GameplayCanvas/Controls/FuelGauge"));
    Frames(70);
    EXPECT_TRUE(Any("FuelPageCanvas/FuelPage")->activeSelf());
    // The open page stops game time, so the close tap below arrives while the scale is 0 and must
    // bring it back to 1.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    ASSERT_TRUE(testsupport::Tap("FuelPageCanvas/FuelPage/Card/CloseButton"));
    Frames(100);
    EXPECT_FALSE(Any("FuelPageCanvas/FuelPage")->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace

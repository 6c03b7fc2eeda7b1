// The gauge, the empty-tank page, the nitro read-out and the horn as the player meets them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/GameCore.h"
#include "economy/CoinSystem.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/object/transform.h"
#include "platform/time.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "stations/UI_FuelPage.h"
#include "stations/UI_NitroPage.h"
#include "support/engine_fixture.h"
#include "vehicle/CarHorn.h"
#include "vehicle/CarNitroButton.h"
#include "vehicle/DriveTestScene.h"
#include "vehicle/FuelUI.h"
#include "vehicle/UI_EmptyFuel.h"

using engine::GameObject;

namespace {

// Runs the drive's screen widgets frame by frame against one small scene with a tank and a
// controller, and reads what they show. Tests set the tank, the reserve or the speed directly, let
// frames pass, then look at texts, lights and the time scale. Gauge and FuelPage build their
// widgets by hand and wire the fields between BeginDeferredWake and EndDeferredWake, so that the
// fields are set when the component wakes. The time scale, the fuel reserve, the nitro and the
// gems are reached through static calls, so a test sets the ones it depends on.
class DriveScreensTest : public testsupport::EngineTest {
  protected:
    drivetest::DriveScene s;

    // The record must be filled in before Init reads it. A gas value of 1 gives a full tank, which
    // is 100 litres in these tests.
    DriveScreensTest() {
        s.record.gas = 1;
        s.fuel->Init("Peykan_7", &s.record);
    }
    static engine::Text* TextObject(const char* name) {
        return GameObject::Create(name)->AddComponent<engine::Text>();
    }
    // The fuel page with no animation: closing is immediate.
    UI_FuelPage* FuelPage() {
        GameObject* holder = GameObject::Create("FuelPageCanvas");
        engine.BeginDeferredWake();
        auto* page = holder->AddComponent<UI_FuelPage>();
        page->PanelObj = GameObject::Create("FuelPage", holder->transform());
        engine.EndDeferredWake();
        return page;
    }
    FuelUI* Gauge() {
        GameObject* go = GameObject::Create("FuelGauge");
        engine.BeginDeferredWake();
        auto* ui = go->AddComponent<FuelUI>();
        ui->fuelPointer = GameObject::Create("Needle", go->transform())->transform();
        ui->lowFuelLight = GameObject::Create("Low", go->transform());
        ui->fullAlertObj = GameObject::Create("Full", go->transform());
        ui->extraFuelGlowObj = GameObject::Create("Glow", go->transform());
        ui->extraFuelGlowObj->SetActive(false);
        ui->extraFuelMaskImage = ui->extraFuelGlowObj->AddComponent<engine::UiImage>();
        // The mask's fill runs between these two values and not from 0 to 1; a refill starts at
        // the upper one.
        ui->extraFuelMin = 0.1f;
        ui->extraFuelMax = 0.9f;
        ui->ExtraFuelText = go->AddComponent<engine::Text>();
        // The needle's angle for a full tank; half a tank is then -90.
        ui->fullRotationAngle = -180;
        // As the scene wires it: the gauge asks for the page through this.
        ui->openFuelPage = [](std::function<void()> onClose) {
            UI_FuelPage* page = UI_FuelPage::Instance();
            if (page) page->Show(std::move(onClose));
            return page != nullptr;
        };
        engine.EndDeferredWake();
        return ui;
    }
};

TEST_F(DriveScreensTest, TheLowFuelWarningComesOncePerDipBelowAFifth) {
    FuelUI* ui = Gauge();  // finds the car's tank by itself
    int warnings = 0;
    auto sub = ui->OnLowFuel.Subscribe([&] { ++warnings; });
    struct Step {
        // Warnings is the running total. 20 of 100 litres already counts as low, 12 and 0 belong
        // to the same dip and add nothing, 21 ends it, and 19 starts a second one.
        float liters;
        bool light;
        int warnings;
    } steps[] = {{50, false, 0}, {20, true, 1}, {12, true, 1}, {0, true, 1}, {21, false, 1}, {19, true, 2}};
    for (const Step& st : steps) {
        s.fuel->currentFuel = st.liters;
        Frames(1);
        EXPECT_EQ(ui->lowFuelLight->activeSelf(), st.light) << st.liters;
        EXPECT_EQ(warnings, st.warnings) << st.liters;
    }
}

TEST_F(DriveScreensTest, TheNeedleFollowsTheTankAndTheFullMarkShowsOnlyWhenFull) {
    FuelUI* ui = Gauge();
    // The needle eases, so it needs about a second of frames before its resting angle can be read.
    Frames(60);
    EXPECT_TRUE(ui->fullAlertObj->activeSelf());
    auto needle = [&] {
        float z = ui->fuelPointer->localEulerAngles().z;
        // Half a tank reads back as 270 and becomes -90, while a full one at 180 becomes -180.
        return z > 90 ? z - 360 : z;  // read back in 0..360
    };
    EXPECT_NEAR(needle(), -180, 1.0f);
    s.fuel->currentFuel = 99.5f;
    // Half a litre short of full is enough to hide the mark, within one frame.
    Frames(1);
    EXPECT_FALSE(ui->fullAlertObj->activeSelf());
    s.fuel->currentFuel = 50;
    Frames(2);
    EXPECT_LT(needle(), -150) << "the needle eases, it does not jump";
    Frames(120);
    EXPECT_NEAR(needle(), -90, 1.0f);
}

TEST_F(DriveScreensTest, ARefillFromTheReserveGlowsAndCountsTheReserveDownInRealTime) {
    UI_FuelPage::SetFuel(250);
    FuelUI* ui = Gauge();
    // Lets the number finish counting up to the reserve before it is compared.
    Frames(40);
    EXPECT_EQ(ui->ExtraFuelText->text(), "250");
    EXPECT_FALSE(ui->extraFuelGlowObj->activeSelf());

    engine::Time::SetTimeScale(0);  // the count runs even while the game stands still
    // Almost nothing is left, so a single frame of driving empties the tank and pulls 100 litres
    // from the reserve: 250 becomes 150.
    s.fuel->currentFuel = 0.001f;
    s.controller->currentSpeed = 20;
    // Fuel burns in game time, so the clock runs for just this one frame and is stopped again
    // before the count is watched.
    engine::Time::SetTimeScale(1);
    Frames(1);
    s.controller->currentSpeed = 0;
    engine::Time::SetTimeScale(0);
    EXPECT_TRUE(ui->extraFuelGlowObj->activeSelf());
    EXPECT_FLOAT_EQ(ui->extraFuelMaskImage->fillAmount, 0.9f);
    // Frames pass at 60 a second. After 15 the number must be on its way, and the 20 more below
    // must bring it to the end, with the game clock stopped throughout.
    Frames(15);  // a quarter second: between the two values
    const int shown = std::stoi(ui->ExtraFuelText->text());
    EXPECT_GT(shown, 150);
    EXPECT_LT(shown, 250);
    Frames(20);
    EXPECT_EQ(ui->ExtraFuelText->text(), "150");
    engine::Time::SetTimeScale(1);
    // 125 frames are a little over 2 s.
    Frames(125);
    EXPECT_FALSE(ui->extraFuelGlowObj->activeSelf()) << "the glow goes after 2 s";
}

TEST_F(DriveScreensTest, TappingTheGaugeFreezesTheDriveUntilTheFuelPageCloses) {
    // The gauge finds the page through UI_FuelPage::Instance(), so it has to exist before the
    // click.
    UI_FuelPage* page = FuelPage();
    FuelUI* ui = Gauge();
    Frames(1);
    ui->OnFuelClick();
    // The widgets must keep working while game time slows down and stops; 70 frames leave room for
    // the freeze to finish.
    Frames(70);
    EXPECT_TRUE(page->PanelObj->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);

    UI_FuelPage::SetFuel(100);  // bought on the page
    // Closing runs the callback handed to Show, through which the gauge lets time run again and
    // updates its number.
    page->Hide();
    Frames(70);
    EXPECT_FALSE(page->PanelObj->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(ui->ExtraFuelText->text(), "100") << "the gauge counts to what was bought";
}

TEST_F(DriveScreensTest, TheEmptyTankPageSellsTenLitresForAGemOrStaysUp) {
    // With one gem the purchase goes through; with none it must change nothing.
    for (int gems : {1, 0}) {
        GameObject* canvas = GameObject::Create("EmptyFuelCanvas");
        engine.BeginDeferredWake();
        auto* page = canvas->AddComponent<UI_EmptyFuel>();
        page->Obj = GameObject::Create("EmptyFuel", canvas->transform());
        engine.EndDeferredWake();
        // The tank, the block and the clock are set back here, because both rounds share one
        // scene.
        s.fuel->FullTheTank();
        s.controller->isBlockByFuel = false;
        engine::Time::SetTimeScale(1);
        Frames(1);
        EXPECT_FALSE(page->Obj->activeSelf());

        CoinSystem::SetGem(gems);
        // With a reserve the tank would refill itself and the page would not come up.
        UI_FuelPage::SetFuel(0);
        s.fuel->currentFuel = 0.001f;
        s.controller->currentSpeed = 20;
        Frames(1);
        s.controller->currentSpeed = 0;
        Frames(70);
        ASSERT_TRUE(page->Obj->activeSelf()) << gems;
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << gems;

        page->OnGasClick();
        if (gems > 0) {
            EXPECT_EQ(CoinSystem::Gem(), gems - 1);
            EXPECT_FLOAT_EQ(s.fuel->currentFuel, 10);
            EXPECT_FALSE(s.controller->isBlockByFuel);
            // No frame has passed since the click, so both the clock and the page must change
            // inside OnGasClick.
            EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "at once, not eased";
            EXPECT_FALSE(page->Obj->activeSelf());
        } else {
            EXPECT_EQ(CoinSystem::Gem(), 0);
            EXPECT_FLOAT_EQ(s.fuel->currentFuel, 0);
            EXPECT_TRUE(s.controller->isBlockByFuel);
            EXPECT_TRUE(page->Obj->activeSelf());
        }
        // A fresh page is built in each round; the frame after Destroy lets this one go before the
        // next is made.
        engine::Object::Destroy(canvas);
        Frames(1);
    }
}

// Above 60 the value is in minutes, raised to the next half: 65 s is 1.08 min and reads 1.5, 125 s
// reads 2.5. Exactly 60 stays in seconds. Above 10 whole seconds are shown, so 10.6 reads 11; from
// 10 down there is one decimal. Values that would show as 0.0, and negative ones, read plain 0.
// Format is static, so no scene is needed.
TEST(CarNitroButtonFormat, ReadsMinutesSecondsOrTenthsWithAYellowUnit) {
    struct Case {
        float n;
        const char* text;
    } cases[] = {
        {65, "1.5<color=yellow>m</color>"},   {125, "2.5<color=yellow>m</color>"},
        {600, "10.0<color=yellow>m</color>"}, {60, "60<color=yellow>s</color>"},
        {45, "45<color=yellow>s</color>"},    {10.6f, "11<color=yellow>s</color>"},
        {10, "10.0<color=yellow>s</color>"},  {7.5f, "7.5<color=yellow>s</color>"},
        {0.005f, "0<color=yellow>s</color>"}, {0, "0<color=yellow>s</color>"},
        {-3, "0<color=yellow>s</color>"},
    };
    for (const Case& c : cases) EXPECT_EQ(CarNitroButton::Format(c.n), c.text) << c.n;
}

TEST_F(DriveScreensTest, TheNitroReadOutRefreshesWhenShownAndEveryEleventhFrame) {
    UI_NitroPage::SetNitro(65);
    GameObject* go = GameObject::Create("NitroButton");
    // Kept inactive until valueText is set, so that switching it on makes the first refresh with a
    // text to write to.
    go->SetActive(false);
    auto* button = go->AddComponent<CarNitroButton>();
    button->valueText = TextObject("Value");
    go->SetActive(true);
    EXPECT_EQ(button->valueText->text(), "1.5<color=yellow>m</color>");
    UI_NitroPage::SetNitro(45);
    // Ten frames must leave the old text in place although the value has changed; the next one
    // brings the update.
    Frames(10);
    EXPECT_EQ(button->valueText->text(), "1.5<color=yellow>m</color>");
    Frames(1);
    EXPECT_EQ(button->valueText->text(), "45<color=yellow>s</color>");
}

TEST_F(DriveScreensTest, TheHornTakesTheChosenHornAtTheStartAndSoundsWhileHeld) {
    auto* core = GameObject::Create("GameCore")->AddComponent<GameCore>();
    GameObject* go = GameObject::Create("HornButton");
    auto* horn = go->AddComponent<CarHorn>();
    auto* source = go->AddComponent<engine::AudioSource>();
    // Keeps the source silent on its own, so the playing seen below comes from OnHornDown.
    source->playOnAwake = false;
    source->loop = true;
    horn->Source = source;
    std::string asked;
    const auto clip = engine::AudioClip::Create("beep", std::vector<float>(2205, 0.5f), 1, 22050);
    // Stands in for loading a sound file: it notes the requested path and returns the clip made
    // above. The path is copied into a string because the view may not outlive the call.
    horn->soundLoader = [&](std::string_view sound) {
        asked = sound;
        return clip;
    };
    // Gives the components a frame to start, so the horn is listening when the game start is
    // raised.
    Frames(1);
    core->OnStartGame.Raise();
    EXPECT_EQ(asked, "Horns/Classic") << "the free horn is current for a new player";
    EXPECT_EQ(source->clip, clip);

    horn->OnHornDown();
    EXPECT_TRUE(source->isPlaying());
    horn->OnHornUp();
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace

// The customisation screens as built for the garage menu: every colour button the car's presets ask
// for can be reached by a finger, its price is not covered, and the row stands centred under the car
// whatever number of presets it shows.
#include <gtest/gtest.h>

#include <string>

#include "content/control/control_scene.h"
#include "content/game_content.h"
#include "core/Base.h"
#include "economy/CarDatabase.h"
#include "economy/PlayerCars.h"
#include "menus/UI_BodyColor.h"
#include "menus/UI_CustomizeCar_ColorButton.h"
#include "menus/UI_WindowColor.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/render/render_settings.h"
#include "platform/screen.h"
#include "platform/store/settings_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/render_device.h"
#include "support/engine_fixture.h"
#include "support/tap.h"

using namespace engine;

namespace {

class PaintScreensTest : public testsupport::EngineTest {
  protected:
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenMemory();
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateNull();

    PaintScreensTest() {
        SettingsStore::SetCurrent(store.get());
        PlayerCars::ReloadFromStore();
    }
    ~PaintScreensTest() override {
        RenderSettings::Reset();
        SettingsStore::SetCurrent(nullptr);
        PlayerCars::ReloadFromStore();
    }
    void SetUp() override {
        engine.AddSystem(&device->system());
        content::RegisterGameContent();
    }
    void TearDown() override { engine.RemoveSystem(&device->system()); }

    static void Tap(const std::string& path) { ASSERT_TRUE(testsupport::Tap(path)); }
    // The message box that a placeholder screen may still greet the player with.
    static void CloseMessage() {
        if (GameObject::Find("MessageBoxCanvas/MessageBox")) Tap("MessageBoxCanvas/MessageBox/Card/OkButton");
    }

    // Each shown button is tapped-reachable with its price (when it has one) drawn on top, and
    // the shown ones sit evenly about the middle of the screen; returns how many are shown.
    static int CheckRow(const std::vector<Menu::UI_CustomizeCar_ColorButton*>& buttons) {
        int shown = 0;
        float sum = 0.0f;
        for (Menu::UI_CustomizeCar_ColorButton* b : buttons) {
            if (!b->obj->activeInHierarchy()) continue;
            ++shown;
            EXPECT_TRUE(testsupport::Reachable(b->obj));
            EXPECT_TRUE(testsupport::DrawnOnTop(b->obj));
            if (b->priceObj->activeInHierarchy()) {
                EXPECT_TRUE(testsupport::DrawnOnTop(b->priceObj));
            }
            sum += b->obj->GetComponent<RectTransform>()->ScreenCenter().x;
        }
        if (shown) {
            EXPECT_NEAR(sum / static_cast<float>(shown), static_cast<float>(Screen::width()) * 0.5f, 1.0f);
        }
        return shown;
    }
};

TEST_F(PaintScreensTest, EveryPresetButtonCanBeTappedAndItsPriceIsSeen) {
    SceneManager::LoadScene(content::kControlScene);
    Frames(40);
    Tap("MenuCanvas/Splash/StartButton");
    Frames(30);
    Tap("MenuCanvas/Main/SelectCarButton");
    Frames(30);
    CloseMessage();
    Frames(2);
    Tap("MenuCanvas/SelectCar/CustomizeButton");
    Frames(30);
    Menu::Base* base = Menu::Base::Instance();
    ASSERT_EQ(base->State(), Menu::MenuState::CarSelect_Customize);
    const DataBase_Car& car =
        *CarDatabase::Instance()->GetCarByEnum(*PlayerCars::GetCarEnum(PlayerCars::GetCurrentCar()));

    Tap("MenuCanvas/CustomizeCar/BodyColorButton");
    Frames(30);
    ASSERT_EQ(base->State(), Menu::MenuState::CarSelect_Customize_BodyColor);
    EXPECT_EQ(CheckRow(base->ui_bodyColor->buttons), static_cast<int>(car.bodyColorPresets.size()));
    Tap("MenuCanvas/BodyColor/BackButton");
    Frames(30);

    Tap("MenuCanvas/CustomizeCar/WindowColorButton");
    Frames(30);
    ASSERT_EQ(base->State(), Menu::MenuState::CarSelect_Customize_WindowColor);
    EXPECT_EQ(CheckRow(base->ui_windowColor->buttons), static_cast<int>(car.windowColorPresets.size()));
    Tap("MenuCanvas/WindowColor/BackButton");
    Frames(30);
    Tap("MenuCanvas/CustomizeCar/BackButton");
    Frames(30);
    EXPECT_EQ(base->State(), Menu::MenuState::CarSelect);
}

}  // namespace

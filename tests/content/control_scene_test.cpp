// The game's two scenes as a player meets them: the loader hands over to the city with the garage
// menu, whose screens are wired and readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "content/city/LaneNetwork.h"
#include "content/control/control_scene.h"
#include "content/game_content.h"
#include "core/Base.h"
#include "core/GameCore.h"
#include "core/MessageBox.h"
#include "core/PlayerSave.h"
#include "core/TutorialPage.h"
#include "economy/CoinSystem.h"
#include "economy/CoinSystem_AddNumber.h"
#include "economy/CurrencyShop.h"
#include "economy/PlayerCars.h"
#include "menus/CarShower.h"
#include "menus/ConfettiParticle.h"
#include "platform/input/input_system.h"
#include "platform/object/scene.h"
#include "platform/object/scene_manager.h"
#include "platform/render/render_settings.h"
#include "platform/screen.h"
#include "platform/store/settings_store.h"
#include "platform/text/utf8.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/window/render_device.h"
#include "stations/UI_FuelPage.h"
#include "stations/UI_NitroPage.h"
#include "support/engine_fixture.h"
#include "support/tap.h"
#include "traffic/PathWay_CatmullRom.h"
#include "vehicle/CarController.h"
#include "vehicle/Fuel.h"
#include "vehicle/FuelUI.h"

using namespace engine;

namespace {

class ControlSceneTest : public testsupport::EngineTest {
  protected:
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenMemory();
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateNull();

    ControlSceneTest() {
        SettingsStore::SetCurrent(store.get());
        PlayerCars::ReloadFromStore();
    }
    ~ControlSceneTest() override {
        RenderSettings::Reset();
        SettingsStore::SetCurrent(nullptr);
        PlayerCars::ReloadFromStore();
    }

    void SetUp() override {
        engine.AddSystem(&device->system());
        content::RegisterGameContent();
    }
    void TearDown() override { engine.RemoveSystem(&device->system()); }

    // Frames until the named scene is active (at most a minute of game time).
    bool RunUntilScene(const char* name) {
        for (int i = 0; i < 3600; ++i) {
            Frames(1);
            if (Scene* s = SceneManager::GetActiveScene(); s && s->name() == name) return true;
        }
        return false;
    }
    // Like GameObject::Find, but also finds inactive objects.
    static GameObject* Any(std::string_view path) {
        const std::size_t slash = path.find('/');
        for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects()) {
            if (root->name() != path.substr(0, slash)) continue;
            if (slash == std::string_view::npos) return root;
            if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    }
    static bool Shown(std::string_view path) {
        GameObject* go = Any(path);
        EXPECT_NE(go, nullptr) << path;
        return go && go->activeInHierarchy();
    }
    // A finger's tap, through the event system's hit test.
    static void Tap(const std::string& path) { ASSERT_TRUE(testsupport::Tap(path)); }
    static void Ok() { Tap("MessageBoxCanvas/MessageBox/Card/OkButton"); }
};

TEST_F(ControlSceneTest, TheLoaderBringsUpTheCityWithTheMenuOnItsSplash) {
    SceneManager::LoadScene(content::kLoadingScene);
    ASSERT_TRUE(RunUntilScene(content::kControlScene));
    Frames(30);
    EXPECT_EQ(store->GetInt("PlayCounter", 0), 1);
    ASSERT_NE(Menu::Base::Instance(), nullptr);
    EXPECT_EQ(Menu::Base::Instance()->State(), Menu::MenuState::Splash);
    EXPECT_TRUE(content::MenuIsInteractive());
    ASSERT_NE(GameCore::Instance(), nullptr);
    EXPECT_FALSE(GameCore::Instance()->IsGameStarted());
    EXPECT_FALSE(Shown("GameplayCanvas"));
    EXPECT_FALSE(Shown("LoadingObj"));

    // The wallet's boards are up with the starting balances; the shop waits hidden.
    ASSERT_NE(CoinSystem::Instance(), nullptr);
    EXPECT_TRUE(CoinSystem::Instance()->IsVisible());
    EXPECT_EQ(CoinSystem::Instance()->CoinText->text(), "3,000");
    EXPECT_EQ(CoinSystem::Instance()->GemText->text(), "6");
    EXPECT_FALSE(Shown("CurrencyShopCanvas/CurrencyShop"));

    // The one car of a new player stands on the stage.
    Menu::CarShower* shower = Menu::Base::Instance()->GetCarShower();
    ASSERT_NE(shower, nullptr);
    ASSERT_NE(shower->currentCar(), nullptr);
    EXPECT_EQ(shower->currentCarId(), PlayerCars::GetCurrentCar());
    EXPECT_EQ(PlayerCars::GetAllCars().size(), 1u);

    // The city's lane paths, one per stored piece, under the city.
    const auto stored = content::LoadLaneNetwork();
    ASSERT_TRUE(stored.has_value());
    GameObject* lanes = Any("City/Lanes");
    ASSERT_NE(lanes, nullptr);
    EXPECT_EQ(lanes->transform()->childCount(), static_cast<int>(stored->pieces.size()));
    EXPECT_EQ(lanes->GetComponentsInChildren<PathWay_CatmullRom>(true).size(), stored->pieces.size());
}

TEST_F(ControlSceneTest, MenuButtonsReachTheirScreens) {
    SceneManager::LoadScene(content::kControlScene);
    Frames(40);
    Tap("MenuCanvas/Splash/StartButton");
    Frames(30);
    ASSERT_EQ(Menu::Base::Instance()->State(), Menu::MenuState::Main);

    Tap("MenuCanvas/Main/StoreButton");
    Frames(2);
    ASSERT_NE(CurrencyShop::Instance(), nullptr);
    EXPECT_TRUE(Shown("CurrencyShopCanvas/CurrencyShop"));
    EXPECT_EQ(CurrencyShop::Instance()->CurrentTab(), CurrencyShop::Tab::Coin);
    Tap("CurrencyShopCanvas/CurrencyShop/Frame/ChestTabButton");
    Frames(2);
    EXPECT_EQ(CurrencyShop::Instance()->CurrentTab(), CurrencyShop::Tab::Chest);
    Tap("CurrencyShopCanvas/CurrencyShop/Frame/CloseButton");
    Frames(2);
    EXPECT_FALSE(Shown("CurrencyShopCanvas/CurrencyShop"));

    // Fuel and nitro open their shop pages over the menu; closing plays the hide and puts them away.
    for (const char* which : {"Fuel", "Nitro"}) {
        const std::string page = std::string(which) + "PageCanvas/" + which + "Page";
        EXPECT_FALSE(Shown(page)) << page;
        Tap(("MenuCanvas/Main/" + std::string(which) + "Button").c_str());
        Frames(2);
        EXPECT_TRUE(Shown(page)) << page;
        EXPECT_TRUE(Shown(page + "/Card/Packs/Pack0")) << page;
        Tap((page + "/Card/CloseButton").c_str());
        Frames(30);
        EXPECT_FALSE(Shown(page)) << page;
    }
    ASSERT_NE(MessageBox::Instance(), nullptr);
    EXPECT_FALSE(MessageBox::Instance()->gameObject()->activeSelf());

    // Every store page stands beside the console: its tabs and its back arrow take the player's taps.
    Tap("MenuCanvas/Main/ShopButton");
    Frames(30);
    EXPECT_EQ(Menu::Base::Instance()->State(), Menu::MenuState::Store_Car);
    EXPECT_TRUE(Shown("MenuCanvas/StoreConsole"));
    EXPECT_TRUE(testsupport::Reachable(Any("MenuCanvas/StoreCar/SaleCard/BuyButton")));
    const struct {
        const char* tab;
        Menu::MenuState state;
    } tabs[] = {{"DriverTab", Menu::MenuState::Store_Driver},
                {"ItemsTab", Menu::MenuState::Store_SpecialItem},
                {"MusicTab", Menu::MenuState::Store_Musics}};
    for (const auto& t : tabs) {
        Tap(std::string("MenuCanvas/StoreConsole/") + t.tab);
        Frames(30);
        EXPECT_EQ(Menu::Base::Instance()->State(), t.state) << t.tab;
        EXPECT_TRUE(Shown("MenuCanvas/StoreConsole"));
        // Out of each page by the arrow the player sees, and in again.
        Tap("MenuCanvas/StoreConsole/BackButton");
        Frames(30);
        EXPECT_EQ(Menu::Base::Instance()->State(), Menu::MenuState::Main) << t.tab;
        EXPECT_FALSE(Shown("MenuCanvas/StoreConsole"));
        Tap("MenuCanvas/Main/ShopButton");
        Frames(30);
    }
    Tap("MenuCanvas/StoreConsole/DriverTab");
    Frames(30);
    Tap("MenuCanvas/StoreConsole/CarTab");
    Frames(30);
    EXPECT_EQ(Menu::Base::Instance()->State(), Menu::MenuState::Store_Car);
    Tap("MenuCanvas/StoreConsole/BackButton");
    Frames(30);
    EXPECT_EQ(Menu::Base::Instance()->State(), Menu::MenuState::Main);
    Tap("MenuCanvas/Main/PlayButton");
    Frames(30);
    EXPECT_TRUE(GameCore::Instance()->IsGameStarted());
}

// A purchase in the currency shop shows the wallet's change pop-ups over the shop, where the player is
// looking, not under it until the shop closes; a chest's message shows over it too.
TEST_F(ControlSceneTest, ThePopUpsOfAPurchaseShowOverTheCurrencyShop) {
    SceneManager::LoadScene(content::kControlScene);
    Frames(40);
    Tap("MenuCanvas/Splash/StartButton");
    Frames(30);
    CoinSystem* wallet = CoinSystem::Instance();
    ASSERT_NE(wallet, nullptr);
    CoinSystem::SetGem(100);
    Tap("MenuCanvas/Main/StoreButton");
    Frames(2);
    Tap("CurrencyShopCanvas/CurrencyShop/Frame/CoinTab/Item0/BuyButton");
    Frames(2);
    ASSERT_TRUE(Shown("CurrencyShopCanvas/CurrencyShop"));
    std::vector<std::string> shown;
    for (CoinSystem_AddNumber* pop : wallet->AddNumbers) {
        if (!pop->gameObject()->activeInHierarchy()) continue;
        shown.push_back(pop->MyText->text());
        EXPECT_TRUE(testsupport::DrawnOnTop(pop->gameObject())) << pop->MyText->text();
        // Seen, but never in the way of the shop's buttons.
        GameObject* hit = EventSystem::current()->RaycastTopmost(pop->MyRect->ScreenCenter());
        EXPECT_TRUE(!hit || !hit->transform()->IsChildOf(pop->transform())) << hit->Path();
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"+5,000", "-10"}));

    // A chest says what it gave in the message box, over the shop; OK goes back to the shop.
    Tap("CurrencyShopCanvas/CurrencyShop/Frame/ChestTabButton");
    Frames(2);
    const int coins = CoinSystem::Coin();
    Tap("CurrencyShopCanvas/CurrencyShop/Frame/ChestTab/Item0/BuyButton");
    Frames(2);
    EXPECT_GT(CoinSystem::Coin(), coins);
    EXPECT_TRUE(testsupport::DrawnOnTop(GameObject::Find("MessageBoxCanvas/MessageBox/Card")));
    Ok();
    Frames(2);
    EXPECT_TRUE(
        testsupport::Reachable(GameObject::Find("CurrencyShopCanvas/CurrencyShop/Frame/CloseButton")));
}

// The repair and fuel help cards reach the player through the car and the fuel gauge: each shows
// once, its close button after a few seconds, and a finger on it puts the card away. The fuel and
// nitro pages have their confetti icons.
TEST_F(ControlSceneTest, TheRepairAndFuelTutorialsAreWiredAndShowOnceAndTheShopPagesHaveConfettiIcons) {
    InputSystem input;
    engine.AddSystem(&input);
    Screen::SetSize({1280, 720});
    SceneManager::LoadScene(content::kControlScene);
    Frames(40);
    CarController* car = CarController::Instance();
    ASSERT_NE(car, nullptr);
    GameObject* canvas = Any("GameplayCanvas");
    ASSERT_NE(canvas, nullptr);
    const auto gauges = canvas->GetComponentsInChildren<FuelUI>(true);
    ASSERT_EQ(gauges.size(), 1u);
    FuelUI* gauge = gauges.front();
    ASSERT_NE(car->RepairTutorial, nullptr);
    ASSERT_NE(gauge->GasTutorial, nullptr);
    ASSERT_NE(GameCore::Instance()->PassengerTutorial, nullptr);
    const std::set<std::string> keys = {car->RepairTutorial->SaveKey(), gauge->GasTutorial->SaveKey(),
                                        GameCore::Instance()->PassengerTutorial->SaveKey()};
    EXPECT_EQ(keys.size(), 3u) << "each card has its own stored flag";

    struct Case {
        TutorialPage* page;
        std::function<void()> ask;  // what the game does when the card is due
    };
    const Case cases[] = {
        {car->RepairTutorial, [car] { car->ShowRepairCarTutorial(); }},
        // The gauge shows its card the first time the tank runs low during a drive.
        {gauge->GasTutorial,
         [canvas, gauge] {
             canvas->SetActive(true);
             gauge->fuelScript->currentFuel = 0.1f * gauge->fuelScript->maxFuel;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page->NameSave);
        ASSERT_NE(c.page->_obj, nullptr);
        ASSERT_NE(c.page->_closeObj, nullptr);
        EXPECT_FALSE(c.page->_obj->activeInHierarchy());
        c.ask();
        Frames(2);
        EXPECT_TRUE(c.page->_obj->activeInHierarchy());
        EXPECT_FALSE(c.page->_closeObj->activeSelf()) << "the close button waits";
        EXPECT_TRUE(PlayerSave::GetBool(c.page->SaveKey(), false));
        Frames(185);  // a little over three seconds
        ASSERT_TRUE(c.page->_closeObj->activeInHierarchy());

        ASSERT_TRUE(testsupport::Tap(c.page->_closeObj));
        Frames(2);
        EXPECT_FALSE(c.page->_obj->activeInHierarchy()) << "closed by the tap";
        c.page->Active();
        Frames(2);
        EXPECT_FALSE(c.page->_obj->activeInHierarchy()) << "shown once only";
    }

    ASSERT_NE(UI_FuelPage::Instance(), nullptr);
    ASSERT_NE(UI_NitroPage::Instance(), nullptr);
    const UiSprite& fuelIcon = UI_FuelPage::Instance()->ConfettiIcon;
    const UiSprite& nitroIcon = UI_NitroPage::Instance()->ConfettiIcon;
    EXPECT_TRUE(fuelIcon);
    EXPECT_TRUE(nitroIcon);
    EXPECT_NE(fuelIcon.texture, nitroIcon.texture) << "a drop for fuel, a bolt for nitro";

    // Buying the first fuel pack throws confetti drawn with the page's icon.
    UI_FuelPage::Instance()->Show();
    Frames(2);
    GameObject* pack = Any("FuelPageCanvas/FuelPage/Card/Packs/Pack0");
    ASSERT_NE(pack, nullptr);
    ASSERT_TRUE(testsupport::Tap(pack));
    Frames(2);
    int withIcon = 0;
    for (ConfettiParticle* p : Any("ConfettiCanvas")->GetComponentsInChildren<ConfettiParticle>())
        withIcon += p->IconImage && p->IconImage->sprite.texture == fuelIcon.texture;
    EXPECT_GT(withIcon, 0);
    engine.RemoveSystem(&input);
    input.Shutdown();
}

// Persian drawn without shaping shows as disconnected letters in the wrong order: every label with
// Arabic-script letters must hold presentation forms, not the plain letters.
TEST_F(ControlSceneTest, EveryPersianLabelIsShaped) {
    SceneManager::LoadScene(content::kControlScene);
    Frames(2);
    int persian = 0;
    std::vector<Text*> texts;
    for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects())
        for (Text* t : root->GetComponentsInChildren<Text>(true)) texts.push_back(t);
    for (Text* t : texts) {
        const std::u32string cps = engine::DecodeUtf8(t->text());
        bool plain = false, shaped = false;
        for (char32_t c : cps) {
            if (c >= 0x0621 && c <= 0x06D3) plain = true;
            if (c >= 0xFB50 && c <= 0xFEFC) shaped = true;
        }
        if (shaped || plain) ++persian;
        EXPECT_FALSE(plain) << t->gameObject()->name() << ": \"" << t->text() << "\"";
    }
    EXPECT_GT(persian, 20);
}

}  // namespace

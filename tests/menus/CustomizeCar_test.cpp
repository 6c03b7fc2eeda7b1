// The paint and tint pages on a small stage: what each colour button shows, what a tap on it buys
// or equips, and which car it lands on.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "economy/CarDatabase.h"
#include "economy/CarUnlockHelper.h"
#include "economy/CoinSystem.h"
#include "economy/EconomyTestSupport.h"
#include "economy/PlayerCars.h"
#include "economy/WalletTestScene.h"
#include "menus/CarShower.h"
#include "menus/PlayerCarHelper.h"
#include "menus/UI_BodyColor.h"
#include "menus/UI_CustomizeCar.h"
#include "menus/UI_CustomizeCar_ColorButton.h"
#include "menus/UI_WindowColor.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

using engine::GameObject;
using Menu::UI_CustomizeCar_ColorButton;

namespace {

// What a colour button shows the player.
struct Shown {
    // The flags mirror which of the button's objects are active. The price text is copied only
    // when the price object is showing, so stale text on a hidden price is not compared.
    bool visible = false, owned = false, equipped = false, priced = false, coin = false, gem = false;
    std::string price;
};

// Builds a stage with a car shower, a wallet scene and a helper that the pages share. Tests make a
// page, activate it, tap its buttons, then check the coins, the unlock records, the buttons and
// the colours on the staged car.
class CustomizeCarTest : public testsupport::EngineTest {
  protected:
    // Declared before the wallet so it is destroyed after it: members go in reverse order, and the
    // wallet scene is gone before the store scope ends.
    econtest::StoreScope scope;
    std::unique_ptr<econtest::WalletScene> wallet;
    Menu::CarShower* shower = nullptr;
    engine::ParticleSystem* burst = nullptr;
    Menu::PlayerCarHelper helper;
    std::string car;  // the new player's Peykan

    void SetUp() override {
        engine::Templates::Register("Cars/Peykan", [] {
            GameObject* root = GameObject::Create("Peykan");
            root->AddComponent<engine::MeshRenderer>();
            return root;
        });
        GameObject* stage = GameObject::Create("Stage");
        shower = stage->AddComponent<Menu::CarShower>();
        shower->spawnPoint = GameObject::Create("SpawnPoint", stage->transform())->transform();
        burst = GameObject::Create("Burst", stage->transform())->AddComponent<engine::ParticleSystem>();
        // The burst is kept silent from the start, so finding it playing later shows that a
        // purchase set it off.
        burst->playOnAwake = false;
        burst->Stop(true);
        shower->color = burst;
        wallet = std::make_unique<econtest::WalletScene>();
        car = PlayerCars::GetCurrentCar();
        // Comes last so the helper lists the garage as the set-up has left it. A test that adds a
        // car must call Reset again.
        helper.Reset();
    }

    // Builds a button with each part as a child object of its own, so a test can read the parts'
    // active states separately. The button's obj is its own root, so hiding it hides the whole
    // button.
    static UI_CustomizeCar_ColorButton* MakeButton(GameObject* page, int i) {
        GameObject* go = GameObject::Create("Color" + std::to_string(i), page->transform());
        auto* b = go->AddComponent<UI_CustomizeCar_ColorButton>();
        auto part = [go](const char* name) { return GameObject::Create(name, go->transform()); };
        b->obj = go;
        b->baseColorImg = part("Base")->AddComponent<engine::UiImage>();
        b->secondColorImg = part("Second")->AddComponent<engine::UiImage>();
        b->tickBaseObj = part("Owned");
        b->tickObj = part("Equipped");
        b->priceObj = part("Price");
        b->priceText = b->priceObj->AddComponent<engine::Text>();
        b->coinObj = part("Coin");
        b->gemObj = part("Gem");
        return b;
    }

    // Wires the shared helper, the shower and the buttons but leaves the page closed; the test
    // calls Activate once its money, unlocks or car index are set. Six buttons match the six body
    // presets of the catalogue's Peykan.
    template <class Page>
    Page* MakePage(int buttons = 6) {
        GameObject* go = GameObject::Create("Page");
        go->AddComponent<engine::CanvasGroup>();
        auto* page = go->AddComponent<Page>();
        page->helper = &helper;
        page->shower = shower;
        for (int i = 0; i < buttons; ++i) page->buttons.push_back(MakeButton(go, i));
        return page;
    }

    // Takes a snapshot, not a live view: read the button again after each tap to see what changed.
    static Shown Read(const UI_CustomizeCar_ColorButton* b) {
        Shown s;
        s.visible = b->obj->activeSelf();
        s.owned = b->tickBaseObj->activeSelf();
        s.equipped = b->tickObj->activeSelf();
        s.priced = b->priceObj->activeSelf();
        s.coin = b->coinObj->activeSelf();
        s.gem = b->gemObj->activeSelf();
        if (s.priced) s.price = b->priceText->text();
        return s;
    }

    // The colours the stage's car draws with.
    engine::MaterialPropertyBlock PreviewPaint() const {
        // With no car on the stage the block comes back without colours instead of failing.
        engine::MaterialPropertyBlock block;
        if (GameObject* go = shower->currentCar())
            go->GetComponent<engine::MeshRenderer>()->GetPropertyBlock(block);
        return block;
    }

    // Expected colours come from the catalogue itself, so a repainted preset does not break these
    // tests; the prices are written out in the tests.
    const DataBase_Car& Peykan() const { return *CarDatabase::Instance()->GetCarByEnum(CarEnum::Peykan); }
};

// Seven buttons against six presets covers a spare button, and three buttons against six covers
// the opposite case.
TEST_F(CustomizeCarTest, BodyButtonsShowEachPresetOwnedOrAtItsPlainPrice) {
    auto* page = MakePage<Menu::UI_BodyColor>(7);
    page->Activate();
    ASSERT_EQ(page->colors.size(), 6u) << "the catalogue's Peykan";
    struct Row {
        bool owned, equipped;
        const char* price;
        bool gem;
    };
    const Row rows[] = {
        {true, true, "", false},        // the factory paint: always owned, and what a new car wears
        {false, false, "1000", false},  // no thousands separator
        {false, false, "2000", false},  //
        {false, false, "3000", false},  //
        {false, false, "50", true},     // the last two are sold for gems
        {false, false, "50", true},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Shown s = Read(page->buttons[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(s.visible);
        EXPECT_EQ(s.owned, rows[i].owned);
        EXPECT_EQ(s.equipped, rows[i].equipped);
        EXPECT_EQ(s.priced, !rows[i].owned);
        EXPECT_EQ(s.price, rows[i].price);
        // The coin and gem icons are checked only on presets for sale; the test makes no demand on
        // them for an owned one.
        if (!rows[i].owned) {
            EXPECT_EQ(s.gem, rows[i].gem);
            EXPECT_EQ(s.coin, !rows[i].gem);
        }
        const BodyColorPreset& p = Peykan().bodyColorPresets[static_cast<std::size_t>(i)];
        EXPECT_EQ(page->buttons[static_cast<std::size_t>(i)]->baseColorImg->color, p.primary);
        EXPECT_EQ(page->buttons[static_cast<std::size_t>(i)]->secondColorImg->color, p.secondary);
    }
    EXPECT_FALSE(Read(page->buttons[6]).visible) << "a button with no preset to offer";

    // A page with fewer buttons than presets offers only what fits.
    auto* small = MakePage<Menu::UI_BodyColor>(3);
    // Three buttons take presets 0 to 2, so the last one shows 2000, the price of preset 2.
    small->Activate();
    for (UI_CustomizeCar_ColorButton* b : small->buttons) EXPECT_TRUE(Read(b).visible);
    EXPECT_EQ(Read(small->buttons[2]).price, "2000");
}

// Two cars of the same model share the presets, so only the car id can keep their unlocks and
// equipped paints apart.
TEST_F(CustomizeCarTest, BuyingAPaintUnlocksAndEquipsItOnThisCarOnlyAndShowsItOnTheStage) {
    const std::string other = PlayerCars::AddNewCar(CarEnum::Peykan);
    // The garage grew after SetUp, so the helper has to list it again. Adding a car does not
    // select it: the index still points at the first one.
    helper.Reset();
    ASSERT_EQ(helper.playerCarIds.size(), 2u);
    ASSERT_EQ(helper.playerCarIds[static_cast<std::size_t>(helper.tempCarIndex)], car);
    auto* page = MakePage<Menu::UI_BodyColor>();
    page->Activate();
    ASSERT_EQ(shower->currentCarId(), car) << "the stage shows the car being painted";

    // A new player holds 3000 coins, so the 1000 for preset 1 leaves 2000. One tap both unlocks
    // and equips.
    page->buttons[1]->OnClick();
    EXPECT_EQ(CoinSystem::Coin(), 2000);
    EXPECT_TRUE(CarUnlockHelper::IsBodyColorUnlocked(car, 1));
    EXPECT_EQ(CarUnlockHelper::GetEquippedBodyColorIndex(car), 1);
    const Shown bought = Read(page->buttons[1]);
    EXPECT_TRUE(bought.owned && bought.equipped && !bought.priced);
    const Shown factory = Read(page->buttons[0]);
    EXPECT_TRUE(factory.owned && !factory.equipped);
    const BodyColorPreset& cream = Peykan().bodyColorPresets[1];
    EXPECT_EQ(PreviewPaint().GetColor("_PrimaryColor"), cream.primary);
    EXPECT_EQ(PreviewPaint().GetColor("_SecondaryColor"), cream.secondary);
    EXPECT_TRUE(burst->isPlaying());
    // The burst takes the primary colour of the paint just bought.
    EXPECT_EQ(burst->startColor, cream.primary);

    // The other Peykan has bought nothing: the same preset is still for sale there.
    page->Deactivate();
    // The index is changed while the page is closed; activating it again is what moves both the
    // page and the stage to the other car.
    helper.tempCarIndex = 1;
    page->Activate();
    EXPECT_EQ(page->carId, other);
    EXPECT_EQ(shower->currentCarId(), other);
    EXPECT_FALSE(CarUnlockHelper::IsBodyColorUnlocked(other, 1));
    EXPECT_EQ(Read(page->buttons[1]).price, "1000");
    EXPECT_TRUE(Read(page->buttons[0]).equipped);
    EXPECT_EQ(PreviewPaint().GetColor("_PrimaryColor"), Peykan().bodyColorPresets[0].primary);

    // Back on the first car, its bought paint and the factory one change hands for nothing.
    page->Deactivate();
    helper.tempCarIndex = 0;
    page->Activate();
    // Both paints are owned by now, so a tap only equips. The balance stays at 2000 through both
    // taps.
    page->buttons[0]->OnClick();
    EXPECT_EQ(CarUnlockHelper::GetEquippedBodyColorIndex(car), 0);
    page->buttons[1]->OnClick();
    EXPECT_EQ(CarUnlockHelper::GetEquippedBodyColorIndex(car), 1);
    EXPECT_EQ(CoinSystem::Coin(), 2000);
    EXPECT_EQ(PreviewPaint().GetColor("_PrimaryColor"), cream.primary);
}

TEST_F(CustomizeCarTest, TooLittleMoneyBuysNothingKeepsThePaintAndOpensTheCoinShopForCoins) {
    auto* page = MakePage<Menu::UI_BodyColor>();
    // Preset 2 is unlocked and equipped directly, without spending, so a failed purchase has a
    // paint other than the factory one to preserve.
    CarUnlockHelper::UnlockBodyColor(car, 2);
    CarUnlockHelper::SetEquippedBodyColorIndex(car, 2);
    // One coin short of the 1000 that preset 1 costs, which tests the edge of the price check.
    CoinSystem::SetCoin(999);
    // Leaves the shop closed on its chest tab, so finding it open on the coin tab afterwards shows
    // that the failed purchase both opened it and chose the tab.
    wallet->shop->ShowTab(CurrencyShop::Tab::Chest);
    wallet->shop->OnCloseClick();
    page->Activate();

    page->buttons[1]->OnClick();
    EXPECT_EQ(CoinSystem::Coin(), 999);
    EXPECT_FALSE(CarUnlockHelper::IsBodyColorUnlocked(car, 1));
    EXPECT_EQ(CarUnlockHelper::GetEquippedBodyColorIndex(car), 2);
    EXPECT_TRUE(Read(page->buttons[2]).equipped);
    EXPECT_EQ(Read(page->buttons[1]).price, "1000");
    EXPECT_TRUE(wallet->shop->IsOpen());
    EXPECT_EQ(wallet->shop->CurrentTab(), CurrencyShop::Tab::Coin);
    EXPECT_EQ(PreviewPaint().GetColor("_PrimaryColor"), Peykan().bodyColorPresets[2].primary);

    // Short of gems: nothing bought, and no shop comes up.
    wallet->shop->OnCloseClick();
    // One gem short of 50. The shop was closed just above, so it would be seen if this tap opened
    // it.
    CoinSystem::SetGem(49);
    page->buttons[4]->OnClick();
    EXPECT_EQ(CoinSystem::Gem(), 49);
    EXPECT_FALSE(CarUnlockHelper::IsBodyColorUnlocked(car, 4));
    EXPECT_EQ(CarUnlockHelper::GetEquippedBodyColorIndex(car), 2);
    EXPECT_FALSE(wallet->shop->IsOpen());

    // Holding exactly the price is enough: 50 gems less 50 leaves 0, and the paint is unlocked and
    // equipped.
    CoinSystem::SetGem(50);
    page->buttons[4]->OnClick();
    EXPECT_EQ(CoinSystem::Gem(), 0);
    EXPECT_TRUE(CarUnlockHelper::IsBodyColorUnlocked(car, 4));
    EXPECT_EQ(CarUnlockHelper::GetEquippedBodyColorIndex(car), 4);
}

// Tints have their own unlocks and equipped index, so buying tint 1 must leave body colour 1
// locked and the factory paint on.
TEST_F(CustomizeCarTest, ATintIsBoughtLikeAPaintAndShownOnTheGlassWithoutABurst) {
    auto* page = MakePage<Menu::UI_WindowColor>();
    page->Activate();
    ASSERT_EQ(page->colors.size(), 3u);
    EXPECT_FALSE(Read(page->buttons[3]).visible);
    const WindowColorPreset& dark = Peykan().windowColorPresets[1];
    // A tint preset has a single colour, so both swatches of its button show the same one.
    EXPECT_EQ(page->buttons[1]->baseColorImg->color, dark.color);
    EXPECT_EQ(page->buttons[1]->secondColorImg->color, dark.color);

    page->buttons[1]->OnClick();
    EXPECT_EQ(CoinSystem::Coin(), 2000);
    EXPECT_TRUE(CarUnlockHelper::IsWindowColorUnlocked(car, 1));
    EXPECT_FALSE(CarUnlockHelper::IsBodyColorUnlocked(car, 1)) << "a tint is no paint";
    EXPECT_EQ(CarUnlockHelper::GetEquippedWindowColorIndex(car), 1);
    EXPECT_EQ(CarUnlockHelper::GetEquippedBodyColorIndex(car), 0);
    EXPECT_TRUE(Read(page->buttons[1]).equipped);
    EXPECT_EQ(PreviewPaint().GetColor("_GlassColor"), dark.color);
    EXPECT_EQ(PreviewPaint().GetColor("_PrimaryColor"), Peykan().bodyColorPresets[0].primary);
    EXPECT_FALSE(burst->isPlaying());
}

// A closed page no longer listens to its buttons; opened again, it does.
TEST_F(CustomizeCarTest, AClosedPageIgnoresATapAndAReopenedPageAnswersIt) {
    auto* page = MakePage<Menu::UI_BodyColor>();
    page->Activate();
    page->Deactivate();
    page->buttons[1]->OnClick();
    EXPECT_EQ(CoinSystem::Coin(), 3000);
    EXPECT_FALSE(CarUnlockHelper::IsBodyColorUnlocked(car, 1));
    page->Activate();
    // Preset 2 costs 2000 of the 3000 coins, leaving 1000. Had the earlier tap on the closed page
    // gone through, the balance would differ.
    page->buttons[2]->OnClick();
    EXPECT_EQ(CoinSystem::Coin(), 1000);
    EXPECT_EQ(CarUnlockHelper::GetEquippedBodyColorIndex(car), 2);
}

TEST_F(CustomizeCarTest, ACarIndexOutsideTheGarageLeavesThePageOpenAndEmpty) {
    auto* page = MakePage<Menu::UI_BodyColor>();
    // The garage holds one car, so 0 is the only valid index.
    helper.tempCarIndex = 3;
    engine::LogCapture log;
    page->Activate();
    EXPECT_TRUE(log.Contains("Player car index out of range."));
    EXPECT_TRUE(page->gameObject()->activeSelf());
    for (UI_CustomizeCar_ColorButton* b : page->buttons) EXPECT_FALSE(Read(b).visible);
    // Calls the page's handler directly, past the hidden buttons, to show that the page refuses a
    // purchase by itself when it has no car.
    page->OnColorClick(1);
    EXPECT_EQ(CoinSystem::Coin(), 3000);
    EXPECT_FALSE(CarUnlockHelper::IsBodyColorUnlocked(car, 1));
}

// A model with three paints: by the catalogue's rule the third is one of the two gem paints.
TEST_F(CustomizeCarTest, TheThirdOfThreePaintsCostsFiftyGemsWithTheGemIcon) {
    const std::optional<nlohmann::json> shipped = engine::Resources::LoadJson(CarDatabase::kAssetPath);
    ASSERT_TRUE(shipped.has_value());
    std::optional<CarDatabase> db = CarDatabase::FromJson(*shipped);
    ASSERT_TRUE(db.has_value());
    db->cars[static_cast<std::size_t>(CarEnum::Peykan)].bodyColorPresets.resize(3);
    // The rule has to run again after the cut because a price depends on a preset's place from the
    // end: preset 2 costs 2000 coins among six, but 50 gems among three.
    db->ApplyPresetRule();
    testsupport::TempDir assets("paint-assets");
    std::filesystem::create_directories(assets.path() / "Databases");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before anything loads it.
    std::ofstream(assets.path() / "Databases" / "CarDatabase.json") << db->ToJson().dump();
    engine::Resources::SetRoot(assets.path());
    // The cache still holds the shipped catalogue read above, so it is cleared for the next load
    // to come from the new root.
    engine::Resources::ClearCache();

    auto* page = MakePage<Menu::UI_BodyColor>();
    page->Activate();
    ASSERT_EQ(page->colors.size(), 3u);
    const Shown third = Read(page->buttons[2]);
    EXPECT_EQ(third.price, "50");
    EXPECT_TRUE(third.gem);
    EXPECT_FALSE(third.coin);
    EXPECT_FALSE(Read(page->buttons[3]).visible);
    // 60 gems less 50 leaves 10, and the coins stay at 3000: a gem paint draws on gems alone.
    CoinSystem::SetGem(60);
    page->buttons[2]->OnClick();
    EXPECT_EQ(CoinSystem::Gem(), 10);
    EXPECT_EQ(CoinSystem::Coin(), 3000);
    EXPECT_EQ(CarUnlockHelper::GetEquippedBodyColorIndex(car), 2);
}

TEST(CustomizeChoice, EachButtonAsksForItsPage) {
    // A plain TEST has no engine fixture, so it makes its own engine before creating any object.
    engine::Engine engine;
    auto* choice = GameObject::Create("Choice")->AddComponent<Menu::UI_CustomizeCar>();
    std::vector<Menu::CarCustomizeType> asked;
    auto sub =
        choice->OnCustomizeTypeClickEvent.Subscribe([&](Menu::CarCustomizeType t) { asked.push_back(t); });
    // The window button is clicked first, and the recorded order must match, so two swapped
    // handlers would fail the test.
    choice->OnColorWindowClick();
    choice->OnColorBodyClick();
    EXPECT_EQ(asked, (std::vector{Menu::CarCustomizeType::WindowColor, Menu::CarCustomizeType::BodyColor}));
}

}  // namespace

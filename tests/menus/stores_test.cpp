// The driver, music-and-horn and special-item store pages over a small catalogue of their own, with a
// real wallet and currency shop behind them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/CoinSystem.h"
#include "economy/CurrencyShop.h"
#include "economy/DriverDatabase.h"
#include "economy/EconomyTestSupport.h"
#include "economy/UtilityDatabase.h"
#include "economy/WalletTestScene.h"
#include "menus/UI_Store_Driver.h"
#include "menus/UI_Store_Musics.h"
#include "menus/UI_Store_SpecialItems.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "street/NpcPawn.h"
#include "support/engine_fixture.h"

using engine::GameObject;

namespace {

// These tests build store pages by hand, wire their public fields to plain scene objects, call the
// click handlers directly and read back labels, active flags, balances and saved keys. The shared
// fixture supplies a wallet scene with 3000 coins and 6 gems. The driver and music fixtures then
// fill a small catalogue, point the page at it and call Activate last, because activation already
// draws the first item. Catalogue prices are picked against those starting balances, so changing
// either side changes which purchases succeed.
PurchasePrice Coins(int n) {
    return {n, CurrencyType::Coin};
}
PurchasePrice Gems(int n) {
    return {n, CurrencyType::Gem};
}

engine::Text* NewText(GameObject* parent, const char* name) {
    return GameObject::Create(name, parent->transform())->AddComponent<engine::Text>();
}

class StoresTest : public testsupport::EngineTest {
  protected:
    // The tests read saved choices back through this scope. It is declared before the wallet, so
    // it is built first and destroyed after it.
    econtest::StoreScope scope;
    std::unique_ptr<econtest::WalletScene> wallet;

    void SetUp() override {
        wallet = std::make_unique<econtest::WalletScene>();
        // The frame runs before the balances are set, so nothing done during it can alter the
        // amounts the tests start from.
        Frames(1);
        // The wallet's board animations are not what these tests look at.
        CoinSystem::SetCoin(3000);
        // Six gems cover the 3-gem horn but not the 40-gem driver.
        CoinSystem::SetGem(6);
    }
    // Templates are registered in a static registry, so the factory added by the driver fixture
    // would otherwise still be there for the next test.
    void TearDown() override { engine::Templates::Clear(); }

    static engine::Animator* ShakeAnimator(GameObject* parent) {
        auto* a = GameObject::Create("Card", parent->transform())->AddComponent<engine::Animator>();
        a->SetController(engine::AnimatorController::Load("Animations/StoreShake"));
        return a;
    }
    // This advances the animator by 0.01 s, so it is not a pure query. The step lets a requested
    // transition begin, and both the current and the next state are checked because "Shake" may
    // still be blending in.
    static bool Shaking(engine::Animator* a) {
        a->Step(0.01f);
        return a->GetCurrentAnimatorStateInfo().IsName("Shake") ||
               a->GetNextAnimatorStateInfo().IsName("Shake");
    }
    // Being open is not enough: the shop must also be on the coin tab, which tells a coin shortage
    // from the shop merely being shown.
    bool ShopOpenOnCoins() const {
        return wallet->shop->IsOpen() && wallet->shop->CurrentTab() == CurrencyShop::Tab::Coin;
    }
};

// ---- Drivers -----------------------------------------------------------------------------------

class DriverStoreTest : public StoresTest {
  protected:
    // The page gets a pointer to this object, so a purchase made through the page shows up in the
    // records the tests inspect here.
    DriverDatabase db;
    Menu::UI_Store_Driver* store = nullptr;
    GameObject* stand = nullptr;

    void SetUp() override {
        StoresTest::SetUp();
        const char* names[] = {"Reza", "Akbar", "Mahin"};
        // One driver is free, one costs more than the starting 3000 coins, and one costs more than
        // the starting 6 gems. A test that wants a successful purchase must raise the balance
        // first.
        const PurchasePrice prices[] = {Coins(0), Coins(6000), Gems(40)};
        for (int i = 0; i < 3; ++i) {
            DataBase_Driver d;
            d.name = names[i];
            d.farsiName = std::string("fa-") + names[i];
            d.description = std::string("about ") + names[i];
            // The three drivers share one prefab path, which must match the name registered below
            // for a figure to be made.
            d.carModelPrefab = "Drivers/Test";
            d.Price = prices[i];
            db.drivers.push_back(d);
        }
        // A walker's figure carrying its box, as the street lends them.
        engine::Templates::Register("Drivers/Test", [] {
            // The figure is created without a parent. The wrap-around test relies on this, since
            // it counts figures among the scene's root objects.
            GameObject* root = GameObject::Create("Figure");
            auto* pawn = root->AddComponent<NpcPawn>();
            pawn->_bag = GameObject::Create("Box", root->transform());
            return root;
        });
        GameObject* go = GameObject::Create("StoreDriver");
        go->AddComponent<engine::CanvasGroup>();
        store = go->AddComponent<Menu::UI_Store_Driver>();
        store->database = &db;
        store->_driverName = NewText(go, "Name");
        store->_driverPrice = NewText(go, "Price");
        store->_infoText = NewText(go, "Info");
        store->_selecText = NewText(go, "Select");
        store->_coinObj = GameObject::Create("Coin", go->transform());
        store->_gemObj = GameObject::Create("Gem", go->transform());
        store->_animator = ShakeAnimator(go);
        stand = GameObject::Create("DriverStand");
        // The stand is away from the origin, so a figure left at a default position would fail the
        // placement check.
        stand->transform()->SetPosition({4, 0, 2});
        store->_driverPlaceTransform = stand->transform();
        // Activation comes after the wiring because it fills the labels and spawns the first
        // figure on the stand, using the fields set above.
        store->Activate();
    }
    std::string Select() const { return store->_selecText->text(); }
};

TEST_F(DriverStoreTest, ShowsTheFirstDriverOnTheStandWithItsBagHidden) {
    EXPECT_EQ(store->_driverName->text(), "fa-Reza");
    EXPECT_EQ(store->_infoText->text(), "about Reza");
    // Nothing has been saved yet, so the free driver at index 0 counts as the current one by
    // default.
    EXPECT_EQ(Select(), Menu::UI_Store_Driver::kSelectedText);
    EXPECT_EQ(store->_driverPrice->text(), "");
    EXPECT_FALSE(store->_coinObj->activeSelf());
    EXPECT_FALSE(store->_gemObj->activeSelf());
    GameObject* figure = store->tempDriver.get();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->transform()->position(), glm::vec3(4, 0, 2));
    EXPECT_FALSE(figure->GetComponent<NpcPawn>()->_bag->activeSelf());
}

TEST_F(DriverStoreTest, MovesWrapAroundBothEndsShakeAndKeepOneFigure) {
    // Left from index 0 wraps to 2, the last of three; the right click further down wraps from 2
    // back to 0.
    store->OnLeftClick();
    EXPECT_EQ(store->driverIndex, 2);
    EXPECT_EQ(store->_driverName->text(), "fa-Mahin");
    EXPECT_TRUE(Shaking(store->_animator));
    Frames(1);  // the old figure's destruction is deferred to the frame's end
    store->OnRightClick();
    EXPECT_EQ(store->driverIndex, 0);
    Frames(1);
    int figures = 0;
    // The stand is looked up only to reach its scene. Roots carrying an NpcPawn are the figures,
    // so two moves that left an old one behind would count more than one.
    for (GameObject* root : GameObject::Find("DriverStand")->scene()->GetRootGameObjects())
        figures += root->GetComponent<NpcPawn>() != nullptr;
    EXPECT_EQ(figures, 1);
}

TEST_F(DriverStoreTest, AnUnownedDriverShowsItsPriceAndOnlyItsCurrency) {
    const struct {
        int index;
        const char* price;
        bool coin, gem;
    } cases[] = {{1, "6,000", true, false}, {2, "40", false, true}};
    for (const auto& c : cases) {
        // Setting the index directly and redrawing tests the display alone, without the click
        // handlers or their shake.
        store->driverIndex = c.index;
        store->ShowTempDriver();
        EXPECT_EQ(Select(), "") << c.index;
        EXPECT_EQ(store->_driverPrice->text(), c.price) << c.index;
        EXPECT_EQ(store->_coinObj->activeSelf(), c.coin) << c.index;
        EXPECT_EQ(store->_gemObj->activeSelf(), c.gem) << c.index;
    }
}

TEST_F(DriverStoreTest, BuyingLeavesTheCurrentDriverAndASecondPressChooses) {
    // 7000 coins less the price of 6000 leaves the 1000 checked below.
    CoinSystem::SetCoin(7000);
    store->OnRightClick();
    store->OnBuyClick();
    EXPECT_EQ(CoinSystem::Coin(), 1000);
    EXPECT_TRUE(db.drivers[1].IsPurchased());
    EXPECT_EQ(Select(), Menu::UI_Store_Driver::kSelectText);
    EXPECT_EQ(store->_driverPrice->text(), "");
    EXPECT_FALSE(store->_coinObj->activeSelf());
    EXPECT_EQ(DriverDatabase::Current(), 0);
    // The missing key shows that index 0 is still current by default, and that buying alone saves
    // no choice.
    EXPECT_FALSE(scope.store->HasKey("CurrentDriver"));

    store->OnBuyClick();
    EXPECT_EQ(Select(), Menu::UI_Store_Driver::kSelectedText);
    // The fallback of -1 is not a valid index, so a key that was never written cannot pass for a
    // saved one. The unchanged 1000 coins then show that choosing costs nothing.
    EXPECT_EQ(scope.store->GetInt("CurrentDriver", -1), 1);
    EXPECT_EQ(CoinSystem::Coin(), 1000);
}

TEST_F(DriverStoreTest, PressingTheCurrentDriverChangesNothingAndDoesNotRespawn) {
    GameObject* figure = store->tempDriver.get();
    // The count is compared as well as the pointer, because a new figure could be allocated at the
    // old one's address.
    const int spawned = store->spawnCount();
    store->OnBuyClick();
    EXPECT_EQ(store->spawnCount(), spawned);
    EXPECT_EQ(store->tempDriver.get(), figure);
    EXPECT_EQ(Select(), Menu::UI_Store_Driver::kSelectedText);
    EXPECT_FALSE(scope.store->HasKey("CurrentDriver"));
    EXPECT_EQ(CoinSystem::Coin(), 3000);
}

TEST_F(DriverStoreTest, TooFewCoinsOpensTheCoinPageAndBuysNothing) {
    // One coin short of the 6000 price, the closest balance that must still be refused.
    CoinSystem::SetCoin(5999);
    store->OnRightClick();
    store->OnBuyClick();
    EXPECT_FALSE(db.drivers[1].IsPurchased());
    EXPECT_EQ(CoinSystem::Coin(), 5999);
    EXPECT_TRUE(ShopOpenOnCoins());
    EXPECT_EQ(store->_driverPrice->text(), "6,000");
    EXPECT_EQ(Select(), "");

    // Short of gems nothing opens.
    wallet->shop->OnCloseClick();
    store->OnRightClick();
    store->OnBuyClick();
    EXPECT_FALSE(db.drivers[2].IsPurchased());
    EXPECT_EQ(CoinSystem::Gem(), 6);
    // The shop was closed before this attempt, so finding it open here could only come from the
    // gem purchase.
    EXPECT_FALSE(wallet->shop->IsOpen());
}

// ---- Music and horns ---------------------------------------------------------------------------

class MusicStoreTest : public StoresTest {
  protected:
    UtilityDatabase db;
    Menu::UI_Store_Musics* store = nullptr;
    // There are two pictures for five horns, so the later horns have to reuse them.
    engine::UiSprite pictures[2];

    void SetUp() override {
        StoresTest::SetUp();
        // The paid track costs 2500 of the starting 3000 coins, so it can be bought without
        // topping up and leaves 500.
        db.musicItems = {{"Free Song", "Music/A", Coins(0)}, {"Dear Song", "Music/B", Coins(2500)}};
        db.hornItems = {{"H0", "Horns/0", Coins(0)},
                        {"H1", "Horns/1", Coins(1500)},
                        {"H2", "Horns/2", Gems(3)},
                        {"H3", "Horns/3", Coins(10)},
                        {"H4", "Horns/4", Coins(20)}};
        GameObject* go = GameObject::Create("StoreMusics");
        go->AddComponent<engine::CanvasGroup>();
        store = go->AddComponent<Menu::UI_Store_Musics>();
        store->database = &db;
        store->_musicName = NewText(go, "MusicName");
        store->_musicStatus = NewText(go, "MusicStatus");
        store->_musicPriceText = NewText(go, "MusicPrice");
        store->_musicButton =
            GameObject::Create("MusicButton", go->transform())->AddComponent<engine::Button>();
        store->_musiccoinObj = GameObject::Create("MusicCoin", go->transform());
        store->_musicgemObj = GameObject::Create("MusicGem", go->transform());
        store->_musicAnimator = ShakeAnimator(go);
        store->_hornName = NewText(go, "HornName");
        store->_hornStatus = NewText(go, "HornStatus");
        store->_hornPriceText = NewText(go, "HornPrice");
        store->_hornButton =
            GameObject::Create("HornButton", go->transform())->AddComponent<engine::Button>();
        store->_horncoinObj = GameObject::Create("HornCoin", go->transform());
        store->_horngemObj = GameObject::Create("HornGem", go->transform());
        store->_hornAnimator = ShakeAnimator(go);
        store->_hornIcon = GameObject::Create("HornIcon", go->transform())->AddComponent<engine::UiImage>();
        for (int i = 0; i < 2; ++i) {
            // Each picture gets its own texture, so comparing textures tells which one the page
            // picked.
            pictures[i].texture = engine::Texture::Create(engine::Image(2, 2), "picture" + std::to_string(i));
            store->_hornIconSprites.push_back(pictures[i]);
        }
        store->Activate();
    }
};

TEST_F(MusicStoreTest, AFreeTrackIsInThePlaylistWithItsButtonOff) {
    EXPECT_EQ(store->_musicName->text(), "Free Song");
    EXPECT_EQ(store->_musicStatus->text(), Menu::UI_Store_Musics::MUSIC_PLAYLIST_TEXT);
    EXPECT_FALSE(store->_musicButton->interactable);
    EXPECT_EQ(store->_musicPriceText->text(), "");
    EXPECT_FALSE(store->_musiccoinObj->activeSelf());
    EXPECT_FALSE(store->_musicgemObj->activeSelf());
    // The handler is called directly, bypassing the disabled button, so it must itself leave the
    // coins and the saved keys alone.
    store->OnMusicButtonClick();
    EXPECT_EQ(CoinSystem::Coin(), 3000);
    EXPECT_FALSE(scope.store->HasKey("MusicItem-Free Song"));
}

TEST_F(MusicStoreTest, ABoughtTrackJoinsThePlaylist) {
    store->OnMusicLeft();  // wraps to the last
    EXPECT_TRUE(Shaking(store->_musicAnimator));
    EXPECT_EQ(store->_musicName->text(), "Dear Song");
    EXPECT_EQ(store->_musicPriceText->text(), "2,500");
    EXPECT_TRUE(store->_musiccoinObj->activeSelf());
    EXPECT_TRUE(store->_musicButton->interactable);
    store->OnMusicButtonClick();
    EXPECT_EQ(CoinSystem::Coin(), 500);
    // Unlike a driver or a horn, a track needs no second press: buying puts it straight into the
    // playlist and turns its button off.
    EXPECT_EQ(store->_musicStatus->text(), Menu::UI_Store_Musics::MUSIC_PLAYLIST_TEXT);
    EXPECT_FALSE(store->_musicButton->interactable);
    // The radio's pick avoids the last track while another is available: now there is one.
    scope.store->SetString("LastPlayedMusic", "Free Song");
    // With two tracks available and the last played one excluded, a single candidate remains,
    // which makes the random pick predictable.
    const MusicItem* pick = db.GetRandomUnlockedMusic();
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->name, "Dear Song");
}

TEST_F(MusicStoreTest, TooFewCoinsForATrackOpensTheCoinPage) {
    CoinSystem::SetCoin(100);
    // Moves from the free track to the one costing 2500, far above the 100 coins held.
    store->OnMusicRight();
    store->OnMusicButtonClick();
    EXPECT_FALSE(db.musicItems[1].IsAvailable());
    EXPECT_EQ(CoinSystem::Coin(), 100);
    EXPECT_TRUE(ShopOpenOnCoins());
    EXPECT_EQ(store->_musicStatus->text(), "");
}

TEST_F(MusicStoreTest, HornPicturesRepeatByIndex) {
    const struct {
        int index;
        int picture;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}};
    for (const auto& c : cases) {
        store->_hornIndex = c.index;
        store->ShowHorn();
        EXPECT_EQ(store->_hornIcon->sprite.texture, pictures[c.picture].texture) << c.index;
    }
    // Moving left from the first horn wraps round to the fifth.
    store->_hornIndex = 0;
    store->OnHornLeft();
    EXPECT_EQ(store->_hornIndex, 4);
    EXPECT_TRUE(Shaking(store->_hornAnimator));
}

TEST_F(MusicStoreTest, AHornIsBoughtThenChosen) {
    // H0 is free and reads as selected before any choice has been saved.
    EXPECT_EQ(store->_hornStatus->text(), Menu::UI_Store_Musics::HORN_SELECTED_TEXT);
    store->OnHornRight();
    EXPECT_EQ(store->_hornStatus->text(), "");
    EXPECT_EQ(store->_hornPriceText->text(), "1,500");
    EXPECT_TRUE(store->_hornButton->interactable);
    store->OnHornButtonClick();
    EXPECT_EQ(CoinSystem::Coin(), 1500);
    EXPECT_EQ(store->_hornStatus->text(), Menu::UI_Store_Musics::HORN_SELECT_TEXT);
    EXPECT_EQ(store->_hornPriceText->text(), "");
    // Paying 1500 of 3000 coins makes H1 owned, yet H0 stays current until the button is pressed
    // again.
    EXPECT_EQ(db.GetCurrentHorn()->name, "H0");
    store->OnHornButtonClick();
    EXPECT_EQ(store->_hornStatus->text(), Menu::UI_Store_Musics::HORN_SELECTED_TEXT);
    // The chosen horn is saved by name, whereas the chosen driver is saved by index.
    EXPECT_EQ(scope.store->GetString("CurrentHorn", ""), "H1");
    EXPECT_EQ(CoinSystem::Coin(), 1500);
    // The first horn now reads "select" again.
    store->OnHornLeft();
    EXPECT_EQ(store->_hornStatus->text(), Menu::UI_Store_Musics::HORN_SELECT_TEXT);
}

TEST_F(MusicStoreTest, EmptyListsShowNothing) {
    UtilityDatabase empty;
    store->database = &empty;
    // The marker text replaces what activation drew from the full catalogue, so any redraw from
    // the empty one would show.
    store->_musicName->SetText("kept");
    store->_hornName->SetText("kept");
    store->OnMusicRight();
    store->OnHornLeft();
    // With no items there is nothing to buy, so the button handlers must return without touching
    // the balance.
    store->OnMusicButtonClick();
    store->OnHornButtonClick();
    EXPECT_EQ(store->_musicName->text(), "kept");
    EXPECT_EQ(store->_hornName->text(), "kept");
    EXPECT_EQ(CoinSystem::Coin(), 3000);
}

// ---- Special items -----------------------------------------------------------------------------

TEST_F(StoresTest, SpecialItemsAreShownAsOwnedWithTheButtonOff) {
    UtilityDatabase db;
    // The first item keeps its default price while the second is given one of 500 coins, so the
    // owned state is tested against a real price.
    SpecialItem a, b;
    a.farsiName = "fa-a";
    a.farsiDesc = "desc-a";
    a.icon = "Icons/A";
    b.farsiName = "fa-b";
    b.icon = "Icons/B";
    b.price = Coins(500);
    db.specialItems = {a, b};
    GameObject* go = GameObject::Create("StoreSpecialItems");
    go->AddComponent<engine::CanvasGroup>();
    auto* store = go->AddComponent<Menu::UI_Store_SpecialItems>();
    store->database = &db;
    store->_itemName = NewText(go, "Name");
    store->_itemPrice = NewText(go, "Price");
    store->_itemDesc = NewText(go, "Desc");
    store->_selecText = NewText(go, "Select");
    store->_itemIcon = GameObject::Create("Icon", go->transform())->AddComponent<engine::UiImage>();
    store->_purchaseButton = GameObject::Create("Buy", go->transform())->AddComponent<engine::Button>();
    store->_coinObj = GameObject::Create("Coin", go->transform());
    store->_gemObj = GameObject::Create("Gem", go->transform());
    store->_animator = ShakeAnimator(go);
    std::string asked;
    // The loader records the requested path and returns an empty sprite, so no picture file is
    // needed. It is set before Activate because activation already asks for the first item's icon.
    store->iconLoader = [&](std::string_view icon) {
        asked = icon;
        return engine::UiSprite{};
    };
    store->Activate();
    EXPECT_EQ(store->_itemName->text(), "fa-a");
    EXPECT_EQ(store->_itemDesc->text(), "desc-a");
    EXPECT_EQ(asked, "Icons/A");
    // Left from the first of two items wraps to the second, the one with a price.
    store->OnLeftClick();
    EXPECT_TRUE(Shaking(store->_animator));
    EXPECT_EQ(store->_itemName->text(), "fa-b");
    EXPECT_EQ(asked, "Icons/B");
    // Even an item with a price is owned: no price, no icon, the button off.
    EXPECT_EQ(store->_selecText->text(), Menu::UI_Store_SpecialItems::kPurchasedText);
    EXPECT_EQ(store->_itemPrice->text(), "");
    EXPECT_FALSE(store->_coinObj->activeSelf());
    EXPECT_FALSE(store->_gemObj->activeSelf());
    EXPECT_FALSE(store->_purchaseButton->interactable);
    // Pressing despite the disabled button must charge nothing; a sale of this 500-coin item would
    // leave 2500.
    store->OnPurchaseClick();
    EXPECT_EQ(CoinSystem::Coin(), 3000);
}

}  // namespace

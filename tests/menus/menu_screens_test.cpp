/*
 * Drives menu screens by calling their click handlers directly and checks what comes out: events
 * raised, the message box shown, or the currency shop opened. The fixture supplies a message box
 * with its three text lines, which the main screen uses for its story mode notice. The last test
 * runs without the fixture, so that a screen is also shown with no message box present.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/MessageBox.h"
#include "economy/EconomyTestSupport.h"
#include "economy/WalletTestScene.h"
#include "menus/UI_Main.h"
#include "menus/UI_Store_Driver.h"
#include "platform/object/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "text/PersianChar.h"

using engine::GameObject;

namespace {

class ScreensTest : public testsupport::EngineTest {
  protected:
    MessageBox* box = nullptr;
    engine::Text* center = nullptr;
    void SetUp() override {
        GameObject* go = GameObject::Create("MessageBox");
        box = go->AddComponent<MessageBox>();
        box->CenterLineText = center =
            GameObject::Create("Center", go->transform())->AddComponent<engine::Text>();
        box->UpLineText = GameObject::Create("Up", go->transform())->AddComponent<engine::Text>();
        box->DownLineText = GameObject::Create("Down", go->transform())->AddComponent<engine::Text>();
        // Runs one frame so the box settles before the test begins; a test then expects it to be
        // down until something is said.
        Frames(1);
    }
    // Gives each screen a CanvasGroup before the screen component itself, and leaves it for the
    // test to activate.
    template <class T>
    T* Screen(const char* name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<engine::CanvasGroup>();
        return go->AddComponent<T>();
    }
    bool BoxUp() const { return box->gameObject()->activeSelf(); }
};

TEST_F(ScreensTest, MainRaisesItsThreeEventsAndTalksThroughTheMessageBox) {
    auto* main = Screen<Menu::UI_Main>("Main");
    main->promotionButton = GameObject::Create("Promote");
    int play = 0, select = 0, shop = 0;
    auto s1 = main->OnPlayClick_Event.Subscribe([&] { ++play; });
    auto s2 = main->OnSelectCarClick_Event.Subscribe([&] { ++select; });
    auto s3 = main->OnShopClick_Event.Subscribe([&] { ++shop; });
    main->OnPlayGameClick();
    main->OnSelectCarClick();
    main->OnShopClick();
    EXPECT_EQ(play + select + shop, 3);
    // A sum of 3 alone would also allow one event raised three times. With a product of 1 as well,
    // each was raised exactly once.
    EXPECT_EQ(play * select * shop, 1);

    main->Activate();
    EXPECT_FALSE(main->promotionButton->activeSelf()) << "nothing to promote yet";
    EXPECT_FALSE(BoxUp());

    main->OnStoryModeClick();
    EXPECT_TRUE(BoxUp());
    EXPECT_EQ(center->text(), Menu::UI_Main::kStoryModeText);
    box->OnOkClick();
}

TEST_F(ScreensTest, StoreOpensTheCurrencyShopOnItsCoinPage) {
    econtest::StoreScope scope;
    econtest::WalletScene wallet;
    // Leaves the shop last used on its chest tab, so ending on the coin tab must come from the
    // store click.
    wallet.shop->ShowTab(CurrencyShop::Tab::Chest);
    wallet.shop->OnCloseClick();
    auto* main = Screen<Menu::UI_Main>("Main");
    main->OnStoreClick();
    EXPECT_EQ(wallet.shop->CurrentTab(), CurrencyShop::Tab::Coin);
    EXPECT_TRUE(wallet.shop->CoinTab->activeSelf());
    EXPECT_FALSE(wallet.shop->ChestTab->activeSelf());
}

TEST(ScreensWithoutMessageBox, ShowQuietly) {
    engine::Engine engine;
    GameObject* go = GameObject::Create("StoreDriver");
    auto* screen = go->AddComponent<Menu::UI_Store_Driver>();
    ASSERT_EQ(MessageBox::Instance(), nullptr);
    screen->Activate();
    EXPECT_TRUE(go->activeSelf());
}

}  // namespace

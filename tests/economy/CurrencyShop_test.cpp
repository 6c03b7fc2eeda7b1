#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/MathHelper.h"
#include "economy/CoinSystem.h"
#include "economy/CurrencyDB.h"
#include "economy/EconomyTestSupport.h"
#include "economy/WalletTestScene.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "support/engine_fixture.h"
#include "text/PersianChar.h"

namespace {

class CurrencyShopTest : public testsupport::EngineTest {
  protected:
    econtest::StoreScope scope;
    std::optional<econtest::WalletScene> scene;
    CurrencyShop* shop = nullptr;
    const CurrencyDB* db = nullptr;

    void SetUp() override {
        scene.emplace();
        shop = scene->shop;
        Frames(1);
        scene->wallet->SetState(VisibilityState::IsShowen);
        db = CurrencyDB::Instance();
        ASSERT_NE(db, nullptr);
    }
    static bool Active(engine::GameObject* o) { return o->activeSelf(); }
};

TEST_F(CurrencyShopTest, TheShippedTablesMakeSense) {
    ASSERT_EQ(db->CoinPacks.size(), 5u);
    for (std::size_t i = 0; i < db->CoinPacks.size(); ++i) {
        const CurrencyBuyPack& p = db->CoinPacks[i];
        EXPECT_EQ(p.Name, "Coin " + std::to_string(i + 1));
        EXPECT_GT(p.Price, 0);
        if (i > 0) {
            // A bigger pack costs more and gives at least as many coins per gem.
            const CurrencyBuyPack& prev = db->CoinPacks[i - 1];
            EXPECT_GT(p.Price, prev.Price);
            EXPECT_GE(p.Amount / p.Price, prev.Amount / prev.Price);
        }
    }
    ASSERT_GE(db->Chests.size(), 2u);
    ASSERT_LE(db->Chests.size(), 3u);
    const PersianChar shaper;
    EXPECT_EQ(db->Chests[0].FarsiName, shaper.UnityPersianText("صندوقچه نقره‌ای"));
}

TEST_F(CurrencyShopTest, StartsHiddenAndShowsExactlyOnePage) {
    EXPECT_FALSE(shop->IsOpen());
    struct Case {
        CurrencyShop::Tab tab;
        engine::GameObject* page;
    };
    for (const Case& c :
         {Case{CurrencyShop::Tab::Chest, shop->ChestTab}, Case{CurrencyShop::Tab::Free, shop->FreeTab},
          Case{CurrencyShop::Tab::Coin, shop->CoinTab}}) {
        shop->ShowTab(c.tab);
        EXPECT_TRUE(shop->IsOpen());
        EXPECT_EQ(shop->CurrentTab(), c.tab);
        for (engine::GameObject* page : {shop->CoinTab, shop->ChestTab, shop->FreeTab})
            EXPECT_EQ(Active(page), page == c.page) << page->name();
    }
    shop->OnCloseClick();
    EXPECT_FALSE(shop->IsOpen());
}

TEST_F(CurrencyShopTest, PagesFillTheirItemsFromTheTables) {
    shop->ShowTab(CurrencyShop::Tab::Coin);
    UI_CurrencyShop_Item* third = scene->coinItems[2];
    EXPECT_EQ(third->type(), 0);
    EXPECT_EQ(third->index(), 2);
    EXPECT_EQ(third->AmountText->text(), "35,000");
    EXPECT_EQ(third->PriceText->text(), "50");
    EXPECT_TRUE(Active(third->GemValueObj));
    EXPECT_FALSE(Active(third->CoinValueObj));

    shop->ShowTab(CurrencyShop::Tab::Chest);
    UI_CurrencyShop_Item* chest = scene->chestItems[1];
    EXPECT_EQ(chest->type(), 2);
    EXPECT_EQ(chest->AmountText->text(), db->Chests[1].FarsiName);
    EXPECT_EQ(chest->PriceText->text(), std::to_string(db->Chests[1].Price));
}

TEST_F(CurrencyShopTest, ItemButtonsBeyondTheTableAreHidden) {
    econtest::WalletScene bigger(4, 6, 3);
    engine::LogCapture log;
    bigger.shop->ShowTab(CurrencyShop::Tab::Coin);
    EXPECT_FALSE(bigger.coinItems[5]->gameObject()->activeSelf());
    EXPECT_TRUE(bigger.coinItems[4]->gameObject()->activeSelf());
    EXPECT_TRUE(log.ContainsSubstring("6 item buttons for 5 rows"));
}

TEST_F(CurrencyShopTest, CoinPackTakesGemsAndGrantsCoins) {
    CoinSystem::SetGem(25);
    std::optional<bool> result;
    db->Buy(0, 0, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
    EXPECT_EQ(CoinSystem::Gem(), 15);
    EXPECT_EQ(CoinSystem::Coin(), 3000 + db->CoinPacks[0].Amount);
}

TEST_F(CurrencyShopTest, CoinPackWithTooFewGemsGrantsNothing) {
    std::optional<bool> result;
    db->Buy(0, 1, [&](bool ok) { result = ok; });  // 20 gems, 6 held
    EXPECT_EQ(result, false);
    EXPECT_EQ(CoinSystem::Gem(), 6);
    EXPECT_EQ(CoinSystem::Coin(), 3000);
    EXPECT_FALSE(shop->IsOpen()) << "short gems open nothing";
}

TEST_F(CurrencyShopTest, ChestsOnlyTakeGemsAndOtherTypesDoNothing) {
    CoinSystem::SetGem(100);
    std::optional<bool> result;
    db->Buy(2, 0, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
    EXPECT_EQ(CoinSystem::Gem(), 100 - db->Chests[0].Price);
    EXPECT_EQ(CoinSystem::Coin(), 3000);

    result.reset();
    for (auto [type, index] : {std::pair{1, 0}, std::pair{3, 0}, std::pair{0, 5}, std::pair{2, -1}}) {
        db->Buy(type, index, [&](bool ok) { result = ok; });
        EXPECT_FALSE(result) << type << "/" << index;
    }
    EXPECT_EQ(CoinSystem::Gem(), 100 - db->Chests[0].Price);
}

TEST_F(CurrencyShopTest, ClickingAnItemBuysIt) {
    CoinSystem::SetGem(10);
    shop->ShowTab(CurrencyShop::Tab::Coin);
    scene->coinItems[0]->OnClick();
    EXPECT_EQ(CoinSystem::Gem(), 0);
    EXPECT_EQ(CoinSystem::Coin(), 3000 + db->CoinPacks[0].Amount);
}

TEST_F(CurrencyShopTest, SelectedTabIsTintedTiltedEnlargedAndOnTop) {
    shop->ShowTab(CurrencyShop::Tab::Chest);
    CurrencyShop_TabButton* coin = scene->tabs[0];
    CurrencyShop_TabButton* chest = scene->tabs[1];
    EXPECT_EQ(chest->MyImage->color, chest->SelectedColor);
    EXPECT_EQ(coin->MyImage->color, coin->NormalColor);
    EXPECT_FLOAT_EQ(chest->TargetScale, 1.3f);
    EXPECT_GE(std::abs(chest->TargetAngle), 5.0f);
    EXPECT_LE(std::abs(chest->TargetAngle), 11.0f);
    EXPECT_EQ(coin->TargetAngle, 0.0f);
    const engine::Transform* row = chest->transform()->parent();
    EXPECT_EQ(row->GetChild(row->childCount() - 1), chest->transform());

    Frames(120);
    EXPECT_NEAR(chest->transform()->localScale().x, 1.3f, 0.051f);
    EXPECT_NEAR(
        MathHelper::GetNearestDegreeDiffrence(chest->transform()->localEulerAngles().z, chest->TargetAngle),
        0.0f, 0.2f);
    EXPECT_FLOAT_EQ(coin->transform()->localScale().x, 1.0f);

    // A tab button's click selects its page.
    scene->tabs[2]->OnClick();
    EXPECT_EQ(shop->CurrentTab(), CurrencyShop::Tab::Free);
}

TEST_F(CurrencyShopTest, UnusableCurrencyAssetIsRefused) {
    for (const char* json : {"[]", R"({"CoinPacks": 3})", R"({"Chests": [7]})"}) {
        engine::LogCapture log;
        EXPECT_FALSE(CurrencyDB::FromJson(nlohmann::json::parse(json))) << json;
    }
    engine::LogCapture log;
    const auto db2 =
        CurrencyDB::FromJson(nlohmann::json::parse(R"({"CoinPacks": [{"Price": -3, "Amount": 5}]})"));
    ASSERT_TRUE(db2);
    EXPECT_EQ(db2->CoinPacks[0].Price, 0) << "a negative price would pay the player for buying";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

}  // namespace

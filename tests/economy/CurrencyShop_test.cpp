/*
 * Checks the wallet's shop, from its tables to its pages, item buttons and tab buttons, and the
 * purchases made through them. The shipped tables are tested for sensible prices and rewards, and
 * small JSON tables show what loading refuses or repairs. A purchase goes through CurrencyDB::Buy
 * with a type, a row and a callback, and shows its result in the balances of CoinSystem and, for
 * chests, in the message box. Type 0 is a coin pack and type 2 a chest, both paid in gems.
 * Purchases start from 3,000 coins and 6 gems unless a test sets other balances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/MathHelper.h"
#include "core/MessageBox.h"
#include "economy/CoinSystem.h"
#include "economy/CurrencyDB.h"
#include "economy/EconomyTestSupport.h"
#include "economy/WalletTestScene.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "text/PersianChar.h"

namespace {

class CurrencyShopTest : public testsupport::EngineTest {
  protected:
    econtest::StoreScope scope;
    std::optional<econtest::WalletScene> scene;
    CurrencyShop* shop = nullptr;
    const CurrencyDB* db = nullptr;

    MessageBox* box = nullptr;

    // The message box gets its three text lines before the first frame, since chest purchases
    // write to them. The table is taken from the shared instance, the same one that the pages are
    // compared with.
    void SetUp() override {
        scene.emplace();
        shop = scene->shop;
        engine::GameObject* go = engine::GameObject::Create("MessageBox");
        box = go->AddComponent<MessageBox>();
        box->UpLineText = econtest::UiObject("Up", go->transform())->AddComponent<engine::Text>();
        box->CenterLineText = econtest::UiObject("Center", go->transform())->AddComponent<engine::Text>();
        box->DownLineText = econtest::UiObject("Down", go->transform())->AddComponent<engine::Text>();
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
            // Compares coins per gem. The third pack, 35,000 coins for 50 gems, gives 700, so the
            // fourth has to give 700 or more.
            EXPECT_GE(p.Amount / p.Price, prev.Amount / prev.Price);
        }
    }
    // PagesFillTheirItemsFromTheTables reads Chests[1], so the shipped table needs at least two
    // rows.
    ASSERT_GE(db->Chests.size(), 2u);
    ASSERT_LE(db->Chests.size(), 3u);
    const PersianChar shaper;
    // The name is stored already shaped for display. Shaping the plain text here and comparing
    // catches a stored name that was typed in unshaped or shaped differently.
    EXPECT_EQ(db->Chests[0].FarsiName, shaper.UnityPersianText("صندوقچه نقره‌ای"));
    // The chest's message, stored shaped like every fixed text.
    const struct {
        const std::string& stored;
        const char* plain;
    } texts[] = {{db->ChestTexts.Opened, "صندوقچه باز شد!"},
                 {db->ChestTexts.Coins, "سکه"},
                 {db->ChestTexts.Gems, "الماس"},
                 {db->ChestTexts.And, "و"}};
    for (const auto& t : texts) EXPECT_EQ(t.stored, shaper.UnityPersianText(t.plain)) << t.plain;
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
        // The three pages are checked after each switch, so a page left on from the previous tab
        // fails as well as one that was not turned on.
        for (engine::GameObject* page : {shop->CoinTab, shop->ChestTab, shop->FreeTab})
            EXPECT_EQ(Active(page), page == c.page) << page->name();
    }
    shop->OnCloseClick();
    EXPECT_FALSE(shop->IsOpen());
}

TEST_F(CurrencyShopTest, PagesFillTheirItemsFromTheTables) {
    shop->ShowTab(CurrencyShop::Tab::Coin);
    UI_CurrencyShop_Item* third = scene->coinItems[2];
    // Type and index are the same pair that Buy takes, and the index counts from zero: the third
    // item is type 0, row 2.
    EXPECT_EQ(third->type(), 0);
    EXPECT_EQ(third->index(), 2);
    EXPECT_EQ(third->AmountText->text(), "35,000");
    EXPECT_EQ(third->PriceText->text(), "50");
    // A coin pack is paid for in gems, so the gem object is on and the coin object is off.
    EXPECT_TRUE(Active(third->GemValueObj));
    EXPECT_FALSE(Active(third->CoinValueObj));

    shop->ShowTab(CurrencyShop::Tab::Chest);
    UI_CurrencyShop_Item* chest = scene->chestItems[1];
    EXPECT_EQ(chest->type(), 2);
    // A chest shows its name where a pack shows its amount, because what it pays is drawn at
    // purchase.
    EXPECT_EQ(chest->AmountText->text(), db->Chests[1].FarsiName);
    EXPECT_EQ(chest->PriceText->text(), std::to_string(db->Chests[1].Price));
}

TEST_F(CurrencyShopTest, ItemButtonsBeyondTheTableAreHidden) {
    // A second scene with six coin buttons against the five rows of the table. Index 4 is the last
    // button with a row; index 5 has none and must be hidden rather than read past the end.
    econtest::WalletScene bigger(4, 6, 3);
    engine::LogCapture log;
    bigger.shop->ShowTab(CurrencyShop::Tab::Coin);
    EXPECT_FALSE(bigger.coinItems[5]->gameObject()->activeSelf());
    EXPECT_TRUE(bigger.coinItems[4]->gameObject()->activeSelf());
    EXPECT_TRUE(log.ContainsSubstring("6 item buttons for 5 rows"));
}

TEST_F(CurrencyShopTest, CoinPackTakesGemsAndGrantsCoins) {
    CoinSystem::SetGem(25);
    // An optional separates a callback that was not called from one that was called with false.
    std::optional<bool> result;
    db->Buy(0, 0, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
    // The first pack costs 10 gems, so 25 held leaves 15.
    EXPECT_EQ(CoinSystem::Gem(), 15);
    EXPECT_EQ(CoinSystem::Coin(), 3000 + db->CoinPacks[0].Amount);
}

TEST_F(CurrencyShopTest, CoinPackWithTooFewGemsGrantsNothing) {
    std::optional<bool> result;
    db->Buy(0, 1, [&](bool ok) { result = ok; });  // 20 gems, 6 held
    // A known row that the player cannot afford is answered with false. Rows that do not exist get
    // no answer at all, as OtherTypesAndRowsDoNothing shows.
    EXPECT_EQ(result, false);
    EXPECT_EQ(CoinSystem::Gem(), 6);
    EXPECT_EQ(CoinSystem::Coin(), 3000);
    EXPECT_FALSE(shop->IsOpen()) << "short gems open nothing";
}

// A chest takes its gems and pays coins (and maybe gems) drawn from its ranges, and says what it gave.
TEST_F(CurrencyShopTest, AChestPaysWithinItsRangesAndSaysWhatItGave) {
    ASSERT_FALSE(db->Chests.empty());
    // A fixed seed makes the draws repeat from run to run, so the spread check at the end of the
    // loop cannot fail by chance.
    engine::Random::InitState(11);
    for (std::size_t i = 0; i < db->Chests.size(); ++i) {
        const CurrencyBuyPack& chest = db->Chests[i];
        int lowest = INT32_MAX, highest = 0;
        for (int n = 0; n < 40; ++n) {
            // Both balances are set afresh in each round, so the differences below measure one
            // chest and not the sum of several.
            CoinSystem::SetGem(1000);
            CoinSystem::SetCoin(3000);
            // Closing the previous round's message makes the later activeSelf check prove that
            // this purchase opened the box.
            box->Deactive();
            std::optional<bool> result;
            db->Buy(2, static_cast<int>(i), [&](bool ok) { result = ok; });
            ASSERT_EQ(result, true) << chest.Name;
            const int coins = CoinSystem::Coin() - 3000;
            // The price is taken out before the gift is measured. With a price of 5 and a gift of
            // 2, the balance ends at 997, and 997 - 995 gives 2.
            const int gems = CoinSystem::Gem() - (1000 - chest.Price);
            EXPECT_GE(coins, chest.RewardCoins.Min) << chest.Name;
            EXPECT_LE(coins, chest.RewardCoins.Max) << chest.Name;
            EXPECT_GE(gems, chest.RewardGems.Min) << chest.Name;
            EXPECT_LE(gems, chest.RewardGems.Max) << chest.Name;
            lowest = std::min(lowest, coins);
            highest = std::max(highest, coins);
            // The message names the chest's gift in Persian: the coins, and the gems when there are any.
            ASSERT_TRUE(box->gameObject()->activeSelf()) << chest.Name;
            EXPECT_EQ(box->UpLineText->text(), db->ChestTexts.Opened);
            const std::string line = box->DownLineText->text();
            EXPECT_NE(line.find(MathHelper::GetStringWithComma(coins)), std::string::npos) << line;
            EXPECT_NE(line.find(db->ChestTexts.Coins), std::string::npos) << line;
            // The word for gems must appear exactly when gems were given, so a chest without them
            // does not announce zero gems.
            EXPECT_EQ(line.find(db->ChestTexts.Gems) != std::string::npos, gems > 0) << line;
        }
        EXPECT_LT(lowest, highest) << chest.Name << ": the reward is drawn, not fixed";
    }
}

// Every chest is a better buy on average than spending its gems on coin packs, at the packs' best rate.
TEST_F(CurrencyShopTest, EveryShippedChestIsWorthMoreThanItsPriceOnAverage) {
    double rate = 0;  // coins per gem
    // Rows with a price of zero are skipped, as they have no rate and would divide by zero.
    for (const CurrencyBuyPack& p : db->CoinPacks)
        if (p.Price > 0) rate = std::max(rate, static_cast<double>(p.Amount) / p.Price);
    ASSERT_GT(rate, 0);
    for (const CurrencyBuyPack& chest : db->Chests) {
        EXPECT_LE(chest.RewardCoins.Min, chest.RewardCoins.Max) << chest.Name;
        EXPECT_LE(chest.RewardGems.Min, chest.RewardGems.Max) << chest.Name;
        // The mean of an even draw from a range is its midpoint; dividing by 2.0 keeps the half,
        // so 1 to 2 gives 1.5.
        const double meanCoins = (chest.RewardCoins.Min + chest.RewardCoins.Max) / 2.0;
        const double meanGems = (chest.RewardGems.Min + chest.RewardGems.Max) / 2.0;
        // Gems are turned into coins at the best rate so both sides share a unit. At 700 coins a
        // gem, a chest costing 10 gems has to pay more than 7,000 coins' worth on average.
        EXPECT_GT(meanCoins + meanGems * rate, chest.Price * rate) << chest.Name;
    }
}

// A chest row whose reward cannot be paid is not sold: the gems stay, and the log says why.
TEST_F(CurrencyShopTest, AChestWithoutAUsableRewardIsNotSold) {
    engine::LogCapture log;
    const auto bad = CurrencyDB::FromJson(nlohmann::json::parse(R"({"CoinPacks": [], "Chests": [
        {"Name": "Empty", "Price": 5},
        {"Name": "Backwards", "Price": 5, "RewardCoins": {"Min": 900, "Max": 100}}]})"));
    ASSERT_TRUE(bad);
    // Checked before any purchase, so the reversed range is reported while loading. The table is
    // still returned with both rows in it, and the refusal is left to Buy.
    EXPECT_TRUE(log.ContainsSubstring("Backwards"));
    // Fifty gems cover the price of 5 easily, so the refusal cannot be a matter of too few gems.
    CoinSystem::SetGem(50);
    for (int i : {0, 1}) {
        std::optional<bool> result;
        bad->Buy(2, i, [&](bool ok) { result = ok; });
        EXPECT_EQ(result, false) << i;
    }
    EXPECT_EQ(CoinSystem::Gem(), 50);
    EXPECT_EQ(CoinSystem::Coin(), 3000);
    EXPECT_TRUE(log.ContainsSubstring("Empty"));
}

TEST_F(CurrencyShopTest, OtherTypesAndRowsDoNothing) {
    CoinSystem::SetGem(100);
    std::optional<bool> result;
    // Types 1 and 3 have no table, row 5 is one past the five coin packs, and -1 lies before the
    // first chest.
    for (auto [type, index] : {std::pair{1, 0}, std::pair{3, 0}, std::pair{0, 5}, std::pair{2, -1}}) {
        db->Buy(type, index, [&](bool ok) { result = ok; });
        // This asks whether the optional holds a value: the callback must not have run, not even
        // with false.
        EXPECT_FALSE(result) << type << "/" << index;
    }
    EXPECT_EQ(CoinSystem::Gem(), 100);
}

TEST_F(CurrencyShopTest, ClickingAnItemBuysIt) {
    // Exactly the price of the first pack, which shows that a balance equal to the price is
    // enough.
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
    // The tilt may go either way, so its size is checked without the sign.
    EXPECT_GE(std::abs(chest->TargetAngle), 5.0f);
    EXPECT_LE(std::abs(chest->TargetAngle), 11.0f);
    EXPECT_EQ(coin->TargetAngle, 0.0f);
    const engine::Transform* row = chest->transform()->parent();
    // The last child is drawn after its siblings, which puts the selected tab on top of its
    // neighbours.
    EXPECT_EQ(row->GetChild(row->childCount() - 1), chest->transform());

    // The targets are set at once but the transform eases towards them, so two seconds of frames
    // run before the tolerances are applied.
    Frames(120);
    EXPECT_NEAR(chest->transform()->localScale().x, 1.3f, 0.051f);
    // The difference is taken the short way round. A tilt of -7 degrees can read back as 353, and
    // plain subtraction would then be off by 360.
    EXPECT_NEAR(
        MathHelper::GetNearestDegreeDiffrence(chest->transform()->localEulerAngles().z, chest->TargetAngle),
        0.0f, 0.2f);
    EXPECT_FLOAT_EQ(coin->transform()->localScale().x, 1.0f);

    // A tab button's click selects its page.
    scene->tabs[2]->OnClick();
    EXPECT_EQ(shop->CurrentTab(), CurrencyShop::Tab::Free);
}

TEST_F(CurrencyShopTest, UnusableCurrencyAssetIsRefused) {
    // The root is not an object, the pack list is a number, and a chest row is a number. A wrong
    // shape refuses the whole table, unlike the bad price below, which is repaired.
    for (const char* json : {"[]", R"({"CoinPacks": 3})", R"({"Chests": [7]})"}) {
        engine::LogCapture log;
        EXPECT_FALSE(CurrencyDB::FromJson(nlohmann::json::parse(json))) << json;
    }
    // A new capture, separate from the ones in the loop, so the count of one error covers this
    // load alone.
    engine::LogCapture log;
    const auto db2 =
        CurrencyDB::FromJson(nlohmann::json::parse(R"({"CoinPacks": [{"Price": -3, "Amount": 5}]})"));
    ASSERT_TRUE(db2);
    EXPECT_EQ(db2->CoinPacks[0].Price, 0) << "a negative price would pay the player for buying";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

}  // namespace

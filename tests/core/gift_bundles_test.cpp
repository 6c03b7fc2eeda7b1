// The gift bundles as shipped, and bundles that cannot be right refused with a reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "core/Base.h"
#include "core/GiftBundles.h"
#include "core_fixture.h"
#include "economy/CoinSystem.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "vehicle/PlayerReserves.h"

namespace {

// Large may equal Small in some of the four amounts but must beat it in at least one, so two
// identical bundles in the data fail.
TEST(GiftBundles, TheShippedLargeBundleGivesAtLeastTheSmallOneOfEverything) {
    engine::Resources::SetRoot(TAXI_TEST_ASSET_DIR);
    // Root and cache are set through static calls and outlive the test, so both are changed here
    // and put back at the end for later tests.
    engine::Resources::ClearCache();
    const Menu::GiftBundles* gifts = Menu::GiftBundles::Instance();
    ASSERT_NE(gifts, nullptr);
    const Menu::GiftBundle& s = gifts->Small;
    const Menu::GiftBundle& l = gifts->Large;
    // Without this check a Small of four zeros would pass the comparisons below as soon as Large
    // gave anything at all.
    EXPECT_TRUE(s.coins > 0 || s.gems > 0 || s.fuel > 0 || s.nitro > 0) << "the small bundle gives something";
    EXPECT_GE(l.coins, s.coins);
    EXPECT_GE(l.gems, s.gems);
    EXPECT_GE(l.fuel, s.fuel);
    EXPECT_GE(l.nitro, s.nitro);
    EXPECT_TRUE(l.coins > s.coins || l.gems > s.gems || l.fuel > s.fuel || l.nitro > s.nitro);
    engine::Resources::SetRoot({});
    engine::Resources::ClearCache();
}

TEST(GiftBundles, BundlesThatWouldTakeOrLackSomethingAreRefused) {
    // The zeros for gems and fuel matter: the document has to be accepted, so zero is a valid
    // amount and the refusals below start at -1.
    const nlohmann::json good = {{"Small", {{"coins", 1}, {"gems", 0}, {"fuel", 0}, {"nitro", 5}}},
                                 {"Large", {{"coins", 2}, {"gems", 1}, {"fuel", 3}, {"nitro", 9}}}};
    ASSERT_TRUE(Menu::GiftBundles::FromJson(good));
    for (const char* at : {"/Small/coins", "/Large/nitro", "/Large/fuel"}) {
        SCOPED_TRACE(at);
        // A fresh copy per round keeps the previous round's -1 out, so a refusal comes from the
        // one field named by the trace.
        nlohmann::json bad = good;
        bad[nlohmann::json::json_pointer(at)] = -1;
        engine::LogCapture log;
        EXPECT_FALSE(Menu::GiftBundles::FromJson(bad));
        EXPECT_TRUE(log.ContainsSubstring("none negative"));
    }
    nlohmann::json missing = good;
    missing["Large"].erase("gems");
    EXPECT_FALSE(Menu::GiftBundles::FromJson(missing));
    // Starting again from the good document brings gems back, which leaves the absent Small as the
    // sole reason for the second refusal.
    missing = good;
    missing.erase("Small");
    engine::LogCapture log;
    EXPECT_FALSE(Menu::GiftBundles::FromJson(missing));
    EXPECT_TRUE(log.ContainsSubstring("\"Small\""));
}

// The cleanup sits in the destructor so that it also runs when a failed ASSERT leaves the test
// body early.
class GiftBundlesMissingTest : public coretest::StoreTest {
  protected:
    ~GiftBundlesMissingTest() override {
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }
};

TEST_F(GiftBundlesMissingTest, WithoutItsDataABundleGiftIsRefusedWholeAndTheDataIsLookedForAgain) {
    engine::GameObject::Create("Wallet")->AddComponent<CoinSystem>();
    engine::Resources::SetRoot("/nonexistent-taxi-assets-" + std::to_string(getpid()));
    engine::Resources::ClearCache();
    auto* base = engine::GameObject::Create("Menu")->AddComponent<Menu::Base>();
    Frames(1);
    {
        engine::LogCapture log;
        base->OnGiftCollected(Menu::Base::kGiftLargeBundle, 0, "L1");
        EXPECT_TRUE(log.ContainsSubstring("not granted"));
    }
    // All four balances still stand at their defaults, so the refusal came before a partial grant.
    EXPECT_EQ(CoinSystem::Coin(), CoinSystem::kDefaultCoin);
    EXPECT_EQ(CoinSystem::Gem(), CoinSystem::kDefaultGem);
    EXPECT_EQ(PlayerReserves::Fuel(), PlayerReserves::kFuelDefault);
    EXPECT_EQ(PlayerReserves::Nitro(), PlayerReserves::kNitroDefault);

    // The cache is deliberately not cleared here: the gift must succeed after the root alone
    // changes, which shows that the failed load was not remembered.
    engine::Resources::SetRoot(TAXI_TEST_ASSET_DIR);
    base->OnGiftCollected(Menu::Base::kGiftLargeBundle, 0, "L2");
    const Menu::GiftBundle& large = Menu::GiftBundles::Instance()->Large;
    // Expected totals are built from the loaded bundle, so the amounts in the asset can change
    // without an edit here.
    EXPECT_EQ(CoinSystem::Coin(), CoinSystem::kDefaultCoin + large.coins);
    EXPECT_EQ(CoinSystem::Gem(), CoinSystem::kDefaultGem + large.gems);
    EXPECT_FLOAT_EQ(PlayerReserves::Fuel(), PlayerReserves::kFuelDefault + large.fuel);
    EXPECT_FLOAT_EQ(PlayerReserves::Nitro(), PlayerReserves::kNitroDefault + large.nitro);
}

}  // namespace

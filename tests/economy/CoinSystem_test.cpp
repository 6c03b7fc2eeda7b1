/*
 * Drives the wallet through its public calls and compares three things: the balance in the
 * settings store, the text on the boards and the pop-ups. A change is stored at once, while the
 * label counts up to it over one second of real time, or jumps straight there when the boards are
 * hidden or the game is paused. The tests advance frames by hand, so the frame counts below stand
 * for exact times at sixty frames a second. Unless a test stores something first, it starts from
 * 3,000 coins and 6 gems.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/MathHelper.h"
#include "economy/CoinSystem.h"
#include "economy/EconomyTestSupport.h"
#include "economy/UiPoint.h"
#include "economy/WalletTestScene.h"
#include "platform/anim/animation_clip.h"
#include "platform/input/input_system.h"
#include "platform/log.h"
#include "platform/time.h"
#include "support/engine_fixture.h"

using engine::Time;

namespace {

// Green marks a gain above zero; zero and losses are red.
const glm::vec4 kGreen{0, 1, 0, 1};
const glm::vec4 kRed{1, 0, 0, 1};

class CoinSystemTest : public testsupport::EngineTest {
  protected:
    econtest::StoreScope scope;
    // Declared after the store scope, so the scene is destroyed while the store is still there. It
    // stays empty until SetUp builds it.
    std::optional<econtest::WalletScene> scene;
    CoinSystem* wallet = nullptr;

    void SetUp() override {
        scene.emplace();
        wallet = scene->wallet;
        Frames(1);  // the shop hides itself at Start
        // The wallet starts hidden, and a hidden one neither counts nor shows pop-ups, so the
        // tests about those need it shown first.
        wallet->SetState(VisibilityState::IsShowen);
    }
    // The time scale is global, so a test that slows or pauses the game would pass that on to the
    // next one.
    void TearDown() override { Time::SetTimeScale(1.0f); }
    // Turns a label such as "3,070" into 3070 so that a running count can be compared with a
    // range.
    static int Number(const std::string& label) {
        std::string digits;
        for (char c : label)
            if (c != ',') digits += c;
        return std::stoi(digits);
    }
};

// The defaults come from reading an empty store, so a player who never earned or spent anything
// has no saved balance.
TEST_F(CoinSystemTest, FirstStartShowsTheDefaultBalances) {
    EXPECT_EQ(CoinSystem::Coin(), 3000);
    EXPECT_EQ(CoinSystem::Gem(), 6);
    EXPECT_EQ(scene->CoinLabel(), "3,000");
    EXPECT_EQ(scene->GemLabel(), "6");
    EXPECT_EQ(CoinSystem::Instance(), wallet);
    EXPECT_FALSE(scope.store->HasKey("Coin")) << "reading writes nothing";
}

// A negative balance in the store (a hand edit, an old bug) reads as 0 with a warning, and the next
// change starts from there.
TEST_F(CoinSystemTest, NegativeStoredBalancesReadAsZero) {
    scope.store->SetInt("Coin", -50);
    scope.store->SetInt("Gem", -1);
    engine::LogCapture log;
    EXPECT_EQ(CoinSystem::Coin(), 0);
    EXPECT_EQ(CoinSystem::Gem(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    wallet->AddCoin(70, true);
    // The sum starts from the 0 that was read, giving 0 + 70 = 70; adding to the stored -50 would
    // give 20.
    EXPECT_EQ(scope.store->GetInt("Coin", 0), 70);
    std::optional<bool> result;
    wallet->UseGem(1, false, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
    EXPECT_EQ(scope.store->GetInt("Gem", 0), -1) << "a refused spend writes nothing";
}

// Spending exactly what is there must succeed. The callback reads the store itself, because a
// caller that grants goods from it relies on the payment already being saved.
TEST_F(CoinSystemTest, SpendingTheWholeBalanceLeavesZeroAndIsStoredBeforeTheCallback) {
    std::optional<bool> result;
    int storedAtCallback = -1;
    wallet->UseCoin(3000, false, [&](bool ok) {
        result = ok;
        storedAtCallback = scope.store->GetInt("Coin", -1);
    });
    EXPECT_EQ(result, true);
    EXPECT_EQ(storedAtCallback, 0);
    EXPECT_EQ(CoinSystem::Coin(), 0);
    result.reset();
    wallet->UseGem(6, false, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
    EXPECT_EQ(CoinSystem::Gem(), 0);
}

// The second addition comes while the first pop-up is showing, so the amounts merge: 50 + 70 gives
// "+120".
TEST_F(CoinSystemTest, QuickAdditionsShareOneGreenPopUpAndCountInRealTimeAtLowTimeScale) {
    Time::SetTimeScale(0.25f);
    wallet->AddCoin(50, false);
    Frames(3);
    wallet->AddCoin(70, true);
    ASSERT_EQ(scene->Showing().size(), 1u);
    CoinSystem_AddNumber* popUp = scene->Showing()[0];
    EXPECT_EQ(popUp, wallet->AN_AC);
    EXPECT_EQ(popUp->MyText->text(), "+120");
    EXPECT_EQ(popUp->MyText->color, kGreen);
    EXPECT_EQ(CoinSystem::Coin(), 3120);

    Frames(30);  // half a second of real time
    // The second count runs from 3,050 to 3,120, so half a second in it is near 3,085. Timed by
    // the slowed game clock it would have reached only about 3,059, below the lower limit.
    const int halfway = Number(scene->CoinLabel());
    EXPECT_GT(halfway, 3070);
    EXPECT_LT(halfway, 3100);
    Frames(31);  // a frame past one second of real time
    EXPECT_EQ(scene->CoinLabel(), "3,120");
    EXPECT_TRUE(wallet->Lerps.empty());
}

TEST_F(CoinSystemTest, CountingRoundsHalvesToEven) {
    struct Case {
        int from, add;
        const char* atHalf;
    };
    // Two frames of 0.25 s are exactly half of the one-second count.
    for (const Case& c : {Case{0, 1, "0"}, Case{0, 3, "2"}, Case{0, 5, "2"}, Case{10, -3, "8"}}) {
        SCOPED_TRACE(c.add);
        // Each case sets the balance anew, so the count before it has no part in the numbers.
        CoinSystem::SetCoin(c.from);
        wallet->AddCoin(c.add, true);
        Frames(2, 0.25f);
        EXPECT_EQ(scene->CoinLabel(), c.atHalf);
        Frames(3, 0.25f);
        EXPECT_EQ(scene->CoinLabel(), MathHelper::GetStringWithComma(c.from + c.add));
    }
}

TEST_F(CoinSystemTest, WhilePausedAChangeShowsAtOnce) {
    wallet->AddCoin(500, true);
    Frames(10);  // a count is running
    // Counts run in real time, so a pause does not stop the one already heading for 3,500; the
    // change made during the pause has to cancel it.
    Time::SetTimeScale(0.0f);
    wallet->AddCoin(1000, true);
    EXPECT_EQ(scene->CoinLabel(), "4,500");
    Frames(5);
    EXPECT_EQ(scene->CoinLabel(), "4,500") << "the older count must not write over it";
    wallet->UseGem(2, false);
    EXPECT_EQ(scene->GemLabel(), "4");
}

TEST_F(CoinSystemTest, HiddenBoardsShowTheBalanceAtOnceWithoutPopUps) {
    wallet->SetState(VisibilityState::IsHidden);
    wallet->AddCoin(250, false);
    wallet->AddGem(4);
    EXPECT_EQ(scene->CoinLabel(), "3,250");
    EXPECT_EQ(scene->GemLabel(), "10");
    EXPECT_TRUE(scene->Showing().empty());
    EXPECT_FALSE(wallet->IsVisible());
}

// Additions and spends of coins, and additions of gems, each hold their own pop-up, so a gain and
// a loss shown together are not summed into one number.
TEST_F(CoinSystemTest, PopUpsShowSignedChangesInTheirColours) {
    wallet->AddCoin(0, true);
    ASSERT_NE(wallet->AN_AC, nullptr);
    // Zero gets no plus sign.
    EXPECT_EQ(wallet->AN_AC->MyText->text(), "0");
    EXPECT_EQ(wallet->AN_AC->MyText->color, kRed);

    wallet->UseCoin(1250, false);
    ASSERT_NE(wallet->AN_UC, nullptr);
    EXPECT_NE(wallet->AN_UC, wallet->AN_AC) << "spends have a pop-up of their own";
    EXPECT_EQ(wallet->AN_UC->MyText->text(), "-1,250");
    EXPECT_EQ(wallet->AN_UC->MyText->color, kRed);

    wallet->AddGem(3);
    ASSERT_NE(wallet->AN_AG, nullptr);
    EXPECT_EQ(wallet->AN_AG->MyText->text(), "+3");
    // The pop-up stands where the board's end rectangle is.
    const glm::vec2 at = uipoint::PivotOnScreen(*wallet->AN_AG->MyRect);
    const glm::vec2 end = uipoint::PivotOnScreen(*wallet->GemBoardEndTransform);
    EXPECT_NEAR(glm::distance(at, end), 0.0f, 1e-3f);
}

TEST_F(CoinSystemTest, AnEndedPopUpIsFreeAgainAndStartsFromTheNewChange) {
    wallet->AddCoin(50, true);
    CoinSystem_AddNumber* first = wallet->AN_AC;
    ASSERT_NE(first, nullptr);
    // The display time in frames, cut to a whole number, with two more so that the last update is
    // surely past the end.
    Frames(static_cast<int>(first->displayTime * 60.0f) + 2);
    EXPECT_EQ(wallet->AN_AC, nullptr);
    EXPECT_TRUE(scene->Showing().empty());
    wallet->AddCoin(20, true);
    // A reused pop-up must forget its old sum: "+20", not "+70".
    EXPECT_EQ(wallet->AN_AC->MyText->text(), "+20");

    // The display animation's event ends it too.
    engine::AnimationEvent e;
    e.functionName = "OnEnd";
    EXPECT_TRUE(wallet->AN_AC->OnAnimationEvent(e));
    EXPECT_EQ(wallet->AN_AC, nullptr);
}

TEST_F(CoinSystemTest, WithoutAFreePopUpOnlyTheDisplayIsSkipped) {
    // An empty pool stands for every pop-up being busy; 3,000 + 75 - 25 must still be stored and
    // counted.
    wallet->AddNumbers.clear();
    wallet->AddCoin(75, false);
    wallet->UseCoin(25, false);
    EXPECT_EQ(CoinSystem::Coin(), 3050);
    EXPECT_EQ(wallet->AN_AC, nullptr);
    Frames(70);
    EXPECT_EQ(scene->CoinLabel(), "3,050");
}

TEST_F(CoinSystemTest, ShortCoinsRefuseAndOpenTheCoinPageOnlyWhenAsked) {
    std::optional<bool> result;
    // One coin more than the balance, the smallest amount that must be refused.
    wallet->UseCoin(3001, false, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
    EXPECT_FALSE(scene->shop->IsOpen());
    EXPECT_FALSE(scope.store->HasKey("Coin"));

    // Leaves the closed shop on another tab, so finding the coin page later proves that the
    // refused spend chose it.
    scene->shop->ShowTab(CurrencyShop::Tab::Chest);
    scene->shop->OnCloseClick();
    wallet->UseCoin(5000, true, [&](bool ok) { result = ok; });
    EXPECT_TRUE(scene->shop->IsOpen());
    EXPECT_EQ(scene->shop->CurrentTab(), CurrencyShop::Tab::Coin);
    EXPECT_EQ(CoinSystem::Coin(), 3000);
    EXPECT_TRUE(scene->Showing().empty());
}

TEST_F(CoinSystemTest, ShortGemsRefuseAndOpenNothing) {
    std::optional<bool> result;
    // Asks for the shop to open, yet a shortage of gems leaves it closed, unlike a shortage of
    // coins.
    wallet->UseGem(7, true, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
    EXPECT_FALSE(scene->shop->IsOpen());
    EXPECT_EQ(CoinSystem::Gem(), 6);
}

TEST_F(CoinSystemTest, BoardVisibilityOnlyRecordsWithoutAnAnimator) {
    wallet->SetState(VisibilityState::IsHidden);
    EXPECT_EQ(wallet->CurrentState(), VisibilityState::IsHidden);
    wallet->SetState(static_cast<VisibilityState>(7));
    EXPECT_FALSE(wallet->IsVisible());
    wallet->SetState(VisibilityState::IsShowen);
    EXPECT_TRUE(wallet->IsVisible());
}

TEST_F(CoinSystemTest, CoinBoardOpensTheCoinPage) {
    wallet->OnClickCoinBoard();
    EXPECT_TRUE(scene->shop->IsOpen());
    EXPECT_EQ(scene->shop->CurrentTab(), CurrencyShop::Tab::Coin);
}

TEST_F(CoinSystemTest, TheWalletStartsHidden) {
    econtest::StoreScope other;
    engine::GameObject* o = engine::GameObject::Create("Second");
    CoinSystem* second = o->AddComponent<CoinSystem>();
    EXPECT_EQ(second->CurrentState(), VisibilityState::IsHidden);
    // Gives the second wallet its first frame, when it would have the chance to replace the first.
    Frames(1);
    EXPECT_EQ(CoinSystem::Instance(), wallet) << "a second wallet does not take over";
}

TEST_F(CoinSystemTest, DevelopmentKeysAddMoneyOnlyInDebugBuilds) {
    engine::InputSystem input;
    engine.AddSystem(&input);
    for (const char* key : {"Left Alt", "Right Ctrl"}) {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::KeyDown;
        e.key = key;
        input.Feed(e);
    }
    // The key events wait in the input system until a frame runs, so the balances change only
    // here.
    Frames(1);
#ifndef NDEBUG
    EXPECT_EQ(CoinSystem::Coin(), 4000);
    EXPECT_EQ(CoinSystem::Gem(), 1006);
#else
    EXPECT_EQ(CoinSystem::Coin(), 3000);
    EXPECT_EQ(CoinSystem::Gem(), 6);
#endif
    // The input system is a local variable, so the engine must let go of it before it goes out of
    // scope.
    engine.RemoveSystem(&input);
    input.Shutdown();
}

}  // namespace

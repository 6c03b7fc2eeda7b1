/*
 * Checks the coins that fly from a point in the world to a board on the canvas. ShowCoin registers
 * a request under an id, coins from a fixed pool are launched one after another, and the first to
 * land calls back and frees the id. Each test steps frames by hand and reads the pool, the request
 * table and the number of callbacks.
 */
#include <gtest/gtest.h>

#include <optional>

#include "economy/CoinSystem.h"
#include "economy/CoinVisualizer.h"
#include "economy/CoinVisualizer_Coin.h"
#include "economy/EconomyTestSupport.h"
#include "economy/TestCoin.h"
#include "economy/UiPoint.h"
#include "economy/WalletTestScene.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/time.h"
#include "support/engine_fixture.h"

using engine::GameObject;

namespace {

class CoinVisualizerTest : public testsupport::EngineTest {
  protected:
    econtest::StoreScope scope;
    std::optional<econtest::WalletScene> scene;
    CoinVisualizer* fx = nullptr;
    engine::Camera* cam = nullptr;
    std::vector<CoinVisualizer_Coin*> coins;
    const glm::vec3 start{0.0f, 1.0f, 10.0f};

    void SetUp() override {
        scene.emplace();
        GameObject* camObj = GameObject::Create("Main Camera");
        camObj->SetTag("MainCamera");
        cam = camObj->AddComponent<engine::Camera>();
        GameObject* o = econtest::UiObject("CoinVisualizer", scene->canvas->transform());
        fx = o->AddComponent<CoinVisualizer>();
        fx->MyCanvas = scene->canvas->GetComponent<engine::Canvas>();
        fx->SpawnDelay = 0.1f;
        fx->MoveDuration = 0.5f;
        // Three pooled coins, fewer than most requests below ask for, so running out is part of
        // the tests. They start inactive because an active coin counts as flying.
        for (int i = 0; i < 3; ++i) {
            GameObject* c = econtest::UiObject("Coin", o->transform());
            auto* coin = c->AddComponent<CoinVisualizer_Coin>();
            coin->MyRectTransform = c->GetComponent<engine::RectTransform>();
            c->SetActive(false);
            coins.push_back(coin);
        }
        fx->Coins = coins;
        Frames(1);
    }
    void TearDown() override { engine::Time::SetTimeScale(1.0f); }
    int Flying() const {
        int n = 0;
        for (auto* c : coins) n += c->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(CoinVisualizerTest, FirstArrivalCallsBackOnceAndCoinsLandOnTheTarget) {
    int arrivals = 0;
    engine::RectTransform* target = scene->wallet->CoinPos;
    fx->ShowCoin("fare", start, target, 5, [&] { ++arrivals; });
    EXPECT_EQ(fx->currentCount, 5);
    EXPECT_EQ(Flying(), 0) << "the first coin waits SpawnDelay";
    // The delay of 0.1 s is six frames; the seventh makes sure that one coin is out, and the
    // second is not due until about frame twelve.
    Frames(7);
    ASSERT_EQ(Flying(), 1);
    // A launched coin starts where the world point is drawn and heads straight for the target.
    const glm::vec2 drawn(cam->WorldToScreenPoint(start));
    const glm::vec2 to = uipoint::PivotOnScreen(*target);
    const glm::vec2 now = uipoint::PivotOnScreen(*coins[0]->MyRectTransform);
    // The two parts add up to the whole distance only if the coin lies on the straight line
    // between start and target.
    EXPECT_NEAR(glm::distance(drawn, now) + glm::distance(now, to), glm::distance(drawn, to), 0.01f);
    EXPECT_LT(glm::distance(drawn, now), 0.1f * glm::distance(drawn, to));

    fx->ShowCoin("fare", start, target, 5, [&] { arrivals += 100; });  // already waiting: ignored
    Frames(60);
    // The ignored request would have added 100, and a callback for each landed coin would have
    // given more than 1.
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(Flying(), 0);
    EXPECT_NEAR(
        glm::distance(uipoint::PivotOnScreen(*coins[0]->MyRectTransform), uipoint::PivotOnScreen(*target)),
        0.0f, 1e-3f);
    EXPECT_TRUE(fx->_showCoinDic.empty());

    // Once arrived, the id can be used again.
    fx->ShowCoin("fare", start, target, 1, [&] { arrivals += 10; });
    Frames(60);
    // 1 + 10: the reused id called back once more.
    EXPECT_EQ(arrivals, 11);
}

TEST_F(CoinVisualizerTest, CoinsFlyInRealTimeAndAFullPoolSkipsCoins) {
    engine::Time::SetTimeScale(0.25f);
    int arrivals = 0;
    fx->SpawnDelay = 0.0f;
    fx->ShowCoin("burst", start, scene->wallet->CoinPos, 10, [&] { ++arrivals; });
    Frames(3);  // one coin a frame
    EXPECT_EQ(Flying(), 3);
    Frames(10);
    EXPECT_EQ(Flying(), 3) << "the pool is empty: the other seven coins are skipped";
    // 0.5 s of flight in real time, not 2 s of game time at a quarter speed.
    Frames(20);
    // The flight takes 30 frames, so the third coin, launched in frame 3, is down by frame 33.
    // Skipped coins are not launched later, or some would still be flying.
    EXPECT_EQ(Flying(), 0);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(CoinVisualizerTest, WithoutACameraNothingIsRegistered) {
    // An inactive camera cannot serve as the main one, so there is no way to place the start point
    // on the screen.
    cam->gameObject()->SetActive(false);
    engine::LogCapture log;
    fx->ShowCoin("fare", start, scene->wallet->CoinPos, 3, [] {});
    EXPECT_TRUE(fx->_showCoinDic.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(CoinVisualizerTest, TestCoinBurstAddsTwentyFiveCoinsOnArrival) {
    scene->wallet->SetState(VisibilityState::IsHidden);
    GameObject* point = GameObject::Create("TestPoint");
    point->transform()->SetPosition(start);
    TestCoin* test = GameObject::Create("TestCoin")->AddComponent<TestCoin>();
    test->TestPoint = point->transform();
    test->FireBurst();
    Frames(120);
    // 3,000 + 25: the burst pays once, not once for each coin that lands.
    EXPECT_EQ(CoinSystem::Coin(), 3025);
}

}  // namespace

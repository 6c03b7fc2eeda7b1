// The pump page, held through the event system as a finger holds it: litres a second at the pump's
// price, refusal when the coins run short, a full tank, sliding off, and what closing reports; the
// station trigger that opens it; the low-fuel marker; the tuning asset.
#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "cameras/CamDirector.h"
#include "cameras/CamUnit.h"
#include "core/DigitCounter.h"
#include "core/DriverVoice.h"
#include "core/GameCore.h"
#include "economy/CoinSystem.h"
#include "economy/CurrencyShop.h"
#include "economy/EconomyTestSupport.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/input/input_event.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "stations/GasStation.h"
#include "stations/GasStationIndicator.h"
#include "stations/StationTuning.h"
#include "stations/UI_GasStationPage.h"
#include "support/engine_fixture.h"
#include "support/tap.h"
#include "vehicle/DriveTestScene.h"

using econtest::UiObject;
using engine::GameObject;

namespace {

// Shared by every touch the fixture sends, so down, move and up count as one finger.
constexpr std::int64_t kFinger = 9600;

// Hangs a pump page with three buttons and two counters under the drive scene's wallet canvas.
// Touches go straight to the event system, with no input system between, so a press or release
// takes effect before the next frame. Tests then step time with Seconds and read the tank, the
// coins and the digit labels.
class GasStationPageTest : public testsupport::EngineTest {
  protected:
    drivetest::DriveScene s;
    UI_GasStationPage* page = nullptr;
    std::vector<engine::Text*> litreLabels, costLabels;
    std::vector<int> reported;
    // The event is static and not tied to one page. The subscription comes after `reported` in the
    // class so that it ends before the vector is destroyed.
    engine::ScopedSubscription sub =
        UI_GasStationPage::OnLitresPumped.Subscribe([this](int litres) { reported.push_back(litres); });

    GasStationPageTest() {
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        GameObject* holder = UiObject("GasStationPage", s.wallet.canvas->transform());
        holder->GetComponent<engine::RectTransform>()->Stretch();
        // The page is added before its buttons, counters and animator exist. Holding back the wake
        // until EndDeferredWake lets it start with all of its fields filled in.
        engine.BeginDeferredWake();
        page = holder->AddComponent<UI_GasStationPage>();
        GameObject* obj = UiObject("Page", holder->transform());
        obj->GetComponent<engine::RectTransform>()->Stretch();
        obj->AddComponent<engine::CanvasGroup>();
        auto* anim = obj->AddComponent<engine::Animator>();
        anim->SetController(engine::AnimatorController::Load("Animations/GasStationPage"));
        page->Obj = obj;
        page->Animator = anim;
        page->CloseObj = UiObject("Close", obj->transform(), {0, 250});
        page->pumpButtonLow = Pump(obj, "Low", -250);
        page->pumpButtonHigh = Pump(obj, "High", 0);
        page->pumpButtonFree = Pump(obj, "Free", 250);
        page->litreCounter = Counter(obj, "Litres", litreLabels, -120);
        page->costCounter = Counter(obj, "Cost", costLabels, -200);
        engine.EndDeferredWake();
        // The shop opens over everything when the coins fall short; it starts closed.
        s.wallet.shop->gameObject()->SetActive(false);
    }

    static engine::Button* Pump(GameObject* parent, const char* name, float x) {
        GameObject* go = UiObject(name, parent->transform(), {x, 60});
        // Pumps sit 250 apart and are 160 wide, which leaves 90 between neighbours, so a touch at
        // one centre cannot hit another.
        go->GetComponent<engine::RectTransform>()->sizeDelta = {160, 100};
        go->AddComponent<engine::UiImage>();
        return go->AddComponent<engine::Button>();
    }
    // Appends four labels to the caller's vector and then gives the counter the whole vector. Each
    // counter therefore needs its own vector, empty on entry; a shared one would hand the second
    // counter the first one's digits too.
    static DigitCounter* Counter(GameObject* parent, const char* name, std::vector<engine::Text*>& labels,
                                 float y) {
        GameObject* go = UiObject(name, parent->transform(), {0, y});
        auto* c = go->AddComponent<DigitCounter>();
        for (int i = 0; i < 4; ++i)
            labels.push_back(UiObject("Digit", go->transform())->AddComponent<engine::Text>());
        c->digitTexts = labels;
        return c;
    }

    void Touch(engine::InputEvent::Type type, glm::vec2 at) {
        engine::InputEvent e;
        e.type = type;
        e.fingerId = kFinger;
        e.position = at;
        engine::EventSystem::current()->ProcessEvent(e);
    }
    // A finger down on the button's centre, through the hit test.
    void Hold(engine::Button* b) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // without a finger down.
        ASSERT_TRUE(testsupport::Reachable(b->gameObject()));
        Touch(engine::InputEvent::Type::TouchDown, Centre(b));
    }
    void Lift(glm::vec2 at) { Touch(engine::InputEvent::Type::TouchUp, at); }
    static glm::vec2 Centre(engine::Button* b) {
        return b->GetComponent<engine::RectTransform>()->ScreenCenter();
    }
    // Turns seconds into frames at 60 a second, rounded to the nearest: 0.5 is 30 frames, 2.5 is
    // 150. Tests stop half a second past a whole one to stay clear of the moment a litre is due.
    void Seconds(float t) { Frames(static_cast<int>(t * 60.0f + 0.5f)); }

    // Joins the labels in order. Four labels reading as "0" or "10" means the unused ones hold
    // empty text.
    static std::string Digits(const std::vector<engine::Text*>& labels) {
        std::string out;
        for (const engine::Text* t : labels) out += t->text();
        return out;
    }
    bool ShopOpen() const { return s.wallet.shop->gameObject()->activeSelf(); }
};

}  // namespace

// Litres come at 0, 1, 2 and 3 s and take 2 coins each: 10, 8, 6, 4, 2. At 4 s the 2 coins left
// would cover the rounded charge but not the real price of 2.5, so the pump refuses. The counter
// shows 4 x 2.5 = 10 although only 8 coins went.
TEST_F(GasStationPageTest, HoldingTheFirstPumpWithTenCoinsBuysFourLitresAndOpensTheCoinShop) {
    CoinSystem::SetCoin(10);
    s.fuel->currentFuel = 0;
    page->Active();
    Frames(1);
    EXPECT_EQ(Digits(litreLabels), "0");
    Hold(page->pumpButtonLow);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(s.fuel->currentFuel, 1) << "the first litre comes at the touch";
    EXPECT_EQ(CoinSystem::Coin(), 8) << "2.5 a litre is taken as 2, halves to even";
    Seconds(5.0f);
    EXPECT_FLOAT_EQ(s.fuel->currentFuel, 4);
    EXPECT_EQ(CoinSystem::Coin(), 2) << "the fifth litre (2.5) is not covered and not charged";
    EXPECT_TRUE(ShopOpen());
    EXPECT_EQ(s.wallet.shop->CoinTab->activeSelf(), true) << "on its coin page";
    EXPECT_FALSE(page->IsPumping());
    EXPECT_EQ(Digits(litreLabels), "4");
    EXPECT_EQ(Digits(costLabels), "10") << "the cost counter counts the real price";
    Lift(Centre(page->pumpButtonLow));
}

TEST_F(GasStationPageTest, TheSecondPumpTakesFourCoinsALitreAndTheThirdNone) {
    struct Case {
        engine::Button* UI_GasStationPage::*pump;
        // Each charge is rounded by itself: 3.5 becomes 4, so three litres take 12. The counter
        // rounds the running total instead, which is why it shows 10.
        int coinsAfterThree;
        std::string cost;
    } cases[] = {{&UI_GasStationPage::pumpButtonHigh, 100 - 12, "10"},  // 3 x 3.5 = 10.5: the even 10
                 {&UI_GasStationPage::pumpButtonFree, 100, "0"}};
    for (const Case& c : cases) {
        CoinSystem::SetCoin(100);
        s.fuel->currentFuel = 50;
        // The page is still open from the previous case. Opening it again has to clear the totals,
        // or the second case would read 6 litres.
        page->Active();
        Hold(page->*c.pump);
        Seconds(2.5f);  // litres at 0, 1 and 2 s
        Lift(Centre(page->*c.pump));
        // Runs past the 3 s mark, where a pump that had missed the release would add a fourth
        // litre.
        Seconds(1.0f);
        EXPECT_FLOAT_EQ(s.fuel->currentFuel, 53);
        EXPECT_EQ(CoinSystem::Coin(), c.coinsAfterThree);
        EXPECT_EQ(Digits(costLabels), c.cost);
        EXPECT_EQ(Digits(litreLabels), "3");
    }
}

TEST_F(GasStationPageTest, ReleasingOrSlidingOffThePumpStopsIt) {
    CoinSystem::SetCoin(100);
    s.fuel->currentFuel = 0;
    page->Active();
    Hold(page->pumpButtonFree);
    Seconds(1.5f);
    // The finger slides off the button onto the page and stays down.
    Touch(engine::InputEvent::Type::TouchMove, Centre(page->pumpButtonFree) + glm::vec2(0, -300));
    // No frame has run since the move, so the pump must stop while the event itself is handled.
    EXPECT_FALSE(page->IsPumping());
    Seconds(3.0f);
    // The litres from 0 and 1 s only; three more seconds with the finger still down add none.
    EXPECT_FLOAT_EQ(s.fuel->currentFuel, 2);
    Lift(Centre(page->pumpButtonFree) + glm::vec2(0, -300));

    Hold(page->pumpButtonFree);
    // A new press pours its first litre at once, taking 2 to 3, without waiting out the rest of
    // the interrupted second.
    Seconds(0.5f);
    Lift(Centre(page->pumpButtonFree));
    Seconds(2.0f);
    EXPECT_FLOAT_EQ(s.fuel->currentFuel, 3);
    EXPECT_EQ(CoinSystem::Coin(), 100);
}

// The tank goes 98.5, 99.5, 100: the second litre is cut to the half that fits but still costs the
// full 4 coins, so 100 - 8 = 92. The pump then stops by itself with the finger still down, and
// without opening the shop, which is kept for missing coins.
TEST_F(GasStationPageTest, AFullTankStopsThePumpWithoutCharging) {
    CoinSystem::SetCoin(100);
    s.fuel->currentFuel = 98.5f;
    page->Active();
    Hold(page->pumpButtonHigh);
    Seconds(4.0f);
    EXPECT_FLOAT_EQ(s.fuel->currentFuel, 100);
    EXPECT_EQ(CoinSystem::Coin(), 92) << "two litres, the second only topping up";
    EXPECT_FALSE(page->IsPumping());
    EXPECT_FALSE(ShopOpen());
    Lift(Centre(page->pumpButtonHigh));
    // Pressing again at full changes nothing, and leaves the pump free for when there is room again.
    Hold(page->pumpButtonHigh);
    Seconds(1.0f);
    EXPECT_EQ(CoinSystem::Coin(), 92);
    EXPECT_FALSE(page->IsPumping());
    Lift(Centre(page->pumpButtonHigh));
    // Room is made while the page stays open, so the next press has to work without another call
    // to Active.
    s.fuel->currentFuel = 90;
    Hold(page->pumpButtonHigh);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(s.fuel->currentFuel, 91);
    Lift(Centre(page->pumpButtonHigh));
}

// 12.5 s of holding gives litres at 0 through 12 s, 13 in all, which stays below the challenge's
// 20. The report and the challenge progress are due as soon as Deactive returns; only the hiding
// waits for the animation.
TEST_F(GasStationPageTest, ClosingReportsTheLitresAndHidesThePageAfterItsAnimation) {
    // Today's challenge asks for litres bought at a station.
    DailyChallengeManager* challenges =
        econtest::OneDayChallenge(ChallengeType::Use_GasStation_Litter, 20, "PumpTestSeries");
    CoinSystem::SetCoin(1000);
    s.fuel->currentFuel = 0;
    int refuelLines = 0;
    engine::ScopedSubscription said = DriverVoice::OnSaid.Subscribe([&](DialogueEnums::DriverDialogue d) {
        if (d == DialogueEnums::DriverDialogue::Refuel) ++refuelLines;
    });
    page->Active();
    Hold(page->pumpButtonFree);
    Seconds(12.5f);
    Lift(Centre(page->pumpButtonFree));
    page->Deactive();
    EXPECT_EQ(reported, std::vector<int>{13});
    EXPECT_EQ(challenges->GetCurrentProgress(), 13);
    EXPECT_FALSE(page->isActive);
    EXPECT_TRUE(page->Obj->activeSelf()) << "the page hides at the end of its animation";
    Seconds(1.0f);
    EXPECT_FALSE(page->Obj->activeSelf());
    page->Deactive();  // a second close does nothing
    // Deactive on a closed page must not report again, or the same litres would count twice
    // towards the challenge.
    EXPECT_EQ(reported.size(), 1u);

    // Closing after pumping nothing reports 0; over many closes about half say the line.
    for (int i = 0; i < 40; ++i) {
        page->Active();
        page->Deactive();
    }
    EXPECT_EQ(reported.back(), 0);
    // The first close counts too, so 41 closes should give about 20 lines. The wide bounds leave
    // room for chance, yet still fail if the line is never said or said every time.
    EXPECT_GT(refuelLines, 5);
    EXPECT_LT(refuelLines, 35);
}

// Calls the trigger handler directly, so no physics step is needed and only the collider's tag
// tells the two cars apart.
TEST_F(GasStationPageTest, OnlyThePlayersCarOpensThePageAndEnteringAgainResetsTheTotals) {
    GameObject* st = GameObject::Create("Station");
    auto* station = st->AddComponent<GasStation>();
    station->carTag = "PlayerCarBody";
    station->Page = page;
    GameObject* npc = GameObject::Create("Npc");
    npc->SetTag("NpcCar");
    auto* npcBox = npc->AddComponent<engine::BoxCollider>();
    GameObject* body = GameObject::Create("Body");
    body->SetTag("PlayerCarBody");
    auto* bodyBox = body->AddComponent<engine::BoxCollider>();
    station->OnTriggerEnter(*npcBox);
    EXPECT_FALSE(page->Obj->activeSelf());
    station->OnTriggerEnter(*bodyBox);
    EXPECT_TRUE(page->isActive);
    // Set by hand in place of pumping. The page is not closed in between, so the reset has to come
    // from the second entry itself.
    page->totalLitres = 5;
    station->OnTriggerEnter(*bodyBox);
    EXPECT_EQ(page->totalLitres, 0);
}

// For a point in view, the expected place is its fraction of the screen, kept 30 pixels from each
// edge: 0.01 x 1280 = 12.8 is raised to 30, and 0.99 x 720 = 712.8 is lowered to 690. The last
// case has centre coordinates but negative depth, so it must go to an edge and not to the middle.
TEST(GasStationIndicatorPlacement, TheMarkerStaysInsideTheBufferAndGoesToTheEdgeTowardsTheStation) {
    const glm::vec2 screen{1280, 720};
    struct Case {
        glm::vec3 v, d;
        glm::vec2 at;
    } cases[] = {
        {{0.5f, 0.5f, 10}, {0, 0, 1}, {640, 360}},       // in view
        {{0.01f, 0.99f, 10}, {0, 0, 1}, {30, 690}},      // in view near a corner: kept off the edge
        {{1.4f, 0.5f, 10}, {5, 1, 1}, {1250, 360}},      // off to the right
        {{-0.4f, 0.3f, 10}, {-5, 1, 1}, {30, 216}},      // off to the left
        {{0.6f, 1.5f, 10}, {1, 4, 1}, {768, 690}},       // above
        {{0.5f, 0.5f, -10}, {0.2f, -3, -1}, {640, 30}},  // behind the camera, below
    };
    for (const Case& c : cases) {
        const glm::vec2 at = GasStationIndicator::ScreenPosition(c.v, c.d, screen, 30);
        EXPECT_NEAR(at.x, c.at.x, 0.01f) << c.v.x << "," << c.v.y;
        EXPECT_NEAR(at.y, c.at.y, 0.01f) << c.v.x << "," << c.v.y;
    }
}

TEST_F(GasStationPageTest, TheIndicatorShowsBelowAFifthOfTheTankAndPointsAtTheNearestStation) {
    // The marker follows the director's camera, which takes a running drive.
    CamDirector::Reset();
    auto* core = GameObject::Create("GameCore")->AddComponent<GameCore>();
    Frames(1);
    core->StartGame();
    Frames(8);
    ASSERT_TRUE(core->IsGameStarted());
    GameObject* camGo = GameObject::Create("Cam");
    // Kept inactive while it is put together, so that the camera unit becomes active with its
    // default flag already set.
    camGo->SetActive(false);
    camGo->AddComponent<engine::Camera>();
    camGo->AddComponent<CamUnit>()->ItsDefualt = true;
    camGo->SetActive(true);
    Frames(1);
    ASSERT_NE(CamDirector::Current(), nullptr);
    GameObject* ui = UiObject("Indicator", s.wallet.canvas->transform());
    GameObject* text = UiObject("Distance", ui->transform());
    auto* ind = s.wallet.canvas->AddComponent<GasStationIndicator>();
    ind->carFuel = s.fuel;
    ind->indicatorUI = ui->GetComponent<engine::RectTransform>();
    ind->distanceText = text->AddComponent<engine::Text>();
    GameObject* far = GameObject::Create("Far");
    far->transform()->SetPosition({0, 0, 300});
    GameObject* near = GameObject::Create("Near");
    near->transform()->SetPosition({0, 0, -40});
    // The farther station comes first, so taking the first entry would fail. The nearer one lies
    // at negative z, so distance has to be compared, not position.
    ind->gasStations = {far->transform(), near->transform()};
    struct Case {
        float litres;
        // The limit is strict: with a tank of 100, exactly 20 litres is a fifth and shows nothing,
        // while 19.9 does.
        bool shown;
    } cases[] = {{50, false}, {20, false}, {19.9f, true}, {0, true}};
    for (const Case& c : cases) {
        s.fuel->currentFuel = c.litres;
        Frames(1);
        EXPECT_EQ(ind->IsShown(), c.shown) << c.litres;
    }
    EXPECT_EQ(ind->gasStation, near->transform());
    EXPECT_EQ(ind->distanceText->text(), "40m");
    // The director's state is static; clearing it keeps this test's camera out of later ones.
    CamDirector::Reset();
}

// Every bad text is valid JSON, so the refusal comes from FromJson and not from the parser. They
// cover missing keys, an array in place of an object, and two full sets that differ from the
// accepted one in a single value: a pump rate of 0 and a repair duration of 0.5.
TEST(StationTuningAsset, TheShippedValuesLoadAndBadOnesAreRefused) {
    const auto shipped = StationTuning::FromJson(nlohmann::json::parse(R"({"priceLow": 2.5, "priceHigh": 3.5,
        "pumpRate": 1, "lowFuelThreshold": 0.2, "screenEdgeBuffer": 30, "repairDuration": 3, "wornBelow": 0.999})"));
    ASSERT_TRUE(shipped);
    EXPECT_FLOAT_EQ(shipped->priceHigh, 3.5f);
    for (const char* bad :
         {R"({"priceLow": 2.5})", R"([1])", R"({"priceLow": 2.5, "priceHigh": 3.5, "pumpRate": 0,
        "lowFuelThreshold": 0.2, "screenEdgeBuffer": 30, "repairDuration": 3, "wornBelow": 0.999})",
          R"({"priceLow": 2.5, "priceHigh": 3.5, "pumpRate": 1, "lowFuelThreshold": 0.2,
        "screenEdgeBuffer": 30, "repairDuration": 0.5, "wornBelow": 0.999})"})
        EXPECT_FALSE(StationTuning::FromJson(nlohmann::json::parse(bad))) << bad;
}

// What points the player at a fare and lets a gem fare in: the arrow's turn and tint, the call-out of a
// waiting passenger, and the advertisement panel tapped as a finger would.
#include <gtest/gtest.h>

#include "core/MessageBox.h"
#include "platform/math/math.h"
#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "support/log_lines.h"
#include "support/tap.h"
#include "taxi/NavArrow.h"
#include "taxi/Passenger_Bag.h"
#include "taxi/TargetDestination.h"
#include "taxi/UI_PassengerAd.h"
#include "taxi_fixture.h"
#include "worldtools/Billboard.h"

namespace taxitest {
namespace {

// Checks what leads the player to a fare and what has to happen before some fares board: the
// arrow's turn and tint, the call-out, the advertisement panel, luggage, the drop-off marker and
// the wandering target. Tests place a few objects, run a set number of frames and read positions,
// rotations or recorded lines. The panel tests replace the advertisement service through static
// hooks, so a tap on the button runs through to a result the test hands back. Those hooks and the
// marker's camera are global, so both are cleared after use.
TEST(ArrowTint, BlendsFromAheadToBehind) {
    const std::vector<engine::Color> colors = {{0, 1, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}};
    struct Case {
        float yaw;
        engine::Color want;
    } cases[] = {{0, colors[0]},         {90, colors[1]},  {-90, colors[1]},
                 {135, {1, 0.5f, 0, 1}}, {180, colors[2]}, {45, {0.5f, 1, 0, 1}}};
    for (const Case& c : cases) {
        // The colours are spread evenly over 0 to 180 degrees and the side is ignored, so three
        // colours lie 90 degrees apart. A yaw of 135 is halfway from the second to the third: (1,
        // 0.5, 0).
        const engine::Color got = ArrowTargetPointer::TintFor(c.yaw, colors);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.want[i], 1e-5f) << "yaw " << c.yaw << " channel " << i;
    }
}

class PointersTest : public TaxiTest {};

TEST_F(PointersTest, TheArrowTurnsTowardsTheTargetSeenFromTheCamera) {
    Transform* cam = Place({0, 5, 0}, "Camera");
    cam->SetRotation(engine::AngleAxis(90, engine::kUp));  // looking along +x
    arrow->mainCamera = cam;
    arrow->colors = {{0, 1, 0, 1}, {1, 0, 0, 1}};
    auto material = engine::Material::Create("Unlit");
    arrow->materials = {material};
    arrow->SetTarget(Place({0, 5, -10}, "Target"));  // to the right of a camera looking along +x
    Frames(1);
    EXPECT_NEAR(glm::degrees(glm::angle(arrow->arrow->localRotation())), 90.0f, 0.01f);
    // The angle is 90 for a turn to either side; the axis pointing up is what shows that the arrow
    // turns right.
    EXPECT_NEAR(glm::axis(arrow->arrow->localRotation()).y, 1.0f, 1e-3f);
    // Two colours span the same 180 degrees, so 90 is an even mix and red is 0.5.
    EXPECT_NEAR(material->GetColor("_Color").r, 0.5f, 1e-4f);
    arrow->Deactive();
    EXPECT_FALSE(arrow->arrow->gameObject()->activeSelf());
}

TEST_F(PointersTest, AWaitingPassengerCallsTheTaxiOnlyOnceInFiveSeconds) {
    car->currentSpeed = 10;  // passing, not stopping
    GameObject* body = GameObject::Create("Body", car->transform());
    body->SetTag(CarController::kPlayerCarBodyTag);
    body->AddComponent<engine::BoxCollider>()->SetSize({1.6f, 1.2f, 4});
    Passenger* p = Spawn(Profile("Plain"), {3, 0, 0}, {0, 0, 100});
    DriveTo({0, 0, 0});
    Wait(4.9f);
    EXPECT_EQ(Said(npcSaid, "TaxiRequest"), 0u) << "nobody calls in the first five seconds";
    Wait(0.2f);
    EXPECT_EQ(Said(npcSaid, "TaxiRequest"), 1u);
    // The call came at about 5 s. Driving off and coming back takes 3 s, so the second pass is
    // silent; 2.5 s more makes about 5.5 s since the call, and the next one is due.
    DriveTo({0, 0, 40});
    Wait(1);
    DriveTo({0, 0, 0});
    Wait(2);
    EXPECT_EQ(Said(npcSaid, "TaxiRequest"), 1u) << "a second pass inside five seconds";
    Wait(2.5f);
    EXPECT_EQ(Said(npcSaid, "TaxiRequest"), 2u);
    (void)p;
}

// Builds the panel, a message box and an event system, and hands the panel to the meter, so that a
// gem passenger at the stop opens it. Showing an advertisement just stores the callback: the test
// decides when it ends and with which result.
class AdPanelTest : public TaxiTest {
  protected:
    UI_PassengerAd* panel = nullptr;
    GameObject* button = nullptr;
    std::vector<std::string> messages;
    // Callback of the advertisement last shown. The test clears it after the call, so a tap that
    // shows nothing fails at the next check instead of reusing the old one.
    std::function<void(int)> pendingResult;
    int adsShown = 0;

    AdPanelTest() {
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        GameObject* box = econtest::UiObject("MessageBox", wallet.canvas->transform());
        auto* mb = box->AddComponent<MessageBox>();
        mb->CenterLineText = econtest::UiObject("Center", box->transform())->AddComponent<engine::Text>();
        mb->UpLineText = econtest::UiObject("Up", box->transform())->AddComponent<engine::Text>();
        mb->DownLineText = econtest::UiObject("Down", box->transform())->AddComponent<engine::Text>();

        GameObject* root = econtest::UiObject("PassengerAd", wallet.canvas->transform());
        panel = root->AddComponent<UI_PassengerAd>();
        panel->obj = econtest::UiObject("Panel", root->transform());
        panel->adAvailbleObj = econtest::UiObject("Available", panel->obj->transform());
        panel->adNotAvailbleObj = econtest::UiObject("NotAvailable", panel->obj->transform());
        button = econtest::UiObject("Watch", panel->obj->transform(), {0, -100});
        button->AddComponent<engine::UiImage>();
        panel->adButton = button->AddComponent<engine::Button>();
        meter->passengerAdUI = panel;

        UI_PassengerAd::Ads.IsRewardAdAvailble = [] { return true; };
        UI_PassengerAd::Ads.ShowAd = [this](const std::string& place, bool forced,
                                            std::function<void(int)> done) {
            EXPECT_EQ(place, "PassengerAd");
            EXPECT_FALSE(forced);
            ++adsShown;
            pendingResult = std::move(done);
        };
    }
    // The hooks are static and ShowAd captures this fixture, so they must not outlast it.
    ~AdPanelTest() override { UI_PassengerAd::Ads = {}; }
};

TEST_F(AdPanelTest, AGemFareWaitsForTheAdvertisementAndBoardsAfterIt) {
    auto gem = Profile("Gem");
    gem->isGem = true;
    Frames(1);
    EXPECT_FALSE(panel->obj->activeSelf()) << "hidden from the start";
    Passenger* p = Spawn(gem, {-3, 0, 0}, {0, 0, 100});
    Frames(1);
    ASSERT_TRUE(panel->obj->activeSelf());
    EXPECT_EQ(panel->p, p);
    EXPECT_TRUE(panel->adAvailbleObj->activeSelf());
    EXPECT_FALSE(panel->adNotAvailbleObj->activeSelf());
    EXPECT_TRUE(meter->GetPassengers().empty());
    Wait(1.5f);
    EXPECT_NEAR(engine::Time::timeScale(), 0.0f, 1e-4f) << "the game is frozen under the offer";

    struct Case {
        int result;
        bool closes;
    } cases[] = {{0, false}, {1, false}, {4, false}, {2, true}};
    // Of these results just 2 grants the fare and closes the panel; 0, 1 and 4 leave the offer
    // open for another try. It comes last because the button goes with the panel and could not be
    // tapped again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        ASSERT_TRUE(testsupport::Tap(button));
        ASSERT_TRUE(pendingResult);
        pendingResult(c.result);
        pendingResult = nullptr;
        EXPECT_EQ(panel->obj->activeSelf(), !c.closes);
        EXPECT_EQ(p->IsAdOk, c.closes);
    }
    EXPECT_EQ(adsShown, 4);
    Wait(1.5f);
    EXPECT_NEAR(engine::Time::timeScale(), 1.0f, 1e-4f);
    Frames(1);
    EXPECT_EQ(meter->GetPassengers(), std::vector<Passenger*>{p});
}

TEST_F(AdPanelTest, WithoutAnAdvertisementTheButtonTakesNoTap) {
    UI_PassengerAd::Ads.IsRewardAdAvailble = [] { return false; };
    auto gem = Profile("Gem");
    gem->isGem = true;
    Spawn(gem, {-3, 0, 0}, {0, 0, 100});
    Frames(2);
    ASSERT_TRUE(panel->obj->activeSelf());
    EXPECT_TRUE(panel->adNotAvailbleObj->activeSelf());
    EXPECT_FALSE(panel->adAvailbleObj->activeSelf());
    // The tap's own result is not checked; what counts is that no advertisement was requested.
    testsupport::Tap(button);
    EXPECT_EQ(adsShown, 0);
}

}  // namespace
}  // namespace taxitest

namespace taxitest {
namespace {

TEST_F(PointersTest, ATimedProfileWithoutASpeedKeepsItsEstimate) {
    Passenger::RouteLength = [](glm::vec3, glm::vec3, std::function<void(float)> done,
                                const engine::Object*) { done(300); };
    auto timed = Profile("Timed");
    timed->isTiming = timed->exitIfTimeOver = true;
    timed->normalCarSpeed = 0;
    Passenger* p = Spawn(timed, {-3, 0, 0}, {0, 0, 100});
    Frames(1);
    // A speed of 0 gives no travel time for the 300 m route, so the estimate stays at 100 s. An
    // estimate of 0 would put him out as soon as his clock ran, because exitIfTimeOver is set.
    EXPECT_FLOAT_EQ(p->estimatedTimeToReach, 100.0f);
    Board();
    Wait(2);
    EXPECT_TRUE(p->IsInCar());
}

TEST_F(PointersTest, LuggageIsPickedUpByTheDriverOnFootOnly) {
    GameObject* bagRoot = GameObject::Create("Bag");
    auto* bag = bagRoot->AddComponent<Passenger_Bag>();
    bag->obj = GameObject::Create("Luggage", bagRoot->transform());
    Frames(1);
    EXPECT_FALSE(bag->obj->activeSelf()) << "hidden from the start";
    auto luggage = Profile("Luggage");
    luggage->isHaveBag = true;
    Passenger* p = Spawn(luggage, {20, 0, 0}, {0, 0, 100});
    p->BagPos = Place({21, 0, 1}, "BagPoint");
    bag->Active(p);
    EXPECT_TRUE(bag->obj->activeSelf());
    EXPECT_EQ(bagRoot->transform()->position(), glm::vec3(21, 0, 1));

    std::vector<Passenger*> picked;
    auto sub = bag->OnPickUp.Subscribe([&](Passenger* q) { picked.push_back(q); });
    GameObject* walker = GameObject::Create("Walker");
    auto* walkerCollider = walker->AddComponent<engine::BoxCollider>();
    // An untagged collider changes nothing. Once the tag is set, the same call reports the
    // passenger, hides the luggage and forgets him. The handler is called directly, so no physics
    // step is needed.
    bag->OnTriggerEnter(*walkerCollider);
    EXPECT_TRUE(picked.empty());
    walker->SetTag(Passenger_Bag::kPlayerCharacterTag);
    bag->OnTriggerEnter(*walkerCollider);
    EXPECT_EQ(picked, std::vector<Passenger*>{p});
    EXPECT_FALSE(bag->obj->activeSelf());
    EXPECT_EQ(bag->CurrentPassenger, nullptr);
}

TEST_F(PointersTest, TheDropOffMarkerShowsTheFaceAndTurnsItEverySixthFrame) {
    Spawn(Profile("Plain"), {-3, 0, 0}, {0, 0, 100});
    Frames(1);
    ASSERT_NE(meter->currentDestination, nullptr);
    Destination* d = meter->currentDestination;
    EXPECT_TRUE(d->isActive);
    EXPECT_EQ(meter->currentDropVisual->transform()->position(), glm::vec3(0, 0, 100));

    d->Avatar = GameObject::Create("Face", meter->currentDropVisual->transform())->transform();
    // The lambda below captures nothing, so it needs a variable with static storage to reach the
    // camera.
    static Transform* camera = nullptr;
    camera = Place({10, 3, 100}, "Camera");
    CurrentBillboardCamera = [] { return BillboardCamera{nullptr, camera}; };
    // Starts the count at a known point: five frames leave the face as it was and the sixth turns
    // it. The camera stands 3 m up, yet the expected forward has no tilt, so the turn is about the
    // vertical axis alone.
    d->counter = 0;
    Frames(5);
    EXPECT_EQ(d->Avatar->forward(), glm::vec3(0, 0, 1)) << "not yet";
    Frames(1);
    // The picture side (-z, as on a sprite) faces the camera out along +x.
    EXPECT_NEAR(d->Avatar->forward().x, -1.0f, 1e-4f);
    CurrentBillboardCamera = nullptr;
}

}  // namespace
}  // namespace taxitest

namespace taxitest {
namespace {

TEST_F(PointersTest, TheWorldArrowTurnsSmoothlyAndTheWanderingTargetMovesOnWhenReached) {
    GameObject* a = GameObject::Create("NavArrow");
    auto* nav = a->AddComponent<NavArrow>();
    nav->player = car->transform();
    nav->targetPosition = Place({10, 0, 0}, "Target");
    Frames(1);
    const float firstTurn = glm::degrees(glm::angle(a->transform()->rotation()));
    // The target is 90 degrees to the side: one frame must turn the arrow, but not all the way,
    // and 120 more must bring it round.
    EXPECT_GT(firstTurn, 0.5f);
    EXPECT_LT(firstTurn, 89.0f) << "eased, not snapped";
    Frames(120);
    EXPECT_NEAR(a->transform()->forward().x, 1.0f, 1e-3f);

    GameObject* t = GameObject::Create("Wander");
    auto* wander = t->AddComponent<TargetDestination>();
    wander->player = car->transform();
    wander->possibleDestinations = {Place({30, 0, 0}), Place({-30, 0, 0})};
    Frames(1);
    ASSERT_NE(wander->currentTarget, nullptr);
    Transform* first = wander->currentTarget;
    EXPECT_EQ(t->transform()->position(), first->position());
    // Half a metre from the target counts as reached. With two places in the list the next one has
    // to be the other, so picking the current place again would fail here.
    DriveTo(first->position() + glm::vec3(0.5f, 0, 0));
    Frames(1);
    EXPECT_NE(wander->currentTarget, first);
    EXPECT_EQ(t->transform()->position(), wander->currentTarget->position());

    GameObject::Create("Empty")->AddComponent<TargetDestination>();
    Frames(1);
    EXPECT_EQ(testsupport::CountLines(log, "No destinations assigned."), 1u);
}

}  // namespace
}  // namespace taxitest

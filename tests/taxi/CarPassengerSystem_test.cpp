// The taxi meter: who boards a stopped car, that boarding holds the car, what is paid on delivery,
// and the charter and timed fares.
#include <gtest/gtest.h>

#include "economy/CoinSystem.h"
#include "support/log_lines.h"
#include "taxi_fixture.h"

namespace taxitest {
namespace {

// Takes a taxi fare from the kerb to payment on simulated frames. A test spawns a passenger with a
// profile, a start and a destination, runs a frame so that the meter takes him on, seats him with
// Board, then moves the car with DriveTo or lets time pass with Wait. Results are read from the
// meter's list and active passenger, the car's block flag, the coin balance and the recorded
// speech. The order matters: he has to be seated before a drive can deliver him, and a change of
// speed or position needs a frame before the meter sees it.
class MeterTest : public TaxiTest {};

// He walks from x = -4 to the door at x = -1, 3 m in 1.5 s. At 1.0 s he is at x = -2 and at 1.55 s
// at the door; the boarding wait ends near 2.0 s, so 1.95 s still finds the car held and 2.15 s
// finds him inside.
TEST_F(MeterTest, BoardingWalksToTheNearestDoorAndHoldsTheCarUntilTheWaitEnds) {
    Passenger* p = Spawn(Profile("Plain"), {-4, 0, 0.5f}, {0, 0, 80});
    Frames(1);
    ASSERT_EQ(meter->GetPassengers(), std::vector<Passenger*>{p});
    EXPECT_EQ(meter->GetActivePassenger(), p);
    EXPECT_TRUE(car->isBlockByPassenger());
    EXPECT_TRUE(p->IsIdle()) << "walking to the door is still Idle";
    EXPECT_FALSE(p->coliderObj->activeSelf());
    EXPECT_FALSE(p->areaObj->activeSelf());

    // The nearest door is (-1, 0, 0.5): 3 m at 2 m/s.
    Wait(1.0f);
    EXPECT_NEAR(p->transform()->position().x, -2.0f, 0.05f);
    Wait(0.55f);
    EXPECT_TRUE(car->isBlockByPassenger()) << "at the door, in the boarding wait";
    EXPECT_NEAR(glm::distance(p->transform()->position(), glm::vec3(-1, 0, 0.5f)), 0.0f, 0.1f);
    Wait(0.4f);
    EXPECT_TRUE(car->isBlockByPassenger()) << "the wait is half a second";
    Wait(0.2f);
    EXPECT_TRUE(p->IsInCar());
    EXPECT_FALSE(car->isBlockByPassenger());
    EXPECT_EQ(p->transform()->position(), Passenger::kParkingPoint);
    EXPECT_EQ(p->profile->usedInDay(), 1) << "one daily use per boarding";
}

// The limit is strict and signed: 0.5 is refused, 0.49 accepted, and -6 counts as below it.
// Comparing the absolute speed would turn the reversing car away.
TEST_F(MeterTest, OnlyAStoppedOrReversingCarTakesPassengers) {
    struct Case {
        float speed;
        bool boards;
    } cases[] = {{0.5f, false}, {3.0f, false}, {0.49f, true}, {0.0f, true}, {-6.0f, true}};
    for (const Case& c : cases) {
        Passenger* p = Spawn(Profile("Plain"), {-3, 0, 0}, {0, 0, 80});
        car->currentSpeed = c.speed;
        Frames(1);
        EXPECT_EQ(!meter->GetPassengers().empty(), c.boards) << "speed " << c.speed;
        // Out again for the next case.
        meter->currentPassengers.clear();
        // The meter is emptied by hand, so the manager's record and the car's block have to be
        // undone by hand too. A passenger left in the list would make the next case read as
        // boarded whatever its speed.
        meter->activePassenger = nullptr;
        manager->DeactivatePassenger(p);
        car->SetIsBlockByPassenger(false);
        Frames(1);
    }
}

// Both stand at the car from the first frame, yet the second joins the list one frame after the
// first. A walker still counts as Idle, so the extra frames check that this does not get him taken
// on again: the list stays at two and his daily use at one.
TEST_F(MeterTest, OnePassengerStartsBoardingPerFrameAndAWalkerIsNotOfferedTwice) {
    car->currentSpeed = 0;
    Passenger* first = Spawn(Profile("A"), {-3, 0, 0}, {0, 0, 80});
    Passenger* second = Spawn(Profile("B"), {3, 0, 0}, {0, 0, -80});
    Frames(1);
    EXPECT_EQ(meter->GetPassengers(), std::vector<Passenger*>{first});
    Frames(1);
    EXPECT_EQ(meter->GetPassengers(), (std::vector<Passenger*>{first, second}));
    Frames(5);
    EXPECT_EQ(meter->GetPassengers().size(), 2u);
    EXPECT_EQ(first->profile->usedInDay(), 1);
}

// The distance has to be below 5 m: at z = 95 and 94.99 nothing is paid, at 95.1 the ride ends.
// The paying stop comes last because it removes the passenger the other two need. The fare is
// drawn from a half-open range, 120 up to 159.
TEST_F(MeterTest, DeliveryPaysTheFareInsideTheRangeOnlyCloserThanDropRange) {
    auto plain = Profile("Plain", 120, 160);
    Passenger* p = Spawn(plain, {-3, 0, 0}, {0, 0, 100});
    Frames(1);
    Board();
    const int before = CoinSystem::Coin();
    struct Stop {
        float distance;
        bool paid;
    } stops[] = {{5.0f, false}, {5.01f, false}, {4.9f, true}};
    for (const Stop& s : stops) {
        DriveTo({0, 0, 100 - s.distance});
        Frames(1);
        EXPECT_EQ(meter->GetActivePassenger() == nullptr, s.paid) << s.distance << " m";
    }
    const int fare = CoinSystem::Coin() - before;
    EXPECT_GE(fare, 120);
    EXPECT_LT(fare, 160);
    EXPECT_TRUE(p->IsExiting());
    EXPECT_TRUE(meter->GetPassengers().empty());
    EXPECT_EQ(testsupport::CountLines(log, "Fare Collected: " + std::to_string(fare)), 1u);
    EXPECT_EQ(meter->deliveredCount, 1);
    EXPECT_EQ(meter->earnedCoins, fare);
    EXPECT_EQ(Said(npcSaid, "ArriveThanks"), 1u);
}

// With both bounds at 7 a half-open range would hold no value, so the fare is the lower bound
// itself. Coins are read as well, to show that a gem fare leaves them alone.
TEST_F(MeterTest, AGemFareIsPaidInGemsAndAnEqualRangePaysItsPrice) {
    auto gem = Profile("Gem", 7, 7);
    gem->isGem = true;
    Passenger* p = Spawn(gem, {-3, 0, 0}, {0, 0, 100});
    p->IsAdOk = true;  // the advertisement was watched
    Frames(1);
    Board();
    const int coins = CoinSystem::Coin(), gems = CoinSystem::Gem();
    DriveTo({0, 0, 98});
    Frames(1);
    EXPECT_EQ(CoinSystem::Gem() - gems, 7);
    EXPECT_EQ(CoinSystem::Coin(), coins);
    EXPECT_EQ(meter->earnedGems, 7);
}

// One delivery sends the general report first and then one for each of the three flags, in the
// order time, shipment, VIP. The whole list is compared, so a swapped or doubled report fails too.
TEST_F(MeterTest, ReportsEveryDeliveryKindForTheDailyChallenges) {
    std::vector<std::string> reports;
    auto sub = Passenger::OnReportProgress.Subscribe([&](std::string_view what, int by) {
        reports.push_back(std::string(what) + "+" + std::to_string(by));
    });
    auto all = Profile("All");
    all->isTiming = all->isHaveBag = all->isVIP = true;
    Passenger* p = Spawn(all, {-3, 0, 0}, {0, 0, 100});
    p->IsBagOk = true;
    Frames(1);
    Board();
    DriveTo({0, 0, 99});
    Frames(1);
    EXPECT_EQ(reports,
              (std::vector<std::string>{"Deliver_Passenger+1", "Deliver_Passenger_WithTime+1",
                                        "Deliver_Passenger_WithShipment+1", "Deliver_Passenger_VIP+1"}));
}

TEST_F(MeterTest, ACharterFarePutsEveryoneElseOutUnpaidAndIsDrivenFirst) {
    std::vector<Passenger*> aboard;
    for (int i = 0; i < 3; ++i) {
        aboard.push_back(
            Spawn(Profile("Plain" + std::to_string(i)), {-3, 0, static_cast<float>(i)}, {0, 0, 50.0f + i}));
        Frames(1);
        Board();
    }
    ASSERT_EQ(meter->GetPassengers().size(), 3u);
    auto charter = Profile("Charter");
    charter->isPriority = true;
    Passenger* c = Spawn(charter, {3, 0, 0}, {0, 0, -200});
    const int coins = CoinSystem::Coin();
    npcSaid.clear();
    driverSaid.clear();
    Frames(1);
    EXPECT_EQ(meter->GetPassengers(), std::vector<Passenger*>{c});
    EXPECT_EQ(meter->GetActivePassenger(), c) << "though his destination is the farthest";
    for (Passenger* p : aboard) EXPECT_TRUE(p->IsExiting());
    // Each passenger put out gives one line, spoken either by him or by the driver. The test does
    // not fix the split, so it checks the sum.
    EXPECT_EQ(Said(npcSaid, "ForceDrop") + Said(driverSaid, "RightPassenger"), 3u);
    EXPECT_TRUE(car->isBlockByPassenger()) << "putting the others out does not free the car while he walks";
    Board();
    EXPECT_FALSE(car->isBlockByPassenger());
    EXPECT_EQ(CoinSystem::Coin(), coins);
}

TEST_F(MeterTest, APassengerPutOutWhileWalkingToTheDoorNeverGetsIn) {
    Passenger* walker = Spawn(Profile("Plain"), {-4, 0, 0}, {0, 0, 50});
    Frames(1);
    ASSERT_TRUE(walker->IsBoarding());
    auto charter = Profile("Charter");
    charter->isPriority = true;
    Spawn(charter, {4, 0, 0}, {0, 0, -50});
    Frames(1);
    Board();
    // Leaves the walker time to get in if his walk were still running. That he is not at the
    // parking point, where seated passengers are moved, shows that the boarding was cancelled.
    Wait(1);
    EXPECT_TRUE(walker->IsExiting());
    EXPECT_NE(walker->transform()->position(), Passenger::kParkingPoint);
}

TEST_F(MeterTest, ATimedFareThatRunsOutLeavesWithoutPaying) {
    // 20 m at 10 m/s: two seconds.
    Passenger::RouteLength = [](glm::vec3, glm::vec3, std::function<void(float)> done,
                                const engine::Object*) { done(20); };
    auto timed = Profile("Timed", 50, 60);
    timed->isTiming = timed->exitIfTimeOver = true;
    Passenger* p = Spawn(timed, {-3, 0, 0}, {0, 0, 100});
    Frames(1);
    EXPECT_FLOAT_EQ(p->estimatedTimeToReach, 2.0f);
    EXPECT_FALSE(p->timingActive) << "the clock starts when he is in the car";
    Board();
    EXPECT_TRUE(p->timingActive);
    EXPECT_EQ(Said(npcSaid, "Rush"), 1u);
    const int coins = CoinSystem::Coin();
    // The clock started when he was seated, so 1.9 s is just short of the 2 s estimate and the
    // next 0.2 s passes it. The destination is 100 m away, so no delivery can end the ride first.
    Wait(1.9f);
    EXPECT_EQ(meter->GetActivePassenger(), p);
    Wait(0.2f);
    EXPECT_TRUE(p->IsExiting());
    EXPECT_EQ(meter->GetActivePassenger(), nullptr);
    EXPECT_EQ(Said(npcSaid, "MidwayExit"), 1u);
    EXPECT_EQ(CoinSystem::Coin(), coins);
    EXPECT_FALSE(arrow->arrow->gameObject()->activeSelf());
}

TEST_F(MeterTest, OnlyTheActivePassengersClockRunsAndANextOneStartsAtZero) {
    auto timed = Profile("Timed");
    timed->isTiming = true;
    Passenger* near = Spawn(Profile("Near"), {-3, 0, 0}, {0, 0, 30});
    Frames(1);
    Board();
    Passenger* t = Spawn(timed, {-3, 0, 1}, {0, 0, 60});
    Frames(1);
    Board();
    ASSERT_EQ(meter->GetActivePassenger(), near);
    Wait(1);
    EXPECT_FLOAT_EQ(t->GetTimeInCar(), 0.0f);
    // At z = 28 the car is 2 m from the first destination and 32 m from the second, so one
    // passenger is delivered and the other stays. His clock stood at zero while he sat behind the
    // active one and starts now.
    DriveTo({0, 0, 28});
    Frames(1);
    ASSERT_EQ(meter->GetActivePassenger(), t) << "the next is the one left";
    EXPECT_TRUE(t->timingActive);
    Wait(1);
    EXPECT_NEAR(t->GetTimeInCar(), 1.0f, 0.05f);
}

// At z = 0 Back's destination is 10 m away and A's 20 m, yet A stays active. An ordinary boarding
// does not change who is active; distances are compared once that passenger is delivered.
TEST_F(MeterTest, TheNextActivePassengerIsTheNearestDestinationAtDelivery) {
    Passenger* a = Spawn(Profile("A"), {-3, 0, 0}, {0, 0, 20});
    Frames(1);
    Board();
    Passenger* far = Spawn(Profile("Far"), {-3, 0, 1}, {0, 0, 90});
    Frames(1);
    Board();
    Passenger* back = Spawn(Profile("Back"), {-3, 0, 2}, {0, 0, -10});
    Frames(1);
    Board();
    ASSERT_EQ(meter->GetActivePassenger(), a);
    DriveTo({0, 0, 17});
    Frames(1);
    // From z = 17: back is 27 m away, far 73 m.
    EXPECT_EQ(meter->GetActivePassenger(), back);
    EXPECT_EQ(arrow->target, back->destination);
    ASSERT_NE(meter->currentDropVisual, nullptr);
    EXPECT_EQ(meter->currentDropVisual->transform()->position(), back->destination->position());
    (void)far;
}

TEST_F(MeterTest, AFullCarSaysSoOncePerStopUnlessTheExtraSeatIsThere) {
    meter->maxCapacity = 1;
    Spawn(Profile("In"), {-3, 0, 0}, {0, 0, 50});
    Frames(1);
    Board();
    Spawn(Profile("Left"), {3, 0, 0}, {0, 0, 60});
    Wait(2);
    EXPECT_EQ(Said(driverSaid, "CapacityFull"), 1u);
    std::vector<bool> waitingEvents;
    auto sub =
        meter->OnPassengerWaitingChange.Subscribe([&](bool w, Passenger*) { waitingEvents.push_back(w); });
    car->currentSpeed = 2;
    Frames(1);
    EXPECT_EQ(waitingEvents, std::vector<bool>{false});
    car->currentSpeed = 0;
    Frames(3);
    EXPECT_EQ(Said(driverSaid, "CapacityFull"), 2u) << "a new stop";

    meter->RefreshCapacity();  // the shipped catalogue has the extra seat
    ASSERT_TRUE(meter->isExtra);
    // A new stop, so that the passenger left outside is offered again, this time with the extra
    // seat counted.
    car->currentSpeed = 2;
    Frames(1);
    car->currentSpeed = 0;
    Frames(1);
    EXPECT_EQ(Said(driverSaid, "CapacityFull"), 2u);
    EXPECT_EQ(meter->GetPassengers().size(), 2u) << "the extra seat takes him";
}

TEST_F(MeterTest, APassengerWithLuggageWaitsUntilItIsLoadedAndTheLuggageComesBeforeTheAd) {
    auto bag = Profile("Bag");
    bag->isHaveBag = bag->isGem = true;
    Passenger* p = Spawn(bag, {-3, 0, 0}, {0, 0, 50});
    std::vector<std::pair<bool, Passenger*>> events;
    auto sub =
        meter->OnPassengerWaitingChange.Subscribe([&](bool w, Passenger* q) { events.emplace_back(w, q); });
    Frames(3);
    EXPECT_TRUE(meter->GetPassengers().empty());
    EXPECT_EQ(meter->GetWaitingPassenger(), p);
    // Each frame of the stop first finds the list empty or not, then adds him once.
    EXPECT_EQ(std::count(events.begin(), events.end(), std::make_pair(true, p)), 1);
    EXPECT_EQ(Said(npcSaid, "HasCargo"), 1u);

    car->currentSpeed = 3;
    Frames(1);
    EXPECT_EQ(meter->GetWaitingPassenger(), nullptr) << "moving off forgets who waited";
    car->currentSpeed = 0;
    // IsAdOk stays unset and he boards all the same: for a fare with both flags, loaded luggage is
    // enough.
    p->IsBagOk = true;
    Frames(1);
    EXPECT_EQ(meter->GetPassengers(), std::vector<Passenger*>{p}) << "no advertisement needed";
}

}  // namespace
}  // namespace taxitest

// Dispatch: where and how many passengers appear, which profile is drawn, and the daily limit.
#include <gtest/gtest.h>

#include <map>

#include "platform/random.h"
#include "platform/store/settings_store.h"
#include "street/PeopleRandom.h"
#include "support/log_lines.h"
#include "taxi_fixture.h"

namespace taxitest {
namespace {

// Checks how the passenger manager fills the street around the car: how many passengers it keeps
// there, which spawn points and destinations it may use, and which profile it draws. Tests either
// set out points and profiles and let frames run, or call the spawning and drawing methods
// directly. The car's speed is set to 10 where passengers must stay on the street, since a stopped
// car would take them aboard. Daily counts live in the settings store, so they outlast a manager
// that Restart replaces.
class DispatchTest : public TaxiTest {
  protected:
    void Ring(const std::vector<glm::vec3>& spawns, const std::vector<glm::vec3>& dests) {
        for (glm::vec3 s : spawns) manager->spawnPoints.push_back(Place(s, "Spawn"));
        for (glm::vec3 d : dests) manager->destinations.push_back(Place(d, "Destination"));
    }
    // A manager as a fresh scene makes it, on the same store.
    PassengerManager* Restart() {
        // The old manager goes at once, so the two do not run side by side. The new one has no
        // profiles or points yet and starts on the next frame, so a caller assigns the profiles
        // first and then runs one.
        engine::Object::DestroyImmediate(manager->gameObject());
        GameObject* m = GameObject::Create("PassengerManager");
        manager = m->AddComponent<PassengerManager>();
        manager->passengerPrefab = passengerTemplate;
        manager->car = car;
        return manager;
    }
};

// Points lie at x = 20, 26 and so on to 56. The last is beyond the 50 m ring but still counts in
// the share: half of 7 is 3.5, rounded up to 4. Five destinations and a maximum of 10 keep the
// other limits out of the way.
TEST_F(DispatchTest, SpawnsUpToTheCrowdShareCountingPassengersAboard) {
    car->currentSpeed = 10;  // passing by: nobody boards
    std::vector<glm::vec3> spawns;
    for (int i = 0; i < 7; ++i) spawns.push_back({20.0f + 6.0f * i, 0, 0});
    Ring(spawns, {{0, 0, 200}, {0, 0, 210}, {0, 0, 220}, {0, 0, 230}, {0, 0, 240}});
    manager->profiles = {Profile("Plain")};
    manager->MaxPassenger = 10;
    Frames(10);
    EXPECT_EQ(manager->activePassengers.size(), 4u) << "ceil(0.5 x 7)";
    // Now the maximum is below the share of 4, so the one passenger left in the list is joined by
    // just one more.
    manager->MaxPassenger = 2;
    manager->activePassengers.resize(1);
    Frames(5);
    EXPECT_EQ(manager->activePassengers.size(), 2u);
}

TEST_F(DispatchTest, TheRingStartsAtTenMetres) {
    car->currentSpeed = 10;
    manager->profiles = {Profile("Plain")};
    struct Case {
        float distance;
        bool used;
    } cases[] = {{9.99f, false}, {10.0f, true}, {50.0f, true}, {50.01f, false}};
    for (const Case& c : cases) {
        manager->spawnPoints = {Place({c.distance, 0, 0}, "Spawn")};
        manager->destinations = {Place({0, 0, 100}, "Destination")};
        manager->TrySpawnPassenger(car->GetPos());
        EXPECT_EQ(manager->activePassengers.size(), c.used ? 1u : 0u) << c.distance << " m";
        // Walks a copy, because deactivating a passenger takes him out of the manager's own list.
        for (Passenger* p : std::vector<Passenger*>(manager->activePassengers))
            manager->DeactivatePassenger(p);
    }
}

TEST_F(DispatchTest, ATakenDestinationOrSpawnPointIsNotUsedTwice) {
    car->currentSpeed = 10;
    manager->profiles = {Profile("Plain")};
    Ring({{20, 0, 0}, {40, 0, 0}}, {{0, 0, 100}});
    Frames(5);
    ASSERT_EQ(manager->activePassengers.size(), 1u) << "one destination, one passenger";
    Passenger* first = manager->activePassengers.front();
    manager->DeactivatePassenger(first);
    Frames(1);
    EXPECT_EQ(manager->activePassengers.size(), 1u) << "free again once he is gone";

    manager->destinations.push_back(Place({0, 0, 300}, "Destination"));
    manager->spawnPoints = {manager->spawnPoints.front(), Place({22, 0, 0}, "TooClose")};
    Frames(3);
    EXPECT_EQ(manager->activePassengers.size(), 1u)
        << "a spawn point 2 m from a waiting passenger is skipped";
}

TEST_F(DispatchTest, PassengersLeftFarBehindAreRetiredButNotThoseAboard) {
    Passenger* waiting = Spawn(Profile("Waiting"), {30, 0, 0}, {0, 0, 100});
    Passenger* aboard = Spawn(Profile("Aboard"), {-3, 0, 0}, {0, 0, 200});
    Frames(1);
    Board();
    DriveTo({-40, 0, 0});  // 70 m from the waiting one
    car->currentSpeed = 10;
    Frames(1);
    EXPECT_EQ(manager->activePassengers, std::vector<Passenger*>{aboard});
    EXPECT_FALSE(waiting->gameObject()->activeSelf());
}

// B is not for day one, so the first sixteen draws can give A alone. After that the weights 1 and
// 3 give A a quarter of the draws; over 4000 draws the usual spread is about 0.007, well inside
// the 0.03 allowed, and the fixed seed repeats the sequence.
TEST_F(DispatchTest, TheFirstSixteenDrawsAreDayOneThenByWeight) {
    auto a = Profile("A");
    a->spawnChance = 1;
    auto b = Profile("B");
    b->spawnChance = 3;
    b->IsDayOne = false;
    manager->profiles = {a, b};
    PeopleRandom::Stream().InitState(7);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(manager->GetRandomProfile(), a.get()) << "draw " << i;
    int drawsOfA = 0;
    for (int i = 0; i < 4000; ++i) drawsOfA += manager->GetRandomProfile() == a.get();
    EXPECT_NEAR(drawsOfA / 4000.0, 0.25, 0.03);
}

TEST_F(DispatchTest, ZeroWeightsPickTheFirstEligibleAndNoneEligibleDrawsNothing) {
    auto gem = Profile("Gem");
    gem->spawnChance = 0;
    auto bag = Profile("Bag");
    bag->spawnChance = 0;
    manager->profiles = {gem, bag};
    EXPECT_EQ(manager->GetRandomProfile(), gem.get());
    EXPECT_EQ(testsupport::CountLines(log, "Total chance: 0"), 1u);

    gem->IsDayOne = bag->IsDayOne = false;
    // Winds the count back into the first sixteen draws, where neither profile is eligible now. A
    // draw that finds nobody leaves the count at 0, so it does not use up one of the sixteen.
    manager->spawnCount = 0;
    EXPECT_EQ(manager->GetRandomProfile(), nullptr);
    EXPECT_EQ(testsupport::CountLines(log, "GetRandomProfile: null"), 1u);
    EXPECT_EQ(manager->spawnCount, 0);
}

// Two boardings use up the limit of 2. The count is cleared when a manager starts on a day other
// than the stored one: on day 100 again it stays, on day 101 it returns to 0.
TEST_F(DispatchTest, TheDailyLimitHoldsAcrossARestartAndEndsTheNextDay) {
    auto limited = Profile("Limited");
    limited->maxInDay = 2;
    auto unlimited = Profile("Unlimited");
    manager->profiles = {limited, unlimited};
    Frames(1);  // the manager starts: day 100 is stored
    for (int i = 0; i < 2; ++i) {
        Spawn(limited, {-3, 0, static_cast<float>(i)}, {0, 0, 50.0f + 10 * i});
        Frames(1);
        Board();
    }
    for (int i = 0; i < 5; ++i) unlimited->UseDaily();
    EXPECT_FALSE(limited->CanSpawnInToday());
    EXPECT_TRUE(unlimited->CanSpawnInToday()) << "maxInDay 0 is no limit";

    Restart()->profiles = {limited, unlimited};
    Frames(1);
    EXPECT_FALSE(limited->CanSpawnInToday()) << "same day: the count stays";
    for (int i = 0; i < 40; ++i) EXPECT_NE(manager->GetRandomProfile(), limited.get());

    engine::Clock::SetDayOfYearForTesting(101);
    Restart()->profiles = {limited, unlimited};
    Frames(1);
    EXPECT_TRUE(limited->CanSpawnInToday());
    EXPECT_EQ(limited->usedInDay(), 0);
    EXPECT_EQ(manager->lastUseDay(), 101);
}

// Smoke is lifted by half a unit, from y = 2 to 2.5; coins and gems burst at the given point.
TEST_F(DispatchTest, BurstsMoveTheSharedEffectsAndRestartThem) {
    manager->ShowSmoke({1, 2, 3});
    EXPECT_EQ(manager->smokeParticle->transform()->position(), glm::vec3(1, 2.5f, 3));
    EXPECT_TRUE(manager->smokeParticle->isPlaying());
    manager->ShowCoin({4, 5, 6});
    EXPECT_EQ(manager->coinParticle->transform()->position(), glm::vec3(4, 5, 6));
    manager->ShowGem({7, 8, 9});
    EXPECT_EQ(manager->gemParticle->transform()->position(), glm::vec3(7, 8, 9));
}

}  // namespace
}  // namespace taxitest

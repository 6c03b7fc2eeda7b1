// The tank: how a drive starts, what driving burns, and what happens when it runs dry.
#include <gtest/gtest.h>

#include "stations/UI_FuelPage.h"
#include "support/engine_fixture.h"
#include "support/log_lines.h"
#include "vehicle/DriveTestScene.h"

namespace {

// The subscriptions are initialised from s.fuel, so s must stay declared above them. Members are
// destroyed in reverse order, which drops both subscriptions before the scene they listen to.
class FuelTest : public testsupport::EngineTest {
  protected:
    drivetest::DriveScene s;
    int empties = 0, refills = 0;
    engine::ScopedSubscription e = s.fuel->OnTankEmpty.Subscribe([this] { ++empties; });
    engine::ScopedSubscription r = s.fuel->OnTankRefill.Subscribe([this] { ++refills; });

    // Takes the saved gas as a fraction of the tank, so 0.5 means 50 L. Init gets the address of
    // the scene's own record, which is why later checks can read the tank's saves back through
    // s.record. The one frame afterwards already runs with whatever speed the controller holds.
    void StartWith(float gas) {
        s.record.gas = gas;
        s.controller->isBlockByFuel = true;  // as a car that ended its last drive dry
        s.fuel->Init("Peykan_7", &s.record);
        Frames(1);
    }
};

TEST_F(FuelTest, ADriveStartsWithTheSavedTankButNeverBelowTheStartingFuel) {
    // A saved 0.05 would be 5 L, so it is raised to the starting 10 L, while 0.5 is above that
    // floor and stays 50 L.
    struct Case {
        float savedGas;
        float liters;
    } cases[] = {{0.0f, 10}, {0.05f, 10}, {0.5f, 50}, {1.0f, 100}};
    for (const Case& c : cases) {
        StartWith(c.savedGas);
        EXPECT_FLOAT_EQ(s.fuel->currentFuel, c.liters) << c.savedGas;
        EXPECT_FLOAT_EQ(s.record.gas, c.liters / 100) << "the record follows the tank";
        EXPECT_FALSE(s.controller->isBlockByFuel) << c.savedGas;
    }
    // A full tank lasts timeToUse seconds at the car's acceleration target.
    EXPECT_FLOAT_EQ(s.fuel->fuelConsumptionRate, 100.0f / (drivetest::DriveScene::kAcc * 300.0f));
}

TEST_F(FuelTest, DrivingBurnsFuelByTheSpeedValueEitherWayAndStandingStillBurnsNone) {
    // The full-tank rate is 100 / (20 * 300) = 1/60 L per unit of speed per second, so speed 20
    // burns 1/3 L in a second and speed 10 half of that.
    struct Case {
        float speed;
        float burnedInOneSecond;
    } cases[] = {{20, 1.0f / 3}, {-20, 1.0f / 3}, {10, 1.0f / 6}, {0, 0}};
    for (const Case& c : cases) {
        StartWith(1.0f);
        s.controller->currentSpeed = c.speed;
        Frames(60);
        EXPECT_NEAR(100 - s.fuel->currentFuel, c.burnedInOneSecond, 1e-3f) << c.speed;
        // StartWith runs a frame of its own. Left at 20, the speed would burn about 0.0056 L more
        // there, which is over the 1e-3 tolerance of the next case.
        s.controller->currentSpeed = 0;
    }
}

TEST_F(FuelTest, ADryTankTakesWhatTheReserveHoldsUpToAFullTank) {
    struct Case {
        float reserve;
        float tank;
        float left;
    } cases[] = {{25, 25, 0}, {250, 100, 150}, {100, 100, 0}};
    for (const Case& c : cases) {
        StartWith(1.0f);
        UI_FuelPage::SetFuel(c.reserve);
        // One frame at speed 20 burns about 0.0056 L, so 0.001 L is certain to run out in the
        // single frame below.
        s.fuel->currentFuel = 0.001f;
        s.controller->currentSpeed = 20;
        // Cleared per case so that only this refill counts. The empties counter is left to add up,
        // as a reserve with fuel in it must not raise the alarm in any case.
        refills = 0;
        Frames(1);
        s.controller->currentSpeed = 0;
        EXPECT_NEAR(s.fuel->currentFuel, c.tank, 1e-4f) << c.reserve;
        EXPECT_FLOAT_EQ(UI_FuelPage::Fuel(), c.left) << c.reserve;
        EXPECT_EQ(refills, 1) << c.reserve;
        EXPECT_EQ(empties, 0);
        EXPECT_FALSE(s.controller->isBlockByFuel);
    }
}

TEST_F(FuelTest, ADryTankWithNoReserveBlocksTheCarOnceAndSavesTheEmptyTank) {
    StartWith(1.0f);
    Frames(70);  // past the first second, so the record may be written
    UI_FuelPage::SetFuel(0);
    s.fuel->currentFuel = 0.001f;
    s.controller->currentSpeed = 20;
    // The first frame drains the tank, and the other four would show a repeated alarm or a level
    // below zero.
    Frames(5);
    EXPECT_EQ(s.fuel->currentFuel, 0);
    EXPECT_TRUE(s.controller->isBlockByFuel);
    EXPECT_EQ(empties, 1) << "an empty tank stays empty: no second alarm";
    EXPECT_EQ(refills, 0);
    EXPECT_FLOAT_EQ(s.record.gas, 0);
    EXPECT_FLOAT_EQ(s.StoredGas(), 0);

    // Fuel from anywhere (the emergency refill, the pump) frees the car.
    s.fuel->AddFuel(10);
    EXPECT_FALSE(s.controller->isBlockByFuel);
    EXPECT_FLOAT_EQ(s.fuel->currentFuel, 10);
    s.fuel->AddFuel(500);
    EXPECT_FLOAT_EQ(s.fuel->currentFuel, 100) << "the tank holds maxFuel";
}

TEST_F(FuelTest, TheRecordReachesTheStoreAboutOnceASecondWhileDriving) {
    StartWith(1.0f);
    s.controller->currentSpeed = 20;
    int writes = 0;
    float last = s.StoredGas();
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        // A write shows only as a changed value, so the car has to keep burning fuel. The 300
        // frames are five seconds, hence four to six writes.
        if (s.StoredGas() != last) ++writes;
        last = s.StoredGas();
    }
    EXPECT_GE(writes, 4);
    EXPECT_LE(writes, 6);
    // In memory every frame (taken before the frame's burn).
    EXPECT_NEAR(s.record.gas * 100, s.fuel->currentFuel, 0.01f);
}

// Kept apart from FuelTest, whose scene adds a controller to the car.
class FuelAloneTest : public testsupport::EngineTest {};

TEST_F(FuelAloneTest, WithoutACarControllerItSaysSoAndNeverBurns) {
    econtest::StoreScope scope;
    engine::LogCapture log;
    Fuel* fuel = engine::GameObject::Create("Tank")->AddComponent<Fuel>();
    // A rate above zero, so that an unchanged tank is not just the result of a zero rate.
    fuel->fuelConsumptionRate = 1;
    Frames(60);
    EXPECT_EQ(testsupport::CountLinesContaining(
                  log, "CarController not found! Fuel script requires a CarController."),
              1u);
    EXPECT_FLOAT_EQ(fuel->currentFuel, 100);
}

}  // namespace

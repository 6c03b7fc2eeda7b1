// The driving model on a flat slab: throttle, steering, braking, nitro, crashes, blocks, jumps, slips.
#include <gtest/gtest.h>

#include <cmath>

#include "core/PlayerSave.h"
#include "economy/DataBase_Car.h"
#include "platform/input/input_system.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/random.h"
#include "platform/time.h"
#include "support/log_lines.h"
#include "vehicle/car_fixture.h"

using cartest::CarTest;
using engine::GameObject;
using engine::LogCapture;

namespace {

// Heading in degrees from +z, positive towards +x: a forward of (1, 0, 0) gives atan2(1, 0) = 90.
// It wraps at 180, so two headings should not simply be subtracted.
float Yaw(const CarController* car) {
    const glm::vec3 f = car->transform()->forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

// The set-up waits for the start event and then for a short delay: after 4 steps of 0.02 s it is
// still pending, after 6 (0.12 s) it is done. Throttle pressed before that must not build up any
// speed.
TEST_F(CarTest, NothingRunsBeforeTheDeferredSetUp) {
    car->Acc(true);
    Steps(20);
    EXPECT_FALSE(car->isInited);
    EXPECT_EQ(car->currentSpeed, 0.0f);
    core->OnStartGame.Raise();
    Steps(4);  // 0.08 s: not yet
    EXPECT_FALSE(car->isInited);
    Steps(2);
    EXPECT_TRUE(car->isInited);
    EXPECT_EQ(car->_motor->parent(), nullptr) << "the motor is detached at drive start";
    EXPECT_TRUE(car->_motor->gameObject()->CompareTag("PlayerCarBody"));
    EXPECT_TRUE(car->_carModel->Body->gameObject()->CompareTag("PlayerCarBody"));
    EXPECT_NEAR(car->_carModel->transform()->localEulerAngles().y, 180.0f, 0.01f) << "Rotate180";
    EXPECT_NEAR(car->_carModel->transform()->position().y, 0.0636f, 1e-4f);
    EXPECT_GT(fuel->fuelConsumptionRate, 0.0f) << "the tank was set up with the car's target";
}

TEST_F(CarTest, FullThrottleDrivesForwardAndChargesWearEveryTwentyMetres) {
    StartDrive();
    const glm::vec3 start = Pos();
    car->Acc(true);
    float lastWire = 1.0f;
    int charges = 0;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        // Wear falls in jumps and not a little each step, so each drop seen here is one charge.
        if (Wear().wire < lastWire) {
            ++charges;
            lastWire = Wear().wire;
        }
    }
    const float travelled = Pos().z - start.z;
    EXPECT_GT(travelled, 40.0f);
    EXPECT_NEAR(Pos().x, start.x, 0.01f) << "straight ahead";
    EXPECT_NEAR(car->currentSpeed, car->accSpeed(), 0.5f);
    // A charge each time more than 20 m have gathered: the total wear matches the distance charged.
    EXPECT_EQ(charges, static_cast<int>(travelled / 20.0f));
    // Turns the wire wear back into metres: wear is distance times the rate per metre, so dividing
    // by the rate gives the distance charged so far.
    const float charged = (1.0f - Wear().wire) / car->_carData->Wire_UseRate_PerMeter;
    // Each charge takes the whole distance gathered, which is a little over 20 m, so two charges
    // come to more than 40 m. The metres since the last charge are still unpaid, which keeps the
    // sum below the distance travelled.
    EXPECT_GT(charged, 20.0f * static_cast<float>(charges));
    EXPECT_LT(charged, travelled);
    EXPECT_NEAR(1.0f - Wear().tire, charged * car->_carData->Tire_UseRate_PerMeter, 1e-4f);
    EXPECT_EQ(Wear().brake, 1.0f) << "brakes wear only while braking";
}

TEST_F(CarTest, SteeringTurnsWithThrottleReverseTurnsTheOtherWayAndNothingTurnsWithoutInput) {
    StartDrive();
    struct Case {
        const char* name;
        bool acc, rev, right, left;
        int sign;  // of the heading change
    };
    // The sign is that of the heading change: positive is a turn to the right. Right steering in
    // reverse swings the heading left, hence -1.
    for (const Case& c : {Case{"forward right", true, false, true, false, 1},
                          Case{"forward left", true, false, false, true, -1},
                          Case{"reverse right", false, true, true, false, -1},
                          Case{"coasting", false, false, false, false, 0}}) {
        SCOPED_TRACE(c.name);
        // The cases share one car, so pose, velocity, speed and turn are all reset. The forward
        // flag has to go as well, or the reverse case could start by braking from the case before
        // it.
        car->SetPosition({0, 0, 0}, {0, 0, 0});
        motor->SetVelocity(glm::vec3(0.0f));
        car->currentSpeed = 0;
        car->currentTurn = 0;
        car->wasMovingForward = false;
        // Get going straight first (forwards, or backwards for the reverse case; coasting rolls on).
        car->Acc(c.acc || !c.rev);
        car->Rev(c.rev);
        Steps(40);
        // The coasting case was brought up to speed with the throttle; letting go here leaves it
        // rolling without any input.
        if (!c.acc && !c.rev) car->Acc(false);
        car->Right(c.right);
        car->Left(c.left);
        const float before = Yaw(car);
        Steps(30);
        // The old heading is rebuilt as a unit vector and compared by signed angle, so crossing
        // 180 does no harm: from 170 to -170 counts as 20 degrees, not -340.
        const float turned =
            engine::SignedAngle(glm::vec3(std::sin(glm::radians(before)), 0, std::cos(glm::radians(before))),
                                car->transform()->forward(), {0, 1, 0});
        if (c.sign == 0)
            EXPECT_NEAR(turned, 0.0f, 1e-3f);
        else
            EXPECT_GT(turned * static_cast<float>(c.sign), 5.0f);
        // Two unit vectors with a dot product of 1 point the same way. The motor is detached from
        // the car at drive start and so does not inherit its rotation; it has to be turned along.
        EXPECT_NEAR(glm::dot(car->_motor->forward(), car->transform()->forward()), 1.0f, 1e-4f)
            << "the motor's box turns with the car";
        car->Acc(false);
        car->Rev(false);
        car->Right(false);
        car->Left(false);
    }
}

// With only a steering key held, the car supplies half throttle by itself, so the speed value
// settles at half of the full target after these 3 s.
TEST_F(CarTest, SteeringAloneCreepsAtHalfTheTargetAndTurnsHarder) {
    StartDrive();
    car->Right(true);
    Steps(150);
    EXPECT_EQ(car->accInput, 0.5f);
    EXPECT_EQ(car->turnInput, 3.0f);
    EXPECT_EQ(car->wheelRotate, 0.2f);
    EXPECT_NEAR(car->currentSpeed, 0.5f * car->accSpeed(), 0.5f);
    EXPECT_GT(Yaw(car), 20.0f) << "and it turns right";
}

TEST_F(CarTest, ReverseAtSpeedBrakesHoldsAFifthOfASecondThenReversesEveryTime) {
    StartDrive();
    // The second round shows that the hold at standstill is armed again after a full reverse, and
    // is not used up by the first one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        car->Acc(true);
        Steps(60);
        ASSERT_GT(Forward(), 10.0f);
        car->Acc(false);
        car->Rev(true);
        // Both times start at -1, meaning not reached yet; the loop below stores only the first
        // moment of each.
        float standstillSince = -1;  // game time the car first went below 0.1 m/s
        float reverseAt = -1;
        for (int i = 0; i < 400 && reverseAt < 0; ++i) {
            Steps(1);
            const float now = static_cast<float>(engine::Time::time());
            if (standstillSince < 0 && glm::length(car->GetVelocity()) <= 0.1f) standstillSince = now;
            // While the flag is set the car is still braking from forward motion, so the speed
            // value may fall to 0 but not below it.
            if (car->wasMovingForward) {
                EXPECT_GE(car->currentSpeed, 0.0f) << "no backward push while braking";
            }
            if (Forward() < -0.5f) reverseAt = now;
        }
        ASSERT_GT(standstillSince, 0.0f) << "it braked to a near standstill";
        ASSERT_GT(reverseAt, 0.0f) << "and then reversed";
        // The wait is measured from the near standstill to the first clear backward motion. The
        // small allowance covers rounding in the float times.
        EXPECT_GE(reverseAt - standstillSince, 0.2f - 1e-3f);
        Steps(100);
        EXPECT_NEAR(car->currentSpeed, -car->revSpeed, 0.5f);
        car->Rev(false);
        // Lets the car roll out with no input before the next round presses the throttle.
        Steps(80);
    }
}

TEST_F(CarTest, HandbrakeStopsFastAndWearsTheBrakes) {
    StartDrive();
    car->Acc(true);
    Steps(60);
    const float speed = car->currentSpeed;
    car->HandBrake(true);
    Steps(25);  // half a second at rate 10
    // At rate 10 each 0.02 s step keeps 1 - 10 x 0.02 = 0.8 of the speed, and 0.8 to the power of
    // 25 is about 0.004, under the 1% allowed.
    EXPECT_LT(car->currentSpeed, 0.01f * speed);
    EXPECT_EQ(car->fwdSpeed, 0.0f);
    // Braking distance counts towards the brakes: keep the handbrake on while pushed along.
    car->consumablesDistance = 19.9f;
    // Both counters are set just short of or past their limits: total distance needs more than 20
    // m to trigger a charge, and 10.5 m of braking is already enough for the brakes to take part.
    // At 5 m/s a step adds up to 0.1 m, so two steps bring the charge.
    car->consumablesDistanceBrake = 10.5f;
    motor->SetVelocity(car->transform()->forward() * 5.0f);
    Steps(2);
    EXPECT_LT(Wear().brake, 1.0f);
    EXPECT_EQ(car->consumablesDistanceBrake, 0.0f);
}

TEST_F(CarTest, NitroRaisesTheTargetDrainsTheStoreAndSwitchesOffWhenEmpty) {
    StartDrive();
    // The store is counted in seconds of nitro. Five steps use 0.1 of this half second, and the 30
    // steps after them ask for 0.6 when only 0.4 is left.
    CarController::SetCurrentNitro(0.5f);
    car->Acc(true);
    LogCapture log;
    car->ActivateNitro();
    EXPECT_TRUE(car->IsNitro());
    EXPECT_TRUE(log.Contains("Nitro Activated"));
    Steps(5);
    EXPECT_NEAR(car->fwdSpeed, car->accSpeed() * 1.5f, 1e-3f);
    EXPECT_NEAR(CarController::currentNitro(), 0.5f - 5 * 0.02f, 1e-4f);
    Steps(30);
    EXPECT_FALSE(car->IsNitro());
    // Exactly 0: the last step must not take the store below empty.
    EXPECT_EQ(CarController::currentNitro(), 0.0f);
    // Several steps pass after the store runs dry, yet the message may appear only once.
    EXPECT_EQ(testsupport::CountLines(log, "Nitro Depleted"), 1u);
    EXPECT_NEAR(car->fwdSpeed, car->accSpeed(), 1e-3f);

    // Any frame without forward throttle ends it too.
    CarController::SetCurrentNitro(10.0f);
    car->ActivateNitro();
    // The throttle is still held here, so it is the handbrake alone that takes the forward drive
    // away.
    car->HandBrake(true);
    Steps(1);
    EXPECT_FALSE(car->IsNitro());
}

TEST_F(CarTest, NitroWithAnEmptyStoreEasesTimeToAStopAndOpensThePageWhoseCloseEasesItBack) {
    StartDrive();
    CarController::SetCurrentNitro(0.0f);
    // The nitro key also presses the throttle, even when there is no nitro to switch on.
    car->Nitor_Input(true);
    EXPECT_TRUE(car->isAcc);
    EXPECT_FALSE(car->IsNitro());
    EXPECT_TRUE(nitroPage->isShow);
    Steps(70);  // over a second of real time
    EXPECT_NEAR(engine::Time::timeScale(), 0.0f, 1e-4f);
    nitroPage->Hide();
    // At time scale 0 game time stands still, so the scale can only climb back to 1 if the easing
    // runs on real time.
    Steps(70);
    EXPECT_NEAR(engine::Time::timeScale(), 1.0f, 1e-4f);
}

TEST_F(CarTest, WornWiringTyresAndOilAtRatesOfATenthLeaveSeventyPercent) {
    StartDrive();
    // A local copy, so that changed rates do not leak into the car's own record.
    DataBase_Car record = *car->_carData;
    record.Wire_MaxSpeed_Rate = record.Tire_MaxSpeed_Rate = record.Oil_MaxSpeed_Rate = 0.1f;
    car->_carData = &record;
    const float fresh = car->accSpeed();
    Wear().wire = Wear().tire = Wear().oil = 0;
    // The three losses add up: 1 - 3 x 0.1 = 0.7. Multiplying them would give 0.9 x 0.9 x 0.9 =
    // 0.729, which this tolerance tells apart.
    EXPECT_NEAR(car->accSpeed(), 0.7f * fresh, 1e-3f);
    car->Acc(true);
    Steps(200);
    EXPECT_NEAR(car->currentSpeed, 0.7f * fresh, 0.5f);
    // The real velocity settles where drag takes away what the drive adds, at the speed value
    // divided by drag. The allowance is a tenth of the fresh speed, so a car without the 30% loss
    // would fail.
    EXPECT_NEAR(Forward(), 0.7f * fresh / motor->drag(), 0.1f * fresh / motor->drag());
    // The record lives on this test's stack, so the car must let go of it before it goes out of
    // scope.
    car->_carData = nullptr;
}

TEST_F(CarTest, BlockedCarsReadNoInputAndKeepTheirSpeedValue) {
    StartDrive();
    engine::InputSystem input;
    engine.AddSystem(&input);
    // The lambdas capture nothing, which lets them convert to these plain function pointers; they
    // reach the car through the argument.
    struct Case {
        const char* name;
        void (*block)(CarController*);
        void (*release)(CarController*);
    };
    for (const Case& c : {Case{"passenger", [](CarController* k) { k->SetIsBlockByPassenger(true); },
                               [](CarController* k) { k->SetIsBlockByPassenger(false); }},
                          Case{"fuel", [](CarController* k) { k->isBlockByFuel = true; },
                               [](CarController* k) { k->isBlockByFuel = false; }},
                          Case{"repair", [](CarController* k) { k->Repair(true); },
                               [](CarController* k) { k->Repair(false); }}}) {
        SCOPED_TRACE(c.name);
        car->Acc(true);
        Steps(20);
        // Released before the block, so a pressed throttle later on could only come from the Up
        // key.
        car->Acc(false);
        c.block(car);
        EXPECT_TRUE(car->isBlocked());
        // Read after the block is set, because Repair itself drops the speed to 0, while the other
        // two blocks keep the value the car had.
        const float frozen = car->currentSpeed;
        input.Feed({engine::InputEvent::Type::KeyDown, "Up"});
        Steps(20);
        EXPECT_FALSE(car->isAcc) << "the key went unread";
        EXPECT_EQ(car->currentSpeed, frozen);
        input.Feed({engine::InputEvent::Type::KeyUp, "Up"});
        // The key release is taken in while the car is still blocked, so the car does not find Up
        // held once it is free again.
        Steps(1);
        c.release(car);
        EXPECT_FALSE(car->isBlocked());
        Steps(60);
    }
    // Unlike the other blocks, a repair begun at full throttle stops the car at once and drops the
    // held input.
    car->Acc(true);
    Steps(10);
    car->Repair(true);
    EXPECT_EQ(car->currentSpeed, 0.0f);
    EXPECT_EQ(car->GetVelocity(), glm::vec3(0.0f));
    EXPECT_FALSE(car->isAcc);
    car->Repair(false);
    // The input system is a local object, so the engine must forget it before the test returns.
    engine.RemoveSystem(&input);
}

TEST_F(CarTest, RampJumpFliesTenMetresAlongTheCurveAndLandsDynamic) {
    StartDrive();
    car->Acc(true);
    const glm::vec3 start = car->_motor->position();
    car->TriggerRampJump({0, 1, 0});
    EXPECT_TRUE(car->isBlocked());
    EXPECT_FALSE(car->isAcc);
    EXPECT_TRUE(motor->isKinematic());
    Steps(30);  // half of the 1.2 s
    // Half way through, the car is 5 of its 10 m ahead and 0.6 x 2 = 1.2 m up.
    const glm::vec3 mid = car->_motor->position();
    EXPECT_NEAR(mid.z - start.z, 5.0f, 0.3f);
    EXPECT_NEAR(mid.y - start.y, 0.6f * 2.0f, 0.1f);
    car->TriggerRampJump({0, 1, 0});  // ignored while flying
    // 61 steps are 1.22 s, just past the end of the flight. Had the second trigger restarted the
    // jump, the car would still be in the air here.
    Steps(31);
    EXPECT_FALSE(car->isSimulatedJump);
    EXPECT_FALSE(motor->isKinematic());
    EXPECT_NEAR(car->_motor->position().z - start.z, 10.0f, 0.05f);
    EXPECT_FALSE(car->isBlocked());
}

TEST_F(CarTest, OilSlipPushesToTheSideItTurnsTowards) {
    StartDrive();
    // A fixed seed makes the sequence of left and right slips the same on each run.
    engine::Random::InitState(7);
    int rights = 0;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // Cleared each round, so the sideways speed measured below comes from this slip alone.
        motor->SetVelocity(glm::vec3(0.0f));
        car->Slip(1.0f);
        Steps(1);
        const float side = glm::dot(car->GetVelocity(), car->transform()->right());
        ASSERT_NE(car->currentLerpSlip, 0.0f);
        // The product is positive only if push and turn have the same sign, whichever side was
        // drawn.
        EXPECT_GT(side * car->currentLerpSlip, 0.0f);
        // The slip starts at 40 to either side and fades at rate 3, so one step leaves 40 x 0.94 =
        // 37.6.
        EXPECT_NEAR(std::abs(car->currentLerpSlip), 40.0f * (1.0f - 3.0f * 0.02f), 0.5f);
        rights += car->currentLerpSlip > 0;
    }
    EXPECT_GT(rights, 0);
    EXPECT_LT(rights, 12) << "both sides happen";
}

TEST_F(CarTest, DoorsAndPlacement) {
    StartDrive();
    car->localDoorPositions = {glm::vec3(-1, 0, 0.5f), glm::vec3(1, 0, 0.5f), glm::vec3(-1, 0, -0.5f),
                               glm::vec3(1, 0, -0.5f)};
    // A yaw of 90 turns the car's z axis to +x and its x axis to -z. The first door at (-1, 0,
    // 0.5) therefore lands at x = 10 + 0.5 and z = 20 + 1.
    car->SetPosition({10, 0, 20}, {0, 90, 0});
    EXPECT_NEAR(glm::distance(car->_motor->position(), glm::vec3(10, 0, 20)), 0.0f, 1e-4f);
    LogCapture log;
    const auto doors = car->GetDoorWorldPositions();
    ASSERT_EQ(doors.size(), 4u);
    // Facing +x, the car's left is +z.
    EXPECT_NEAR(glm::distance(doors[0], glm::vec3(10.5f, 0, 21)), 0.0f, 1e-4f);
    EXPECT_EQ(log.Lines().size(), 4u);
    Steps(2);
    // Measured from the origin, the move is about 22.4 m, more than the 20 m that trigger a
    // charge, so counting it as driving would show up as wear.
    EXPECT_EQ(Wear().wire, 1.0f) << "a placement is not distance driven";
}

TEST_F(CarTest, WornBrakesBrakeMoreSlowlyByTheirShareOfTheBrakingRate) {
    StartDrive();
    DataBase_Car record = *car->_carData;
    record.Brake_BrakeTime_Rate = 0.5f;
    car->_carData = &record;
    // The speed value left after braking 10 frames from speed with brakes in that condition.
    auto brakeFromSpeed = [&](float condition) {
        Wear().brake = condition;
        // Reverse has to be let go before the throttle is pressed, so that each measurement starts
        // from forward speed.
        car->Rev(false);
        car->Acc(true);
        Steps(60);
        car->Acc(false);
        car->Rev(true);
        const float before = car->currentSpeed;
        Steps(10);
        // Near standstill the car stops braking and waits to reverse, which would spoil the ratio.
        EXPECT_GT(glm::length(car->GetVelocity()), 0.1f) << "still braking from speed";
        // A ratio instead of a speed, so the result depends on the braking rate and not on how
        // fast the car was going.
        const float share = car->currentSpeed / before;
        car->Rev(false);
        Steps(100);
        return share;
    };
    // Chase rate 3 for new brakes, 3 - 3 * 0.5 * (1 - 0) = 1.5 for worn ones.
    EXPECT_NEAR(brakeFromSpeed(1.0f), std::pow(1.0f - 3.0f * kStep, 10.0f), 1e-3f);
    // Worn brakes keep 0.97 of the speed per step, about 0.74 after ten steps, where new ones keep
    // 0.94 and end near 0.54.
    EXPECT_NEAR(brakeFromSpeed(0.0f), std::pow(1.0f - 1.5f * kStep, 10.0f), 1e-3f);
    // Half-worn brakes lose half of the penalty's full size: 3 - 3 x 0.5 x 0.5 = 2.25, which
    // leaves about 0.63.
    EXPECT_NEAR(brakeFromSpeed(0.5f), std::pow(1.0f - 2.25f * kStep, 10.0f), 1e-3f);
    car->_carData = nullptr;
}

TEST_F(CarTest, BrakesWearOnlyOnceTenMetresOfBrakingAreDueAndThenByAllOfThem) {
    StartDrive();
    DataBase_Car record = *car->_carData;
    record.Brake_UseRate_PerMeter = 0.01f;
    car->_carData = &record;
    car->HandBrake(true);
    // Pushed along with the handbrake on, every metre counts towards the brakes. Steps until the
    // twenty-metre charge is made; gives the braking distance that was due at that step.
    auto pushUntilCharged = [&] {
        for (int i = 0; i < 50; ++i) {
            // Read before the step, because a charge clears the counter within it; the metres of
            // the step itself are added on return.
            const float due = car->consumablesDistanceBrake;
            const glm::vec3 from = Pos();
            motor->SetVelocity(car->transform()->forward() * 5.0f);
            Steps(1);
            // The total starts at 19.8 and only grows until a charge resets it, so a value under 1
            // marks the step that charged.
            if (car->consumablesDistance < 1.0f) return due + glm::distance(from, Pos());
        }
        // The fatal assertions return nothing and cannot be used in a lambda that returns a float,
        // so the failure is recorded and 0 handed back.
        ADD_FAILURE() << "no wear charge";
        return 0.0f;
    };
    car->consumablesDistance = 19.8f;
    // From 9 m the few steps up to the charge cannot reach ten, which the assertion below confirms
    // before the wear is judged.
    car->consumablesDistanceBrake = 9.0f;
    const float under = pushUntilCharged();
    ASSERT_LT(under, 10.0f);
    EXPECT_EQ(Wear().brake, 1.0f) << "under ten metres of braking: no brake wear yet";
    EXPECT_GE(car->consumablesDistanceBrake, under - 1e-4f)
        << "the braking distance is kept for the next charge";

    car->consumablesDistance = 19.8f;
    car->consumablesDistanceBrake = 10.5f;
    const float over = pushUntilCharged();
    // The brakes were still new after the first charge, so this is the only deduction: 10.7 m due,
    // for example, would leave 1 - 0.107 = 0.893.
    EXPECT_NEAR(Wear().brake, 1.0f - 0.01f * over, 1e-4f) << "all of the braking distance is charged";
    EXPECT_EQ(car->consumablesDistanceBrake, 0.0f);
    car->_carData = nullptr;
}

TEST_F(CarTest, ANewPlayerHasSixtyFiveSecondsOfNitro) {
    StartDrive();
    // The -1 fallback comes back only if the key is absent, so the nitro used below is the default
    // and not a saved amount.
    ASSERT_EQ(PlayerSave::GetFloat("NitroValue", -1), -1) << "nothing stored yet";
    car->Acc(true);
    car->ActivateNitro();
    EXPECT_TRUE(car->IsNitro()) << "the default store is not empty";
    Steps(50);  // one second of nitro
    // The first use writes the store: 65 s less the 50 steps of 0.02 s leaves 64.
    EXPECT_NEAR(PlayerSave::GetFloat("NitroValue", -1), 64.0f, 0.05f);
}

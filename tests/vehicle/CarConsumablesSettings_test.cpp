/*
 * Saves, reloads, clones and renames a car's wear record and checks what lands in the store.
 * Conditions go from the record's fields through Save into one key per consumable, and come back
 * through Load, which repairs bad values on the way in. The tests reach the same stored values
 * either through PlayerSave or through the fixture's store, so they can plant values the record
 * would not write itself.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/PlayerSave.h"
#include "core/core_fixture.h"
#include "platform/log.h"
#include "vehicle/CarConsumablesSettings.h"

namespace {

using WearRecordTest = coretest::StoreTest;

TEST_F(WearRecordTest, StoresEachConditionUnderItsOwnKeyAndMissingKeysLoadAsNew) {
    CarConsumablesSettings car("car7");
    EXPECT_EQ(car.Key(ConsumableType::Wire), "Car_car7_Wire");
    EXPECT_EQ(car.Key(ConsumableType::Gas), "Car_car7_Gas");

    car.ChangeConsumable(ConsumableType::Body, 0.25f);
    car.ChangeConsumable(ConsumableType::Gas, 0.5f);
    car.ChangeConsumable(ConsumableType::Brake, 0.75f);
    // Save writes all six conditions, including wire, tire and oil, which were not changed here.
    car.Save();
    // A fresh registry starts with its one empty piece; the six keys follow in enum order.
    const std::vector<std::string> keys = PlayerSave::GetAllKeys();
    const std::vector<std::string> expected = {"",
                                               "Car_car7_Wire",
                                               "Car_car7_Tire",
                                               "Car_car7_Oil",
                                               "Car_car7_Brake",
                                               "Car_car7_Body",
                                               "Car_car7_Gas"};
    EXPECT_EQ(keys, expected);

    CarConsumablesSettings again("car7");
    // Spoiled on purpose, so the 0.25 below can only have come from Load.
    again.body = 0;
    again.Load();
    EXPECT_FLOAT_EQ(again.body, 0.25f);
    EXPECT_FLOAT_EQ(again.gas, 0.5f);
    EXPECT_FLOAT_EQ(again.brake, 0.75f);
    EXPECT_FLOAT_EQ(again.wire, 1.0f);

    CarConsumablesSettings fresh("never_saved");
    // With no key stored, Load must overwrite this 0.1 with 1 and not leave the field as it was.
    fresh.oil = 0.1f;
    fresh.Load();
    EXPECT_FLOAT_EQ(fresh.oil, 1.0f);
}

TEST_F(WearRecordTest, CloneCopiesTheConditionsUnderTheNewName) {
    CarConsumablesSettings car("a");
    car.tire = 0.3f;
    const CarConsumablesSettings copy = car.Clone("b");
    EXPECT_EQ(copy.carName, "b");
    EXPECT_FLOAT_EQ(copy.tire, 0.3f);
    EXPECT_EQ(copy.Key(ConsumableType::Tire), "Car_b_Tire");
    // Nine lies outside the six consumable types, and such a type reads as 0, fully worn, not as
    // new.
    EXPECT_FLOAT_EQ(car.GetConsumable(static_cast<ConsumableType>(9)), 0.0f);
}

// The keys are built once per car: a record given another car's name saves under that name.
TEST_F(WearRecordTest, SaveFollowsARenamedRecord) {
    CarConsumablesSettings car("a");
    car.wire = 0.5f;
    car.Save();
    car.carName = "b";
    car.wire = 0.25f;
    car.Save();
    EXPECT_FLOAT_EQ(PlayerSave::GetFloat("Car_a_Wire", -1), 0.5f);
    EXPECT_FLOAT_EQ(PlayerSave::GetFloat("Car_b_Wire", -1), 0.25f);
    // Gas was not touched, so 1 instead of the -1 fallback shows that the whole record was written
    // under the new name.
    EXPECT_FLOAT_EQ(PlayerSave::GetFloat("Car_b_Gas", -1), 1.0f);
}

// Hand-edited or corrupted conditions never reach the car out of 0..1: out-of-range values are
// clamped, infinities read as new, and the record writes back only what it loaded.
TEST_F(WearRecordTest, ConditionsOutOfRangeAreClampedAndWrittenBackInRange) {
    const float inf = std::numeric_limits<float>::infinity();
    CarConsumablesSettings car("car9");
    store->SetFloat(car.Key(ConsumableType::Wire), inf);
    store->SetFloat(car.Key(ConsumableType::Tire), 1.5f);
    store->SetFloat(car.Key(ConsumableType::Oil), -0.25f);
    store->SetFloat(car.Key(ConsumableType::Brake), -inf);
    store->SetFloat(car.Key(ConsumableType::Body), 0.5f);
    // Huge but finite, so it is clamped to 1 like 1.5 is; the negative infinity above reads as new
    // and is not clamped to 0.
    store->SetFloat(car.Key(ConsumableType::Gas), 3e38f);
    engine::LogCapture log;
    car.Load();
    EXPECT_EQ(car.wire, 1.0f);
    EXPECT_EQ(car.tire, 1.0f);
    EXPECT_EQ(car.oil, 0.0f);
    EXPECT_EQ(car.brake, 1.0f);
    EXPECT_EQ(car.body, 0.5f);
    EXPECT_EQ(car.gas, 1.0f);
    // One warning for each repaired value: only the 0.5 of the body was in range.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 5u);
    car.Save();
    for (int i = 0; i < kConsumableTypeCount; ++i) {
        // The -1 fallback lies out of range, so a missing key fails the check too.
        const float v = store->GetFloat(car.Key(static_cast<ConsumableType>(i)), -1);
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << car.Key(static_cast<ConsumableType>(i)) << " = " << v;
    }
}

}  // namespace

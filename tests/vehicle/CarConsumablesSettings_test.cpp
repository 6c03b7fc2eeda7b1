#include <gtest/gtest.h>

#include "core/PlayerSave.h"
#include "core/core_fixture.h"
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
    again.body = 0;
    again.Load();
    EXPECT_FLOAT_EQ(again.body, 0.25f);
    EXPECT_FLOAT_EQ(again.gas, 0.5f);
    EXPECT_FLOAT_EQ(again.brake, 0.75f);
    EXPECT_FLOAT_EQ(again.wire, 1.0f);

    CarConsumablesSettings fresh("never_saved");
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
    EXPECT_FLOAT_EQ(car.GetConsumable(static_cast<ConsumableType>(9)), 0.0f);
}

}  // namespace

/*
 * Checks that resetting the helper rebuilds its car list from the saved garage and points both
 * indices at the current car, even after that car's saved model becomes unreadable.
 */
#include <gtest/gtest.h>

#include "core/PlayerSave.h"
#include "economy/EconomyTestSupport.h"
#include "economy/PlayerCars.h"
#include "menus/PlayerCarHelper.h"

namespace {

TEST(PlayerCarHelper, ResetListsTheGarageAndPointsAtTheCurrentCar) {
    econtest::StoreScope scope;
    Menu::PlayerCarHelper helper;
    // Out of range for a garage of one, so the 0 expected below shows that Reset overwrites a
    // stale index.
    helper.tempCarIndex = 7;
    helper.Reset();
    ASSERT_EQ(helper.playerCarIds.size(), 1u) << "a fresh garage has the default car";
    EXPECT_EQ(helper.currentPlayerCarIndex, 0);
    EXPECT_EQ(helper.tempCarIndex, 0);

    const std::string b = PlayerCars::AddNewCar(CarEnum::BMW);
    const std::string c = PlayerCars::AddNewCar(CarEnum::Dyane);
    PlayerCars::SelectCar(b);
    helper.Reset();
    ASSERT_EQ(helper.playerCarIds.size(), 3u);
    EXPECT_EQ(helper.playerCarIds[1], b);
    EXPECT_EQ(helper.playerCarIds[2], c);
    EXPECT_EQ(helper.currentPlayerCarIndex, 1);
    EXPECT_EQ(helper.tempCarIndex, 1);

    // The current car's model cannot be read: it is not listed, and the newest car that can be
    // driven becomes current.
    PlayerSave::SetString("PlayerCar_" + b, "Tractor");
    helper.Reset();
    // With the unreadable car dropped, the list is the default car and then c, so index 1 now
    // means c.
    ASSERT_EQ(helper.playerCarIds.size(), 2u);
    EXPECT_EQ(helper.playerCarIds[1], c);
    EXPECT_EQ(helper.currentPlayerCarIndex, 1);
    EXPECT_EQ(helper.tempCarIndex, 1);
}

}  // namespace

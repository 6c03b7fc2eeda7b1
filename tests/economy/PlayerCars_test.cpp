#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/PlayerSave.h"
#include "economy/CarDatabase.h"
#include "economy/CarUnlockHelper.h"
#include "economy/EconomyTestSupport.h"
#include "economy/PlayerCars.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace {

class PlayerCarsTest : public ::testing::Test {
  protected:
    econtest::StoreScope scope;
    engine::SettingsStore& store = *scope.store;
};

TEST_F(PlayerCarsTest, FreshStoreGetsExactlyOneSelectedDefaultCar) {
    const std::string id = PlayerCars::GetCurrentCar();
    // "Peykan_" and 32 lowercase hex digits (checked by hand: std::regex trips GCC 12's warnings under ASan).
    const std::string hex = id.rfind("Peykan_", 0) == 0 ? id.substr(7) : std::string();
    EXPECT_EQ(hex.size(), 32u) << id;
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(store.GetString("PlayerCars_AllKeys", "<none>"), id);
    EXPECT_EQ(store.GetString("PlayerCar_Current", "<none>"), id);
    EXPECT_EQ(store.GetString("PlayerCar_" + id, "<none>"), "Peykan");
    EXPECT_EQ(PlayerCars::GetCurrentCar(), id) << "a second call adds nothing";
    ASSERT_EQ(PlayerCars::GetAllCars().size(), 1u);
    ASSERT_NE(PlayerCars::GetCurrentCarModel(), nullptr);
    EXPECT_EQ(PlayerCars::GetCurrentCarModel()->carEnum, CarEnum::Peykan);
    // Everything was written through PlayerSave.
    const auto keys = PlayerSave::GetAllKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "PlayerCars_AllKeys"), keys.end());
}

TEST_F(PlayerCarsTest, TwoOfTheSameModelAreIndependentCars) {
    const std::string a = PlayerCars::AddNewCar(CarEnum::Dodge);
    const std::string b = PlayerCars::AddNewCar(CarEnum::Dodge);
    EXPECT_NE(a, b);
    EXPECT_EQ(store.GetString("PlayerCars_AllKeys", ""), a + ";" + b);
    CarUnlockHelper::UnlockBodyColor(a, 3);
    CarUnlockHelper::SetEquippedBodyColorIndex(a, 3);
    CarUnlockHelper::UnlockWindowColor(b, 1);
    CarUnlockHelper::SetEquippedWindowColorIndex(b, 1);
    EXPECT_EQ(CarUnlockHelper::GetEquippedBodyColorIndex(a), 3);
    EXPECT_EQ(CarUnlockHelper::GetEquippedBodyColorIndex(b), 0);
    EXPECT_EQ(CarUnlockHelper::GetEquippedWindowColorIndex(a), 0);
    EXPECT_EQ(CarUnlockHelper::GetEquippedWindowColorIndex(b), 1);
    EXPECT_TRUE(CarUnlockHelper::IsBodyColorUnlocked(a, 3));
    EXPECT_FALSE(CarUnlockHelper::IsBodyColorUnlocked(b, 3));
    EXPECT_FALSE(CarUnlockHelper::IsWindowColorUnlocked(a, 1));
    // Written as they are, outside the PlayerSave registry.
    EXPECT_EQ(store.GetInt("Car_" + a + "_BodyColorUnlocked_3", 0), 1);
    EXPECT_EQ(store.GetInt("Car_" + b + "_WindowColorEquipped", 0), 1);
    const auto keys = PlayerSave::GetAllKeys();
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "Car_" + a + "_BodyColorEquipped"), keys.end());
    // Only a stored 1 counts as unlocked.
    store.SetInt("Car_" + a + "_BodyColorUnlocked_2", 2);
    EXPECT_FALSE(CarUnlockHelper::IsBodyColorUnlocked(a, 2));
}

TEST_F(PlayerCarsTest, StaleCurrentIdFallsBackToTheNewestCar) {
    const std::string a = PlayerCars::AddNewCar(CarEnum::BMW);
    const std::string b = PlayerCars::AddNewCar(CarEnum::Volks);
    EXPECT_EQ(store.GetString("PlayerCar_Current", "<none>"), "<none>") << "adding does not select";
    PlayerSave::SetString("PlayerCar_Current", "BMW_gone");
    EXPECT_EQ(PlayerCars::GetCurrentCar(), b);
    EXPECT_EQ(store.GetString("PlayerCar_Current", ""), b);
    PlayerCars::SelectCar("Dodge_not_owned");
    EXPECT_EQ(PlayerCars::GetCurrentCar(), b) << "an id that is not owned is ignored";
    PlayerCars::SelectCar(a);
    EXPECT_EQ(PlayerCars::GetCurrentCar(), a);
}

TEST_F(PlayerCarsTest, StoredListDropsEmptyPiecesAndUnreadableModels) {
    store.SetString("PlayerCars_AllKeys", ";Dyane_1;;Blazer_2;Bad_3;Gone_4;");
    store.SetString("PlayerCar_Dyane_1", "Dyane");
    store.SetString("PlayerCar_Blazer_2", "Blazer");
    store.SetString("PlayerCar_Bad_3", "Tractor");
    PlayerCars::ReloadFromStore();
    const auto cars = PlayerCars::GetAllCars();
    ASSERT_EQ(cars.size(), 2u);
    EXPECT_EQ(cars[0], (std::pair<std::string, CarEnum>{"Dyane_1", CarEnum::Dyane}));
    EXPECT_EQ(cars[1], (std::pair<std::string, CarEnum>{"Blazer_2", CarEnum::Blazer}));
    EXPECT_FALSE(PlayerCars::GetCarEnum("Bad_3"));
    EXPECT_FALSE(PlayerCars::GetCarEnum("Gone_4"));
    // The newest id is the current one even when its model cannot be read: nothing is invented.
    EXPECT_EQ(PlayerCars::GetCurrentCar(), "Gone_4");
    EXPECT_EQ(PlayerCars::GetCurrentCarModel(), nullptr);
}

TEST_F(PlayerCarsTest, DeletingACarForgetsItsModelAndSavesTheSet) {
    const std::string a = PlayerCars::AddNewCar(CarEnum::Vanet);
    const std::string b = PlayerCars::AddNewCar(CarEnum::Buyuk);
    PlayerCars::DeleteCar(a);
    EXPECT_EQ(store.GetString("PlayerCars_AllKeys", ""), b);
    EXPECT_FALSE(store.HasKey("PlayerCar_" + a));
    PlayerCars::DeleteCar(b);
    // An empty garage gets the default car again on next use.
    const auto cars = PlayerCars::GetAllCars();
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0].second, CarEnum::Peykan);
}

TEST_F(PlayerCarsTest, AValueOutsideTheEnumAddsNoCar) {
    engine::LogCapture log;
    EXPECT_EQ(PlayerCars::AddNewCar(static_cast<CarEnum>(kCarEnumCount)), "");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_FALSE(store.HasKey("PlayerCars_AllKeys"));
}

TEST_F(PlayerCarsTest, AnUnknownFirstDefaultCarStillGivesTheNewPlayerACar) {
    const testsupport::TempDir scratch("taxi-firstcar");
    const std::filesystem::path& root = scratch.path();
    std::ofstream(root / "GlobalData.json")
        << R"({"Car_Prefa_HoodSmokeb": "HoodSmoke", "FirstDefaultCar": 40})";
    engine::Resources::SetRoot(root);
    engine::Resources::ClearCache();
    engine::LogCapture log;
    const auto cars = PlayerCars::GetAllCars();
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0].second, CarEnum::Dyane);
    EXPECT_TRUE(log.ContainsSubstring("FirstDefaultCar 40 is no car"));
}

TEST_F(PlayerCarsTest, DeletedProgressGivesAFreshGarage) {
    PlayerCars::AddNewCar(CarEnum::Blazer);
    PlayerCars::AddNewCar(CarEnum::BMW);
    PlayerSave::DeleteAll();
    const auto cars = PlayerCars::GetAllCars();
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0].second, CarEnum::Peykan);
    EXPECT_EQ(store.GetString("PlayerCars_AllKeys", ""), cars[0].first);
}

TEST_F(PlayerCarsTest, ANewStoreIsANewGarage) {
    const std::string first = PlayerCars::GetCurrentCar();
    auto other = engine::SettingsStore::OpenMemory();
    engine::SettingsStore::SetCurrent(other.get());
    const std::string second = PlayerCars::GetCurrentCar();
    EXPECT_NE(first, second);
    EXPECT_EQ(other->GetString("PlayerCars_AllKeys", ""), second);
    engine::SettingsStore::SetCurrent(&store);
    EXPECT_EQ(PlayerCars::GetCurrentCar(), first);
}

}  // namespace

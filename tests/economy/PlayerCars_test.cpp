/*
 * Checks the garage both through PlayerCars and through the raw keys it leaves in the settings
 * store. One key lists the car ids joined by semicolons, one key per id holds its model name, and
 * another holds the current id; colours and other values of a car hang on its id, not on its
 * model. Reading can also write: an empty garage gets a default car, and a current id that cannot
 * be used is replaced. Tests that write the garage keys straight into the store call
 * ReloadFromStore before they read them back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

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
    // Stays bound to the fixture's own store even when a test makes another one current. It has to
    // be declared after scope, since members are built in that order.
    engine::SettingsStore& store = *scope.store;
};

TEST_F(PlayerCarsTest, FreshStoreGetsExactlyOneSelectedDefaultCar) {
    const std::string id = PlayerCars::GetCurrentCar();
    // "Peykan_" and 32 lowercase hex digits (checked by hand: std::regex trips GCC 12's warnings under ASan).
    const std::string hex = id.rfind("Peykan_", 0) == 0 ? id.substr(7) : std::string();
    // An id with the wrong prefix leaves hex empty, so it fails here as well.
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
    // Adding to an empty garage does not bring in the default car too, so the list holds just
    // these two ids, oldest first.
    EXPECT_EQ(store.GetString("PlayerCars_AllKeys", ""), a + ";" + b);
    CarUnlockHelper::UnlockBodyColor(a, 3);
    CarUnlockHelper::SetEquippedBodyColorIndex(a, 3);
    CarUnlockHelper::UnlockWindowColor(b, 1);
    CarUnlockHelper::SetEquippedWindowColorIndex(b, 1);
    EXPECT_EQ(CarUnlockHelper::GetEquippedBodyColorIndex(a), 3);
    // 0 is what a car with nothing equipped reports; a key shared by the model would give 3 here.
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
    // This id is not in the list, so the last car added is taken instead and stored as the current
    // one.
    PlayerSave::SetString("PlayerCar_Current", "BMW_gone");
    EXPECT_EQ(PlayerCars::GetCurrentCar(), b);
    EXPECT_EQ(store.GetString("PlayerCar_Current", ""), b);
    PlayerCars::SelectCar("Dodge_not_owned");
    EXPECT_EQ(PlayerCars::GetCurrentCar(), b) << "an id that is not owned is ignored";
    PlayerCars::SelectCar(a);
    EXPECT_EQ(PlayerCars::GetCurrentCar(), a);
}

TEST_F(PlayerCarsTest, StoredListDropsEmptyPiecesAndUnreadableModels) {
    // Split at the semicolons this gives seven pieces. Three are empty, Bad_3 names a model that
    // does not exist and Gone_4 has no model key, which leaves two cars.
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
    // The newest car that can be driven is the current one; the others stay as they are.
    EXPECT_EQ(PlayerCars::GetCurrentCar(), "Blazer_2");
    ASSERT_NE(PlayerCars::GetCurrentCarModel(), nullptr);
    EXPECT_EQ(PlayerCars::GetCurrentCarModel()->carEnum, CarEnum::Blazer);
    // Neither reading the list nor choosing a current car tidies what is stored, so ids that
    // cannot be read are kept.
    EXPECT_EQ(store.GetString("PlayerCars_AllKeys", ""), ";Dyane_1;;Blazer_2;Bad_3;Gone_4;");
    EXPECT_EQ(store.GetString("PlayerCar_Bad_3", ""), "Tractor");
}

// A scratch assets folder holding the shipped global data and a catalogue cut to its first cars,
// as a later version that dropped some models would ship. Unique per run and test.
class ShorterCatalogue {
  public:
    explicit ShorterCatalogue(std::size_t cars) {
        std::filesystem::create_directories(root_ / "Databases");
        const std::filesystem::path shipped = TAXI_TEST_ASSET_DIR;
        std::filesystem::copy_file(shipped / "GlobalData.json", root_ / "GlobalData.json");
        std::ifstream in(shipped / "Databases" / "CarDatabase.json");
        nlohmann::json db = nlohmann::json::parse(in);
        // Keeps the first entries up to cars, which must not be larger than the shipped number, or
        // the range would start past the end of the array.
        db["cars"].erase(db["cars"].begin() + static_cast<long>(cars), db["cars"].end());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the engine is pointed at the folder.
        std::ofstream(root_ / "Databases" / "CarDatabase.json") << db.dump();
        engine::Resources::SetRoot(root_);
        // A catalogue cached from the shipped folder would otherwise be used in place of the
        // shortened one.
        engine::Resources::ClearCache();
    }
    ~ShorterCatalogue() {
        // The shipped root is back before scratch_ goes, because members are destroyed after this
        // body.
        engine::Resources::SetRoot(TAXI_TEST_ASSET_DIR);
        engine::Resources::ClearCache();
    }

  private:
    testsupport::TempDir scratch_{"taxi-catalogue"};
    // Refers to the path inside scratch_, so it has to stay declared after it.
    const std::filesystem::path& root_ = scratch_.path();
};

// An owned car whose model is unknown (renamed, or dropped from a later catalogue) never blocks a
// drive: the newest car that can be driven takes over, else a new default car. Nothing owned goes.
TEST_F(PlayerCarsTest, ACurrentCarOfAnUnknownModelFallsBackToADrivableCar) {
    struct Case {
        const char* name;
        const char* storedModel;  // of the current car
        bool otherCar;            // the player also owns an older Dyane
    };
    const Case cases[] = {
        {"renamed, with another car", "Tractor", true},
        {"dropped, with another car", "Peykan_Fly", true},
        {"renamed, alone", "Tractor", false},
        {"dropped, alone", "FireBird_Special", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own store. It must be built before catalogue, because its constructor
        // sets the shipped root and would undo the shortened one. At the end of the case catalogue
        // goes first, then fresh leaves no store current, so code after the loop could not rely on
        // the fixture's store being installed.
        econtest::StoreScope fresh;
        ShorterCatalogue catalogue(9);  // up to Vanet: the two FireBirds and Peykan_Fly are gone
        const std::string other = c.otherCar ? PlayerCars::AddNewCar(CarEnum::Dyane) : "";
        const std::string odd = std::string(c.storedModel) + "_0123456789abcdef0123456789abcdef";
        // The odd car stands last, which makes it the newest as well as the current one, so the
        // fallback has to pass over it.
        const std::string list = c.otherCar ? other + ";" + odd : odd;
        fresh.store->SetString("PlayerCars_AllKeys", list);
        fresh.store->SetString("PlayerCar_" + odd, c.storedModel);
        fresh.store->SetString("PlayerCar_Current", odd);
        fresh.store->SetFloat("Car_" + odd + "_Oil", 0.5f);
        PlayerCars::ReloadFromStore();

        // Capturing starts after the set-up, so the log holds only what the calls below write.
        engine::LogCapture log;
        const std::string current = PlayerCars::GetCurrentCar();
        const DataBase_Car* model = PlayerCars::GetCurrentCarModel();
        ASSERT_NE(model, nullptr) << "the drive must have a car";
        if (c.otherCar) {
            EXPECT_EQ(current, other);
            EXPECT_EQ(fresh.store->GetString("PlayerCars_AllKeys", ""), list);
        } else {
            EXPECT_EQ(model->carEnum, CarEnum::Peykan) << "the new player's car";
            // The new default car is appended behind the odd id, which keeps its place in the
            // list.
            EXPECT_EQ(fresh.store->GetString("PlayerCars_AllKeys", ""), odd + ";" + current);
        }
        EXPECT_EQ(fresh.store->GetString("PlayerCar_Current", ""), current);
        EXPECT_TRUE(log.ContainsSubstring(odd)) << "the fallback is logged";
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
        // Still owned and stored as it was, only not offered in the garage.
        EXPECT_TRUE(PlayerCars::IsOwned(odd));
        EXPECT_EQ(fresh.store->GetString("PlayerCar_" + odd, ""), c.storedModel);
        // 0.5 is exact in binary, so it can be compared without a tolerance.
        EXPECT_EQ(fresh.store->GetFloat("Car_" + odd + "_Oil", 0), 0.5f);
        for (const auto& [id, e] : PlayerCars::GetAllCars()) EXPECT_NE(id, odd);
        EXPECT_EQ(PlayerCars::GetCurrentCar(), current) << "settled";
    }
}

TEST_F(PlayerCarsTest, DeletingACarForgetsItsModelAndSavesTheSet) {
    const std::string a = PlayerCars::AddNewCar(CarEnum::Vanet);
    const std::string b = PlayerCars::AddNewCar(CarEnum::Buyuk);
    PlayerCars::DeleteCar(a);
    // The list is written again with no stray separator, and the model key of the deleted car is
    // removed, not just emptied.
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
    // kCarEnumCount is one past the last model. The call returns an empty id and logs one error,
    // and no list is written, not even one with a default car.
    EXPECT_EQ(PlayerCars::AddNewCar(static_cast<CarEnum>(kCarEnumCount)), "");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_FALSE(store.HasKey("PlayerCars_AllKeys"));
}

TEST_F(PlayerCarsTest, AnUnknownFirstDefaultCarStillGivesTheNewPlayerACar) {
    const testsupport::TempDir scratch("taxi-firstcar");
    const std::filesystem::path& root = scratch.path();
    // 40 matches no model, so the garage has to settle on Dyane instead of leaving the player
    // without a car.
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
    // No ReloadFromStore follows, so the garage has to notice by itself that its keys are gone;
    // otherwise it would still list the Blazer and the BMW.
    PlayerSave::DeleteAll();
    const auto cars = PlayerCars::GetAllCars();
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0].second, CarEnum::Peykan);
    EXPECT_EQ(store.GetString("PlayerCars_AllKeys", ""), cars[0].first);
}

TEST_F(PlayerCarsTest, ANewStoreIsANewGarage) {
    const std::string first = PlayerCars::GetCurrentCar();
    auto other = engine::SettingsStore::OpenMemory();
    // Changing the store is enough: the garage must not carry the first store's car into this one,
    // and no reload is called.
    engine::SettingsStore::SetCurrent(other.get());
    const std::string second = PlayerCars::GetCurrentCar();
    EXPECT_NE(first, second);
    EXPECT_EQ(other->GetString("PlayerCars_AllKeys", ""), second);
    // Has to happen before the test ends, because other is destroyed there and the engine holds
    // only a plain pointer to it.
    engine::SettingsStore::SetCurrent(&store);
    EXPECT_EQ(PlayerCars::GetCurrentCar(), first);
}

}  // namespace

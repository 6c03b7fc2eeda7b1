// The player's fuel reserve and nitro store: values a store can hold but a reserve cannot are
// refused with a warning, so nothing downstream (the nitro button's int conversions, the tank's
// refill) ever meets them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/log.h"
#include "platform/store/settings_store.h"
#include "stations/UI_FuelPage.h"
#include "stations/UI_NitroPage.h"
#include "vehicle/CarNitroButton.h"
#include "vehicle/PlayerReserves.h"

using engine::SettingsStore;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class PlayerReservesTest : public ::testing::Test {
  protected:
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenMemory();
    PlayerReservesTest() { SettingsStore::SetCurrent(store.get()); }
    ~PlayerReservesTest() override { SettingsStore::SetCurrent(nullptr); }
};

TEST_F(PlayerReservesTest, StoredValuesNoReserveCanHoldReadAsTheDefaultOrAClampWithAWarning) {
    struct Case {
        float stored;
        float fuel, nitro;  // what each reserve reads
        bool warned;
    } cases[] = {
        {42.5f, 42.5f, 42.5f, false},
        {0.0f, 0.0f, 0.0f, false},
        {PlayerReserves::kMax, PlayerReserves::kMax, PlayerReserves::kMax, false},
        {-3.0f, 0.0f, 0.0f, true},
        {-kInf, 0.0f, 0.0f, true},
        {kInf, PlayerReserves::kMax, PlayerReserves::kMax, true},
        {static_cast<float>(1e300), PlayerReserves::kMax, PlayerReserves::kMax, true},  // a float's inf
        {2e9f, PlayerReserves::kMax, PlayerReserves::kMax, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store->SetFloat("FuelValue", c.stored);
        store->SetFloat("NitroValue", c.stored);
        engine::LogCapture log;
        EXPECT_EQ(PlayerReserves::Fuel(), c.fuel);
        EXPECT_EQ(UI_FuelPage::Fuel(), c.fuel) << "the page's property is the same reserve";
        EXPECT_EQ(PlayerReserves::Nitro(), c.nitro);
        EXPECT_EQ(UI_NitroPage::Nitro(), c.nitro);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning) > 0, c.warned);
        // The nitro button turns the store into ints; whatever was stored, it reads a finite amount.
        const std::string shown = CarNitroButton::Format(UI_NitroPage::Nitro());
        EXPECT_EQ(shown.find('-'), std::string::npos) << shown;
    }
}

TEST_F(PlayerReservesTest, BadWritesKeepTheReserveOrClampItAndAddingStaysInRange) {
    PlayerReserves::SetNitro(30);
    engine::LogCapture log;
    PlayerReserves::SetNitro(kNaN);  // the store itself refuses NaN, so this is the only way one arrives
    EXPECT_EQ(store->GetFloat("NitroValue", -1), 30.0f) << "a NaN write keeps what was held";
    EXPECT_EQ(PlayerReserves::Checked(kNaN, 65, "NitroValue"), 65.0f) << "and a NaN read gives the default";
    PlayerReserves::SetFuel(-5);
    EXPECT_EQ(store->GetFloat("FuelValue", -1), 0.0f);
    PlayerReserves::SetFuel(kInf);
    EXPECT_EQ(store->GetFloat("FuelValue", -1), PlayerReserves::kMax);
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 3u);

    PlayerReserves::SetFuel(10);
    PlayerReserves::AddFuel(2.5f);
    EXPECT_EQ(PlayerReserves::Fuel(), 12.5f);
    PlayerReserves::AddNitro(PlayerReserves::kMax);
    EXPECT_EQ(PlayerReserves::Nitro(), PlayerReserves::kMax) << "a gift on a full store stops at the top";
}

}  // namespace

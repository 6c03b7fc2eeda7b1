/*
 * Checks the car catalogue in two ways: the shipped asset is loaded through CarDatabase::Instance
 * and held to the rules for names, prices and preset counts, while small catalogues built in code
 * or from JSON text exercise one rule at a time. The hand-made ones go through ApplyPresetRule
 * first, which fills in names and prices, and then through Validate, which returns one line of
 * text for a broken rule. Reading problems show up in a LogCapture, so it has to exist before the
 * call whose messages are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "economy/CarDatabase.h"
#include "economy/CatalogueJson.h"
#include "economy/EconomyTestSupport.h"
#include "platform/log.h"
#include "support/temp_dir.h"
#include "text/PersianChar.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

class CarDatabaseTest : public ::testing::Test {
  protected:
    econtest::StoreScope scope;
};

// What the player reads, in plain (logical-order) Persian; the asset keeps the display forms.
constexpr std::array<const char*, kCarEnumCount> kPlainPersianNames = {
    "دیان", "پژو ۵۰۴", "ب‌ام‌و", "دوج",     "فولکس",        "پیکان",
    "بیوک", "بلیزر",   "وانت",           "فایربرد", "فایربرد ویژه", "پیکان پرنده"};

// Loads the real asset, so an edit to the catalogue that breaks a rule fails here and not first in
// the game. The ranges below are limits on the data: a car added with three body presets, for
// example, fails the lower limit of four.
TEST_F(CarDatabaseTest, TheShippedCatalogueLoadsCleanAndKeepsTheRule) {
    LogCapture log;
    // The capture above is already running, so anything logged by this call counts against the
    // catalogue.
    const CarDatabase* db = CarDatabase::Instance();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(log.Lines().size(), 0u) << (log.Lines().empty() ? "" : log.Lines().front().text);
    ASSERT_EQ(db->cars.size(), static_cast<std::size_t>(kCarEnumCount));

    const std::vector<std::string> violations = db->Validate();
    // Each violation becomes a failure of its own, so one run lists them all instead of stopping
    // at the first.
    for (const std::string& v : violations) ADD_FAILURE() << v;

    const PersianChar shaper;
    for (int i = 0; i < kCarEnumCount; ++i) {
        const DataBase_Car& car = db->cars[static_cast<std::size_t>(i)];
        SCOPED_TRACE(car.carName);
        // Position and enum value must agree, because the name expected at index i is the one for
        // enum value i; moving a record without its enum breaks this.
        EXPECT_EQ(car.carName, CarEnumName(static_cast<CarEnum>(i)));
        EXPECT_EQ(car.carModelPrefab, "Cars/" + car.carName);
        // The expected text is shaped from the plain spelling at run time, so the table above
        // stays readable while the asset is compared in its display form.
        EXPECT_EQ(car.persianName, shaper.UnityPersianText(kPlainPersianNames[static_cast<std::size_t>(i)]));
        EXPECT_GE(car.accSpeed, 90.0f);
        EXPECT_LE(car.accSpeed, 160.0f);
        EXPECT_GE(car.bodyColorPresets.size(), 4u);
        EXPECT_LE(car.bodyColorPresets.size(), 6u);
        EXPECT_GE(car.windowColorPresets.size(), 2u);
        EXPECT_LE(car.windowColorPresets.size(), 4u);
        EXPECT_EQ(car.IsFlyingCar, car.carEnum == CarEnum::Peykan_Fly);
        EXPECT_GT(car.Price.amount, 0);
    }
    // The classic taxi is the cheapest car; the two specials are sold for gems.
    const DataBase_Car* peykan = db->GetCarByEnum(CarEnum::Peykan);
    // Only coin prices are compared, since an amount in gems is on another scale. The taxi is
    // compared with itself too, and another car may cost the same.
    for (const DataBase_Car& car : db->cars)
        if (car.Price.currencyType == CurrencyType::Coin) {
            EXPECT_LE(peykan->Price.amount, car.Price.amount);
        }
    EXPECT_EQ(db->GetCarByEnum(CarEnum::FireBird_Special)->Price.currencyType, CurrencyType::Gem);
    EXPECT_EQ(db->GetCarByEnum(CarEnum::Peykan_Fly)->Price.currencyType, CurrencyType::Gem);
}

// Makes a car with blank presets and leaves carEnum at its default. That default passes Validate
// only for the first car of a table; a car placed further on needs its enum set by hand.
DataBase_Car CarWithPresets(const std::string& name, int body, int window) {
    DataBase_Car c;
    c.carName = name;
    c.bodyColorPresets.resize(static_cast<std::size_t>(body));
    c.windowColorPresets.resize(static_cast<std::size_t>(window));
    return c;
}

// Covers the three shapes the rule must handle: a full list, a list so short that the gem places
// reach its second preset, and an empty list.
TEST_F(CarDatabaseTest, PresetRuleNamesAndPricesEveryPreset) {
    CarDatabase db;
    db.cars = {CarWithPresets("Dyane", 5, 3), CarWithPresets("Peugeot_504", 2, 1),
               CarWithPresets("BMW", 0, 0)};
    db.cars[1].carEnum = CarEnum::Peugeot_504;
    db.cars[2].carEnum = CarEnum::BMW;
    // Works in place and may add presets, so the names, prices and list sizes read below exist
    // only after this call.
    db.ApplyPresetRule();
    EXPECT_TRUE(db.Validate().empty());

    using P = PurchasePrice;
    // With five presets, indexes 0, 1 and 2 cost 0, 1000 and 2000 coins, and the last two, 3 and
    // 4, cost 50 gems each.
    const std::vector<P> five = {{0, CurrencyType::Coin},
                                 {1000, CurrencyType::Coin},
                                 {2000, CurrencyType::Coin},
                                 {50, CurrencyType::Gem},
                                 {50, CurrencyType::Gem}};
    for (std::size_t i = 0; i < five.size(); ++i) {
        EXPECT_EQ(db.cars[0].bodyColorPresets[i].Price, five[i]) << i;
        EXPECT_EQ(db.cars[0].bodyColorPresets[i].name, "Dyane-BodyPresets" + std::to_string(i));
    }
    EXPECT_EQ(db.cars[0].windowColorPresets[2].name, "Dyane-WindowPresets2");
    // Window presets have no gem places: the last of three still costs 2 x 1000 = 2000 coins,
    // where a body preset in last place would cost 50 gems.
    EXPECT_EQ(db.cars[0].windowColorPresets[2].Price, (P{2000, CurrencyType::Coin}));
    // Two presets: the second is already one of the last two.
    EXPECT_EQ(db.cars[1].bodyColorPresets[1].Price, (P{50, CurrencyType::Gem}));
    // A car without presets gets one of each, free and at its defaults.
    ASSERT_EQ(db.cars[2].bodyColorPresets.size(), 1u);
    ASSERT_EQ(db.cars[2].windowColorPresets.size(), 1u);
    EXPECT_EQ(db.cars[2].bodyColorPresets[0].Price, P{});
    EXPECT_EQ(db.cars[2].bodyColorPresets[0].secondary, engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
}

// Starts each case from a catalogue that obeys the rule and breaks one thing, so the reported line
// can only come from that change.
TEST_F(CarDatabaseTest, ValidateReportsEachBrokenRule) {
    struct Case {
        const char* what;
        std::function<void(CarDatabase&)> breakIt;
        const char* fragment;
    };
    const std::vector<Case> cases = {
        {"renamed body preset", [](CarDatabase& d) { d.cars[0].bodyColorPresets[1].name = "Blue"; },
         "body preset 1 is named \"Blue\""},
        {"cheap gem preset",
         [](CarDatabase& d) {
             d.cars[0].bodyColorPresets[4].Price = {40, CurrencyType::Gem};
         },
         "body preset 4 costs 40 Gem, expected 50 Gem"},
        {"coin preset in gems",
         [](CarDatabase& d) { d.cars[0].bodyColorPresets[2].Price.currencyType = CurrencyType::Gem; },
         "body preset 2 costs 2000 Gem, expected 2000 Coin"},
        {"window price", [](CarDatabase& d) { d.cars[0].windowColorPresets[1].Price.amount = 5; },
         "window preset 1 costs 5 Coin"},
        {"window name", [](CarDatabase& d) { d.cars[0].windowColorPresets[0].name = ""; },
         "window preset 0 is named \"\""},
        {"no body presets", [](CarDatabase& d) { d.cars[0].bodyColorPresets.clear(); },
         "no body colour preset"},
        {"no window presets", [](CarDatabase& d) { d.cars[0].windowColorPresets.clear(); },
         "no window colour preset"},
        {"out of order", [](CarDatabase& d) { d.cars[0].carEnum = CarEnum::BMW; }, "carEnum is BMW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarDatabase db;
        db.cars = {CarWithPresets("Dyane", 5, 2)};
        // Without this step the blank names and prices would be reported as well, and the single
        // violation expected below would be lost among them.
        db.ApplyPresetRule();
        c.breakIt(db);
        const std::vector<std::string> v = db.Validate();
        // Exactly one line: a break must not set off a second report, even when a whole preset
        // list is emptied.
        ASSERT_EQ(v.size(), 1u);
        EXPECT_NE(v[0].find(c.fragment), std::string::npos) << v[0];
    }
}

// Samples three of the copied values and one field outside the set, so copying whole records would
// fail as surely as copying nothing.
TEST_F(CarDatabaseTest, CopyWearValuesTakesTheFirstCarsEight) {
    CarDatabase db;
    db.cars = {CarWithPresets("A", 1, 1), CarWithPresets("B", 1, 1)};
    db.cars[0].Wire_UseRate_PerMeter = 0.01f;
    db.cars[0].Oil_MaxSpeed_Rate = 0.2f;
    db.cars[0].Brake_BrakeTime_Rate = 0.3f;
    // Set on the receiving car only; it must still be 123 after the copy.
    db.cars[1].accSpeed = 123.0f;
    db.CopyWearValuesFromFirstCar();
    EXPECT_FLOAT_EQ(db.cars[1].Wire_UseRate_PerMeter, 0.01f);
    EXPECT_FLOAT_EQ(db.cars[1].Oil_MaxSpeed_Rate, 0.2f);
    EXPECT_FLOAT_EQ(db.cars[1].Brake_BrakeTime_Rate, 0.3f);
    EXPECT_FLOAT_EQ(db.cars[1].accSpeed, 123.0f) << "only the wear values are copied";
}

TEST_F(CarDatabaseTest, WrittenCatalogueReadsBackTheSame) {
    const CarDatabase* shipped = CarDatabase::Instance();
    ASSERT_NE(shipped, nullptr);
    LogCapture log;
    // Goes through text and not just the JSON object, so numbers and Persian names must also
    // survive being written out and parsed again.
    const std::optional<CarDatabase> back =
        CarDatabase::FromJson(nlohmann::json::parse(shipped->ToJson().dump()));
    ASSERT_TRUE(back);
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(back->ToJson(), shipped->ToJson());
}

// These faults lose the whole catalogue, unlike a bad plain field, which only falls back to its
// default. An enum may be given as a name or a number; 12 is refused because the valid values end
// at 11.
TEST_F(CarDatabaseTest, UnusableJsonIsRefusedWithAReason) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    const std::vector<Case> cases = {
        {"[]", "should be a JSON object"},
        {"{}", "\"cars\" should be an array"},
        {R"({"cars": [3]})", "car record 0 is unusable"},
        {R"({"cars": [{"carName": "X", "carEnum": "Tractor"}]})", "no valid carEnum"},
        {R"({"cars": [{"carName": "X", "carEnum": 12}]})", "no valid carEnum"},
        {R"({"cars": [{"carEnum": 0, "bodyColorPresets": {}}]})", "should be an array"},
        {R"({"cars": [{"carEnum": 0, "windowColorPresets": [1]}]})", "element 0 could not be read"},
    };
    // The two cases with carEnum 0 get past the enum check, so their refusal comes from the preset
    // lists.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        EXPECT_FALSE(CarDatabase::FromJson(nlohmann::json::parse(c.json)));
        EXPECT_TRUE(log.ContainsSubstring(c.fragment));
    }
}

// A record with a valid enum is kept however many of its plain fields are bad. Here the speed of
// "fast" reads as 0, the oil rate of 3 as 0.1 and the price of -5 as 0.
TEST_F(CarDatabaseTest, BadFieldsKeepTheirDefaultsAndAreLogged) {
    LogCapture log;
    const auto db = CarDatabase::FromJson(nlohmann::json::parse(R"({"cars": [{
        "carName": "Dyane", "carEnum": "Dyane", "accSpeed": "fast", "Oil_MaxSpeed_Rate": 3,
        "IsFlyingCar": 1, "colour": "red",
        "bodyColorPresets": [{"primary": "#12345", "secondary": [0.25, 0.5, 1.0], "Price": {"amount": -5}}]
    }]})"));
    ASSERT_TRUE(db);
    const DataBase_Car& c = db->cars[0];
    EXPECT_EQ(c.accSpeed, 0.0f);
    EXPECT_FLOAT_EQ(c.Oil_MaxSpeed_Rate, 0.1f);
    EXPECT_FALSE(c.IsFlyingCar);
    EXPECT_EQ(c.bodyColorPresets[0].primary, engine::Color(1.0f));
    // Three numbers are enough for a colour; the missing alpha becomes 1.
    EXPECT_EQ(c.bodyColorPresets[0].secondary, engine::Color(0.25f, 0.5f, 1.0f, 1.0f));
    EXPECT_EQ(c.bodyColorPresets[0].Price.amount, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 5u);
    EXPECT_TRUE(log.ContainsSubstring("unknown field \"colour\""));
}

TEST_F(CarDatabaseTest, LookupOutsideTheTableWarns) {
    const CarDatabase* db = CarDatabase::Instance();
    ASSERT_NE(db, nullptr);
    LogCapture log;
    // 12 is one past the last car and -1 one before the first, so both ends of the range check are
    // tried.
    EXPECT_EQ(db->GetCarByEnum(static_cast<CarEnum>(12)), nullptr);
    EXPECT_EQ(db->GetCarByEnum(static_cast<CarEnum>(-1)), nullptr);
    EXPECT_TRUE(log.Contains("CarEnum index out of range."));
    EXPECT_EQ(db->GetCarByEnum(CarEnum::Peykan)->carName, "Peykan");
}

TEST_F(CarDatabaseTest, MissingAssetIsLoggedAndLookedForAgain) {
    const testsupport::TempDir scratch("taxi-assets");
    engine::Resources::SetRoot(scratch.path() / "no-such-assets");
    // Drops what earlier loads left behind; otherwise the catalogue could still be found despite
    // the new root.
    engine::Resources::ClearCache();
    {
        LogCapture log;
        EXPECT_EQ(CarDatabase::Instance(), nullptr);
        EXPECT_TRUE(log.Contains("CarDatabase asset not found in Resources folder!"));
    }
    // The cache is not cleared again, so finding the asset now proves that the earlier miss was
    // not remembered. It also puts the root back for the tests that follow.
    engine::Resources::SetRoot(TAXI_TEST_ASSET_DIR);
    EXPECT_NE(CarDatabase::Instance(), nullptr);
}

TEST(CarEnumNames, RoundTripAndRefuseEverythingElse) {
    for (int i = 0; i < kCarEnumCount; ++i) {
        const auto e = static_cast<CarEnum>(i);
        EXPECT_EQ(CarEnumFromName(CarEnumName(e)), e);
    }
    // The name of an invalid value is empty, which is why the empty name must be refused below: it
    // must not turn back into a car.
    EXPECT_STREQ(CarEnumName(static_cast<CarEnum>(kCarEnumCount)), "");
    EXPECT_FALSE(CarEnumFromName("peykan"));
    // Digits in a string are not an enum number, though the catalogue reader accepts a real JSON
    // number.
    EXPECT_FALSE(CarEnumFromName("5"));
    EXPECT_FALSE(CarEnumFromName(""));
}

}  // namespace

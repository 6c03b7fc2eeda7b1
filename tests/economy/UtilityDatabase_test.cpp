/*
 * Checks the catalogue of horns, music and special items, the driver table, and the choices both
 * keep in the settings store. Most tests parse a small JSON literal so that prices and order are
 * known, while the first and last tests go through Instance() and the asset folder. What a player
 * owns or picked is not part of the parsed tables: it sits under string keys, which the tests
 * write and read directly to set up a case or to see what a getter left behind.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/PlayerSave.h"
#include "economy/DriverDatabase.h"
#include "economy/EconomyTestSupport.h"
#include "economy/UtilityDatabase.h"
#include "platform/log.h"
#include "platform/random.h"
#include "support/temp_dir.h"
#include "text/PersianChar.h"

using engine::LogCapture;

namespace {

class UtilityDatabaseTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so scope has to stand before the reference below,
    // which binds to the store it holds.
    econtest::StoreScope scope;
    engine::SettingsStore& store = *scope.store;

    // A refused literal is recorded as a failure and replaced by an empty catalogue, so the test
    // goes on without dereferencing an empty result. EXPECT is used because ASSERT cannot return
    // from a function that gives back a value.
    static UtilityDatabase Parse(const char* json) {
        auto db = UtilityDatabase::FromJson(nlohmann::json::parse(json));
        EXPECT_TRUE(db);
        return db ? *db : UtilityDatabase{};
    }
};

TEST_F(UtilityDatabaseTest, TheShippedCataloguesLoadClean) {
    // The capture opens before either Instance() call, so a line logged by either load is counted,
    // whatever its level.
    LogCapture log;
    const UtilityDatabase* util = UtilityDatabase::Instance();
    const DriverDatabase* drivers = DriverDatabase::Instance();
    ASSERT_NE(util, nullptr);
    ASSERT_NE(drivers, nullptr);
    EXPECT_EQ(log.Lines().size(), 0u) << (log.Lines().empty() ? "" : log.Lines().front().text);

    for (SpecialItemType t : {SpecialItemType::GetOutOfCar, SpecialItemType::HandBrake,
                              SpecialItemType::ExtraPassenger, SpecialItemType::All}) {
        EXPECT_TRUE(util->HasSpecialItem(t)) << SpecialItemTypeName(t);
        EXPECT_EQ(util->GetSpecialItem(t)->price.amount, 0);
    }
    // This has to be an ASSERT: the next line indexes the list, and going on with an empty one
    // would read past it.
    ASSERT_GE(util->musicItems.size(), 3u);
    EXPECT_TRUE(util->musicItems[0].IsAvailable());
    ASSERT_EQ(util->hornItems.size(), 3u);
    EXPECT_EQ(util->hornItems[0].name, "Classic");
    EXPECT_TRUE(util->hornItems[0].IsAvailable());
    EXPECT_FALSE(util->hornItems[1].IsAvailable());

    ASSERT_GE(drivers->drivers.size(), 3u);
    EXPECT_TRUE(drivers->drivers[0].IsAvailble()) << "the first driver is free";
    // With no driver chosen yet in the settings store, the current one is the first entry of the
    // table.
    EXPECT_EQ(drivers->GetCurrent(), &drivers->drivers[0]);
    // The loaded name is already shaped for display, so the plain literal is put through the same
    // shaper before comparing.
    const PersianChar shaper;
    EXPECT_EQ(drivers->drivers[0].farsiName, shaper.UnityPersianText("رضا"));
    // The prefab path comes from the name: a driver called "Akbar" has to carry "Drivers/Akbar".
    for (const DataBase_Driver& d : drivers->drivers) EXPECT_EQ(d.carModelPrefab, "Drivers/" + d.name);
}

// With nothing stored, GetCurrentHorn walks the list in order: Gold costs 10 and is passed over,
// Classic costs 0 and is taken before the equally free Duck. The getter itself writes the pick to
// the store, even on a const catalogue.
TEST_F(UtilityDatabaseTest, FreeHornBecomesCurrentAndIsStored) {
    const UtilityDatabase db = Parse(R"({"hornItems": [
        {"name": "Gold", "price": {"amount": 10, "currencyType": "Gem"}},
        {"name": "Classic", "price": {"amount": 0}},
        {"name": "Duck", "price": {"amount": 0}}]})");
    EXPECT_EQ(store.GetString("CurrentHorn", "<none>"), "<none>");
    ASSERT_NE(db.GetCurrentHorn(), nullptr);
    EXPECT_EQ(db.GetCurrentHorn()->name, "Classic");
    EXPECT_EQ(store.GetString("CurrentHorn", ""), "Classic");

    // Gold is neither free nor bought at this point, so the call must leave the stored choice
    // alone.
    db.SetCurrentHorn(db.hornItems[0]);
    EXPECT_EQ(db.GetCurrentHorn()->name, "Classic") << "a horn not bought cannot be chosen";
    db.SetCurrentHorn(db.hornItems[2]);
    EXPECT_EQ(db.GetCurrentHorn()->name, "Duck");
    // A stored horn that is no longer available falls back to the first available one.
    store.SetString("CurrentHorn", "Gold");
    EXPECT_EQ(db.GetCurrentHorn()->name, "Classic");
    // This works on a const catalogue because the purchase is kept in PlayerSave, under
    // "HornItem-" plus the name, and not in the item.
    db.hornItems[0].SetIsPurchased(true);
    // Gold is stored once more so that the next read tests a bought horn, whatever the fallback
    // above left under the key.
    store.SetString("CurrentHorn", "Gold");
    EXPECT_EQ(db.GetCurrentHorn()->name, "Gold");
    EXPECT_TRUE(PlayerSave::GetBool("HornItem-Gold", false));
}

// When every entry costs something and none is bought, the getters return null and also leave the
// store untouched; callers must be ready for the null.
TEST_F(UtilityDatabaseTest, NoAvailableHornOrMusicGivesNone) {
    const UtilityDatabase db = Parse(R"({"hornItems": [{"name": "Gold", "price": {"amount": 10}}],
        "musicItems": [{"name": "A", "clip": "Music/A", "price": {"amount": 5}}]})");
    EXPECT_EQ(db.GetCurrentHorn(), nullptr);
    EXPECT_EQ(db.GetRandomUnlockedMusic(), nullptr);
    EXPECT_FALSE(store.HasKey("CurrentHorn"));
    EXPECT_FALSE(store.HasKey("LastPlayedMusic"));
}

TEST_F(UtilityDatabaseTest, RandomMusicAvoidsTheLastTrackUnlessItIsTheOnlyOne) {
    UtilityDatabase db = Parse(R"({"musicItems": [
        {"name": "A", "clip": "Music/A", "price": {"amount": 0}},
        {"name": "B", "clip": "Music/B", "price": {"amount": 100}},
        {"name": "C", "clip": "Music/C", "price": {"amount": 0}}]})");
    store.SetString("LastPlayedMusic", "A");
    // Only A and C are available; C must come every time A was last.
    engine::Random::InitState(7);
    for (int i = 0; i < 20; ++i) {
        // Each call stores the track it returns, so the key is put back to A in every round.
        store.SetString("LastPlayedMusic", "A");
        ASSERT_EQ(db.GetRandomUnlockedMusic()->name, "C");
    }
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        // The last track has to be read before the draw, because the draw overwrites the key.
        const std::string last = store.GetString("LastPlayedMusic", "");
        const std::string now = db.GetRandomUnlockedMusic()->name;
        EXPECT_NE(now, last);
        seen.insert(now);
    }
    // B costs 100 and was not bought, so it must never turn up; with two tracks left, the 40
    // rounds simply alternate between them.
    EXPECT_EQ(seen, (std::set<std::string>{"A", "C"}));

    // One available track comes back even though it was the last one played.
    db.musicItems.erase(db.musicItems.begin() + 2);
    // The erase removed C, leaving free A and unbought B. Excluding the last track would now leave
    // nothing, so A has to be allowed again.
    store.SetString("LastPlayedMusic", "A");
    ASSERT_NE(db.GetRandomUnlockedMusic(), nullptr);
    EXPECT_EQ(db.GetRandomUnlockedMusic()->name, "A");
    EXPECT_EQ(store.GetString("LastPlayedMusic", ""), "A");
}

TEST_F(UtilityDatabaseTest, DriversAreAvailableWhenFreeOrBought) {
    // Driver entries spell the key "Price" with a capital, unlike the "price" of horns and music.
    auto db = DriverDatabase::FromJson(nlohmann::json::parse(R"({"drivers": [
        {"name": "Reza", "Price": {"amount": 0}},
        {"name": "Akbar", "Price": {"amount": 6000, "currencyType": "Coin"}}]})"));
    ASSERT_TRUE(db);
    EXPECT_FALSE(db->drivers[1].IsAvailble());
    db->drivers[1].SetIsPurchased(true);
    EXPECT_TRUE(db->drivers[1].IsAvailble());
    EXPECT_TRUE(PlayerSave::GetBool("Driver-Akbar", false));
    // SetCurrent is static and stores an index without seeing a table, so the range can only be
    // checked when GetCurrent reads it back. Index 9 in a table of two falls back to driver 0.
    DriverDatabase::SetCurrent(1);
    EXPECT_EQ(db->GetCurrent(), &db->drivers[1]);
    DriverDatabase::SetCurrent(9);
    // Opened after SetCurrent(9), so the single warning counted below comes from GetCurrent alone.
    LogCapture log;
    EXPECT_EQ(db->GetCurrent(), &db->drivers[0]) << "a stale index must not read past the table";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

// Each literal is well-formed JSON, so parse() succeeds and the refusal comes from FromJson. The
// cases are a root that is not an object, a special item without a type, one with an unknown type,
// a list that is a number, and a horn that is a bare string.
TEST_F(UtilityDatabaseTest, UnusableAssetsAreRefused) {
    for (const char* json :
         {R"([])", R"({"specialItems": [{"name": "x"}]})", R"({"specialItems": [{"type": "Jetpack"}]})",
          R"({"musicItems": 5})", R"({"hornItems": ["Classic"]})"}) {
        SCOPED_TRACE(json);
        LogCapture log;
        EXPECT_FALSE(UtilityDatabase::FromJson(nlohmann::json::parse(json)));
        EXPECT_GE(log.Count(engine::LogLevel::Error), 1u);
    }
    LogCapture log;
    EXPECT_FALSE(DriverDatabase::FromJson(nlohmann::json::parse(R"({"drivers": [1]})")));
}

TEST_F(UtilityDatabaseTest, RtlHornsShapesTheNames) {
    UtilityDatabase db = Parse(R"({"hornItems": [{"name": "بوق"}]})");
    db.RTLHorns();
    EXPECT_EQ(db.hornItems[0].name, PersianChar().UnityPersianText("بوق"));
    // Without this check, a shaper that returned its input unchanged would pass the comparison
    // above.
    EXPECT_NE(db.hornItems[0].name, "بوق");
}

TEST_F(UtilityDatabaseTest, MissingAssetsLogTheirTexts) {
    const testsupport::TempDir scratch("taxi-assets");
    engine::Resources::SetRoot(scratch.path() / "no-such-assets");
    // Assets cached from the former root could still answer the lookup, so the cache is dropped
    // after the root moves to a folder that does not exist.
    engine::Resources::ClearCache();
    LogCapture log;
    EXPECT_EQ(UtilityDatabase::Instance(), nullptr);
    EXPECT_EQ(DriverDatabase::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("UtilityDatabase not found in Resources/Databases!"));
    EXPECT_TRUE(log.Contains("DriverDatabase asset not found in Resources folder!"));
}

}  // namespace

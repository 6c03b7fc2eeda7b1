// The shipped fares, the daily counters' stored keys, and a profiles file that cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>

#include "economy/CarDatabase.h"
#include "economy/CoinSystem.h"
#include "economy/EconomyTestSupport.h"
#include "economy/PlayerCars.h"
#include "platform/assets/resources.h"
#include "platform/clock.h"
#include "platform/object/game_object.h"
#include "platform/store/settings_store.h"
#include "platform/text/utf8.h"
#include "support/engine_fixture.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"
#include "taxi/PassengerManager.h"
#include "taxi/PassengerProfile.h"

namespace {

// Pins the numbers and names that game balance and saved games depend on: the shipped profiles
// field by field, how many fares pay for the next car, what loading does with a damaged file, and
// the exact store keys of the daily counters. The shipped-data tests load the profiles through
// LoadAll and pick one by name; an unknown name gives null, which they check before use. The
// broken-file test points the resource root at a temporary directory, and the key test swaps in a
// store held in memory.
std::shared_ptr<PassengerProfile> Find(const std::vector<std::shared_ptr<PassengerProfile>>& all,
                                       const std::string& name) {
    for (const auto& p : all)
        if (p->name == name) return p;
    return nullptr;
}

TEST(ShippedPassengerProfiles, HoldTheFaresTheGameIsTunedFor) {
    econtest::StoreScope scope;
    engine::LogCapture log;
    const auto all = PassengerProfile::LoadAll();
    struct Row {
        const char* name;
        int priceMin, priceMax;
        float spawnChance;
        int maxInDay;
        bool dayOne, vip, priority, timing, exitIfTimeOver, gem, bag;
    } rows[] = {
        {"Passenger_Normal", 120, 160, 4.0f, 0, true, false, false, false, false, false, false},
        {"Passenger_VIP", 250, 350, 1.0f, 10, false, true, false, false, false, false, false},
        {"Passenger_Charter", 300, 400, 0.5f, 5, false, false, true, false, false, false, false},
        {"Passenger_Timed", 180, 260, 1.0f, 0, false, false, false, true, true, false, false},
        {"Passenger_Gem", 1, 3, 0.5f, 3, false, false, false, false, false, true, false},
        {"Passenger_Luggage", 200, 280, 0.0f, 0, false, false, false, false, false, false, true},
    };
    // Checked first, so a profile added to the shipped file without a row here fails as well.
    ASSERT_EQ(all.size(), std::size(rows));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto p = Find(all, r.name);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->priceMin, r.priceMin);
        EXPECT_EQ(p->priceMax, r.priceMax);
        EXPECT_FLOAT_EQ(p->spawnChance, r.spawnChance);
        EXPECT_EQ(p->maxInDay, r.maxInDay);
        EXPECT_EQ(p->IsDayOne, r.dayOne);
        EXPECT_EQ(p->isVIP, r.vip);
        EXPECT_EQ(p->isPriority, r.priority);
        EXPECT_EQ(p->isTiming, r.timing);
        EXPECT_EQ(p->exitIfTimeOver, r.exitIfTimeOver);
        EXPECT_EQ(p->isGem, r.gem);
        EXPECT_EQ(p->isHaveBag, r.bag);
        EXPECT_GT(p->normalCarSpeed, 0.0f);
        EXPECT_FALSE(p->icon.empty());
        // The title is stored in display forms: no letter of the basic Arabic block left unshaped.
        ASSERT_FALSE(p->title.empty());
        // Shaped Arabic letters have code points of their own outside these ranges, so a letter
        // found here was stored unshaped. The gap between the ranges holds marks and digits, which
        // may stay.
        for (char32_t c : engine::DecodeUtf8(p->title)) {
            EXPECT_FALSE((c >= 0x0621 && c <= 0x064A) || (c >= 0x0671 && c <= 0x06D3))
                << "U+" << std::hex << static_cast<unsigned>(c);
        }
    }
    EXPECT_EQ(testsupport::CountLinesContaining(log, "[PassengerProfile"), 0u);
}

TEST(ShippedPassengerProfiles, ANewPlayerAffordsTheNextCarAfterAFewDozenOrdinaryFares) {
    econtest::StoreScope scope;
    const CarDatabase* cars = CarDatabase::Instance();
    ASSERT_TRUE(cars);
    const auto owned = PlayerCars::GetCarEnum(PlayerCars::GetCurrentCar());
    ASSERT_TRUE(owned);
    // The cheapest coin car the new player does not own yet.
    int next = INT_MAX;
    for (const auto& c : cars->cars)
        if (c.carEnum != *owned && c.Price.currencyType == CurrencyType::Coin && !c.Price.IsFree())
            next = std::min(next, c.Price.amount);
    ASSERT_NE(next, INT_MAX);
    auto normal = Find(PassengerProfile::LoadAll(), "Passenger_Normal");
    ASSERT_TRUE(normal);
    // The top price is not paid, so the mean of 120 to 159 is 139.5. The allowed 24 to 48 fares
    // then mean 3348 to 6696 coins between the starting balance and the car's price.
    const double meanFare = (normal->priceMin + normal->priceMax - 1) / 2.0;
    const double fares = (next - CoinSystem::kDefaultCoin) / meanFare;
    EXPECT_GE(fares, 24.0);
    EXPECT_LE(fares, 48.0);
}

TEST(PassengerProfileFile, ABrokenFileGivesNoProfilesAndSaysSo) {
    testsupport::TempDir dir("taxi-profiles");
    std::filesystem::create_directories(dir / "Tuning");
    struct Case {
        const char* what;
        const char* text;
        std::size_t kept;
    } cases[] = {
        {"not JSON", "{ \"profiles\": [", 0},
        {"not a list", "{ \"profiles\": 3 }", 0},
        {"one entry without a name", R"([{"priceMin": 1}, {"name": "Ok", "priceMin": 2, "priceMax": 3}])", 1},
        {"a name twice", R"([{"name": "Twice"}, {"name": "Twice"}])", 1},
        {"a flag of the wrong type", R"([{"name": "Odd", "isGem": "yes"}])", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream closes at the end of this statement, so the text is written out
        // before it is loaded. The cases share one path, so the cache is cleared as well, or the
        // text of the case before could come back.
        std::ofstream(dir / "Tuning" / "PassengerProfiles.json") << c.text;
        engine::Resources::SetRoot(dir.path());
        engine::Resources::ClearCache();
        // A fresh capture for each case, so an error logged by an earlier one cannot satisfy the
        // check.
        engine::LogCapture log;
        const auto all = PassengerProfile::LoadAll();
        EXPECT_EQ(all.size(), c.kept);
        bool error = false;
        for (const auto& line : log.Lines()) error = error || line.level == engine::LogLevel::Error;
        EXPECT_TRUE(error);
        // A flag of the wrong type costs the flag, not the profile: the entry is kept and isGem
        // stays false.
        if (!all.empty() && std::string(c.what) == "a flag of the wrong type") {
            EXPECT_FALSE(all[0]->isGem);
        }
    }
    engine::Resources::SetRoot({});
}

// The upper price is raised to the lower, so 9 to 4 becomes 9 to 9, a range that pays its one
// price.
TEST(PassengerProfileFile, APriceRangeTheWrongWayRoundPaysTheMinimum) {
    auto p =
        PassengerProfile::FromJson(nlohmann::json::parse(R"({"name": "Odd", "priceMin": 9, "priceMax": 4})"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->priceMax, 9);
}

// The daily counters as players' stores hold them.
class PassengerKeysTest : public testsupport::EngineTest {
  protected:
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenMemory();
    PassengerKeysTest() { engine::SettingsStore::SetCurrent(store.get()); }
    ~PassengerKeysTest() override {
        // This body runs before the store member is destroyed, so the current store is not left
        // pointing at freed memory.
        engine::SettingsStore::SetCurrent(nullptr);
        engine::Clock::SetDayOfYearForTesting(std::nullopt);
    }
};

TEST_F(PassengerKeysTest, StoredKeysAndDefaults) {
    PassengerProfile vip;
    vip.name = "Passenger_VIP";
    engine::GameObject* go = engine::GameObject::Create("PassengerManager");
    // Switched off before the manager is added, so that its own start does not store a day before
    // the empty store has been read.
    go->SetActive(false);
    auto* manager = go->AddComponent<PassengerManager>();
    struct Row {
        std::string key;
        int fresh;  // read through the owner on an empty store
        std::function<int()> read;
        std::function<void()> write;  // through the owner
        int written;                  // then read by the literal key
    } rows[] = {
        {"Passenger_VIP,-usedInDay", 0, [&] { return vip.usedInDay(); },
         [&] {
             vip.UseDaily();
             vip.UseDaily();
         },
         2},
        {"PassengerManagerlastUseDay", -1, [&] { return manager->lastUseDay(); },
         [&] {
             engine::Clock::SetDayOfYearForTesting(212);
             manager->DailyReset();
         },
         212},
    };
    // The order within a row matters: the key must be absent, then the default is read, and then
    // the owner writes. Two uses give 2, and the reset on day 212 stores 212.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_FALSE(store->HasKey(r.key));
        EXPECT_EQ(r.read(), r.fresh);
        r.write();
        EXPECT_EQ(store->KindOf(r.key), engine::SettingsStore::Kind::Int);
        // INT_MIN as the fallback cannot be taken for a written value or for the -1 that an empty
        // store gives.
        EXPECT_EQ(store->GetInt(r.key, INT_MIN), r.written);
    }
}

}  // namespace

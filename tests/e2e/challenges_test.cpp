// Today's daily challenge through the running game, headless: a delivered fare counts for it, the
// taxi driven into the bay at the square opens the panel, and the reward is paid once through a
// finger's taps on the panel.
#include <nlohmann/json.hpp>

#include <ctime>
#include <fstream>
#include <string>

#include "platform/store/settings_store.h"
#include "support/game_runner.h"

namespace {

using nlohmann::json;

constexpr const char* kAcc = "GameplayCanvas/Controls/AccButton";
constexpr const char* kDone = "DailyChallengeCanvas/Panel/Card/Done/";

class ChallengesRunTest : public GameRunTest {
  protected:
    fs::path data = dir / "data";
    std::string env;

    // The shipped assets with a first day of two deliveries for 700 coins, and the reset hour half a
    // day away so the run cannot cross it.
    void UseAssets() {
        const fs::path copy = dir / "assets";
        fs::copy(TAXI_TEST_ASSET_DIR, copy, fs::copy_options::recursive);
        json series = json::parse(Slurp(copy / "DataBases" / "DailyChallenge.json"));
        series["Days"][0] = {{"ChallengeType", "Deliver_Passenger"},
                             {"RequiredCount", 2},
                             {"Reward", {{"Type", "Coin"}, {"Amount", 700}}}};
        std::ofstream(copy / "DataBases" / "DailyChallenge.json") << series.dump(2);
        json tuning = json::parse(Slurp(copy / "Tuning" / "DailyChallenges.json"));
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        tuning["ResetHour"] = (local.tm_hour + 12) % 24;
        std::ofstream(copy / "Tuning" / "DailyChallenges.json") << tuning.dump(2);
        env = "TAXI_ASSET_DIR='" + copy.string() + "'";
    }

    json Report(const std::string& name) { return json::parse(Slurp(dir / name)); }
};

TEST_F(ChallengesRunTest, ADeliveryCountsForTodayAndTheRewardIsPaidOnceThroughThePanel) {
    UseAssets();
    // One earlier delivery today, as a saved game holds it.
    {
        auto store = engine::SettingsStore::Open(data);
        ASSERT_TRUE(store);
        store->SetInt("DailyChallengeDC_TODAY_PROGRESS", 1);
    }
    const std::string r = (dir / "").string();
    std::string script = "11 click TutorialCanvas/PassengerTutorial/Card/CloseButton\n";
    script += "12.1 place passenger\n";
    script += std::string("12.3 down ") + kAcc + "\n15.05 up " + kAcc + "\n";
    script += "15.1 report " + r + "aboard.json\n";
    script += "15.2 place destination\n";
    script += "15.6 report " + r + "delivered.json\n";
    script += "15.7 place challenge\n";
    script += "16.2 report " + r + "open.json\n";
    script += std::string("16.3 click ") + kDone + "CollectButton\n";
    script += "16.6 report " + r + "collected.json\n";
    // A second tap where the button was lands on the collected mark.
    script += std::string("16.7 click ") + kDone + "Collected\n";
    script += "17 report " + r + "again.json\n";
    script += "17.2 quit\n";
    std::ofstream(dir / "script.txt") << script;
    const RunResult run = Run("--headless --autoplay --seed 3 --data-dir '" + data.string() +
                                  "' --input-script '" + (dir / "script.txt").string() + "'",
                              env);
    ASSERT_EQ(run.status, 0) << run.err;

    const json aboard = Report("aboard.json"), delivered = Report("delivered.json");
    EXPECT_EQ(aboard["challenge"],
              (json{{"day", 0}, {"type", "Deliver_Passenger"}, {"progress", 1}, {"goal", 2}}));
    ASSERT_EQ(delivered["passengers"]["delivered"], 1) << delivered["passengers"].dump();
    EXPECT_EQ(delivered["challenge"]["progress"], 2);

    const json open = Report("open.json"), collected = Report("collected.json"), again = Report("again.json");
    EXPECT_EQ(collected["coins"].get<int>() - open["coins"].get<int>(), 700);
    EXPECT_EQ(again["coins"], collected["coins"]);
    for (const json* j : {&aboard, &delivered, &open, &collected, &again}) EXPECT_EQ((*j)["log"]["error"], 0);

    auto store = engine::SettingsStore::Open(data);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("DailyReward-DailyChallenge0", 0), 1);
    EXPECT_EQ(store->GetInt("DailyChallengeDC_TODAY_REWARDED", 0), 1);
}

// The series as a saved game holds it, days after it was last played: day 2 (index 2) finished one
// reset ago moves on to the next day; finished two resets ago, the day after it was missed and the
// series starts again at day one.
TEST_F(ChallengesRunTest, ADayMissedWhileTheGameWasClosedSendsTheSeriesBackToDayOne) {
    const json tuning = json::parse(Slurp(fs::path(TAXI_TEST_ASSET_DIR) / "Tuning" / "DailyChallenges.json"));
    const json series =
        json::parse(Slurp(fs::path(TAXI_TEST_ASSET_DIR) / "DataBases" / "DailyChallenge.json"));
    const int resetHour = tuning["ResetHour"].get<int>();
    const int required = series["Days"][2]["RequiredCount"].get<int>();
    // The latest reset at or before now, local time.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = resetHour;
    local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;
    std::time_t latest = std::mktime(&local);
    if (latest > now) latest -= 24 * 3600;
    // Ticks of 100 ns since 0001-01-01 UTC.
    const auto ticks = [](std::time_t t) {
        return std::to_string(static_cast<long long>(t) * 10000000LL + 621355968000000000LL);
    };
    struct Case {
        int resetsAgo;
        int day;
    };
    for (const Case c : {Case{1, 3}, Case{2, 0}}) {
        SCOPED_TRACE(c.resetsAgo);
        fs::remove_all(data);
        {
            auto store = engine::SettingsStore::Open(data);
            ASSERT_TRUE(store);
            store->SetInt("DailyChallengeDC_DAY_INDEX", 2);
            store->SetInt("DailyChallengeDC_TODAY_PROGRESS", required);
            store->SetString("DailyChallengeDC_LAST_RESET_TICKS", ticks(latest - c.resetsAgo * 24 * 3600));
            ASSERT_TRUE(store->Commit());
        }
        const RunResult run = Run("--headless --autoplay --seconds 12 --seed 3 --data-dir '" + data.string() +
                                  "' --report '" + (dir / "r.json").string() + "'");
        ASSERT_EQ(run.status, 0) << run.err;
        const json j = Report("r.json");
        EXPECT_EQ(j["challenge"]["day"], c.day) << j["challenge"];
        EXPECT_EQ(j["challenge"]["progress"], 0) << j["challenge"];
        auto store = engine::SettingsStore::Open(data);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetString("DailyChallengeDC_LAST_RESET_TICKS", ""), ticks(latest));
    }
}

}  // namespace

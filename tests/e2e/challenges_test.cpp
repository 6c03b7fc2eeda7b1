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

}  // namespace

// Fares through the running game, headless, as a player would take them: the car is stood beside a
// waiting fare or his drop-off by the input script's place action; boarding, holding the car, the
// arrow, the fare and the walkers are the game's own.
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <ctime>
#include <map>
#include <vector>

#include "platform/store/settings_store.h"
#include "support/game_runner.h"

namespace {

using nlohmann::json;

constexpr const char* kAcc = "GameplayCanvas/Controls/AccButton";
// The first drive shows the passenger tutorial; its button is up a few seconds after the start.
constexpr const char* kCloseTutorial = "11 click TutorialCanvas/PassengerTutorial/Card/CloseButton\n";

glm::vec3 Vec(const json& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}
float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

// The shipped ordinary fare with some fields changed.
json Profile(const std::string& name, const json& changes) {
    json p = {{"name", name},
              {"title", "x"},
              {"icon", ""},
              {"IconPrefab", ""},
              {"priceMin", 120},
              {"priceMax", 160},
              {"spawnChance", 1.0},
              {"maxInDay", 0},
              {"isVIP", false},
              {"isPriority", false},
              {"isTiming", false},
              {"isGem", false},
              {"exitIfTimeOver", false},
              {"normalCarSpeed", 10.0},
              {"isHaveBag", false},
              {"IsDayOne", true}};
    p.update(changes);
    return p;
}

class FaresTest : public GameRunTest {
  protected:
    fs::path data = dir / "data";
    std::string env;  // prefix for the game's command line, e.g. TAXI_ASSET_DIR=...
    json lastReport;

    // A copy of the shipped assets in this test's folder with the profiles (and, if given, some
    // fare tuning) replaced; the game is pointed at it.
    void UseAssets(const std::vector<json>& profiles, const json& fareChanges = json::object()) {
        const fs::path copy = dir / "assets";
        fs::copy(TAXI_TEST_ASSET_DIR, copy, fs::copy_options::recursive);
        std::ofstream(copy / "Tuning" / "PassengerProfiles.json")
            << json{{"profiles", json(profiles)}}.dump(2);
        json fares = json::parse(Slurp(copy / "Tuning" / "Fares.json"));
        fares.update(fareChanges);
        std::ofstream(copy / "Tuning" / "Fares.json") << fares.dump(2);
        env = "TAXI_ASSET_DIR='" + copy.string() + "'";
    }

    // Plays `actions` (script lines) with a report at each of `times`, then quits; the reports by time.
    // Every run must end well with no error logged.
    std::map<double, json> Play(const std::string& actions, const std::vector<double>& times,
                                const std::string& extraEnv = "") {
        std::multimap<double, std::string> lines;
        std::istringstream in(actions);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.emplace(std::stod(line), line);
        std::map<double, fs::path> files;
        int n = 0;
        for (double t : times) {
            files[t] = dir / ("r" + std::to_string(n++) + ".json");
            std::ostringstream l;
            l << t << " report " << files[t].string();
            lines.emplace(t, l.str());
        }
        std::string script;
        for (const auto& [t, line] : lines) script += line + "\n";
        script += std::to_string(lines.rbegin()->first + 0.3) + " quit\n";
        std::ofstream(dir / "script.txt") << script;
        for (const auto& [t, f] : files) fs::remove(f);
        const RunResult r = Run("--headless --autoplay --seed 3 --data-dir '" + data.string() +
                                    "' --input-script '" + (dir / "script.txt").string() + "'",
                                env + " " + extraEnv);
        EXPECT_EQ(r.status, 0) << r.err;
        std::map<double, json> reports;
        for (const auto& [t, f] : files) {
            if (!fs::exists(f)) {
                ADD_FAILURE() << "no report at " << t << "\n" << r.err;
                continue;
            }
            reports[t] = json::parse(Slurp(f));
            EXPECT_EQ(reports[t]["log"]["error"], 0) << "at " << t << "\n" << r.err;
            EXPECT_TRUE(reports[t]["passengers"].is_object()) << "at " << t;
        }
        return reports;
    }
};

// One drive: a fare waits in the ring round the car, boards a stopped car beside him and holds it
// (the on-screen pedal pressed meanwhile does nothing), the arrow points at his drop-off, stopping
// there pays a fare of his profile into the wallet; then the car drives off along the pavement and
// the walkers there run from it without leaving their areas.
TEST_F(FaresTest, AWaitingFareBoardsIsDrivenAndPaysAndWalkersFleeTheMovingCarInsideTheirAreas) {
    std::string actions = kCloseTutorial;
    actions += "12.1 place passenger\n";
    actions += std::string("12.3 down ") + kAcc + "\n15.05 up " + kAcc + "\n";
    actions += "15.2 place destination\n";
    actions += std::string("16 down ") + kAcc + "\n";
    std::vector<double> times = {12, 12.2, 12.6, 13, 13.5, 14, 15, 15.4};
    for (double t = 16.25; t <= 20.01; t += 0.25) times.push_back(std::round(t * 100) / 100);
    const auto r = Play(actions, times);
    ASSERT_EQ(r.size(), times.size());

    // Waiting in the ring, the car standing where the drive began.
    const json& before = r.at(12);
    ASSERT_GE(before["passengers"]["waiting"].get<int>(), 1) << before.dump();
    const glm::vec3 start = Vec(before["car"]["position"]);
    const json tuning = json::parse(Slurp(fs::path(TAXI_TEST_ASSET_DIR) / "Tuning" / "Fares.json"));
    for (const json& w : before["passengers"]["waiting_list"]) {
        const float d = glm::distance(Vec(w["position"]), start);
        EXPECT_GE(d, 10.0f - 0.5f);
        EXPECT_LE(d, tuning["spawnRadius"].get<float>() + 0.5f);
        EXPECT_EQ(w["profile"], "Passenger_Normal");  // the only day-one profile shipped
    }
    EXPECT_EQ(before["passengers"]["aboard"], 0);
    EXPECT_EQ(before["passengers"]["arrow"]["shown"], false);

    // Boarding: the car is held and does not move, then released once he is in.
    const glm::vec3 stop = Vec(r.at(12.2)["car"]["position"]);
    EXPECT_GT(Flat(stop, start), 1.0f);
    bool heldSeen = false, releasedSeen = false;
    for (double t : {12.2, 12.6, 13.0, 13.5, 14.0, 15.0}) {
        SCOPED_TRACE(t);
        const json& j = r.at(t);
        ASSERT_EQ(j["passengers"]["aboard"], 1) << j["passengers"].dump();
        const bool boarding = j["passengers"]["aboard_list"][0]["boarding"].get<bool>();
        EXPECT_EQ(j["car"]["held_by_passenger"].get<bool>(), boarding);
        EXPECT_FALSE(releasedSeen && boarding) << "held again after boarding";
        heldSeen = heldSeen || boarding;
        releasedSeen = releasedSeen || !boarding;
        EXPECT_LT(Flat(Vec(j["car"]["position"]), stop), 0.3f);
        EXPECT_LT(std::fabs(j["car"]["speed"].get<float>()), 0.5f);
    }
    EXPECT_TRUE(heldSeen);
    EXPECT_TRUE(releasedSeen);

    // The arrow shows his destination.
    const json& aboard = r.at(15);
    ASSERT_TRUE(aboard["passengers"]["active_destination"].is_array());
    const glm::vec3 destination = Vec(aboard["passengers"]["active_destination"]);
    ASSERT_TRUE(aboard["passengers"]["arrow"].is_object()) << "the drive has no arrow";
    EXPECT_EQ(aboard["passengers"]["arrow"]["shown"], true);
    EXPECT_LT(glm::distance(Vec(aboard["passengers"]["arrow"]["target"]), destination), 1e-3f);
    EXPECT_EQ(aboard["passengers"]["delivered"], 0);

    // Stopped within range of it: paid in coins, within the ordinary fare's range.
    const json& paid = r.at(15.4);
    EXPECT_LT(glm::distance(Vec(paid["car"]["position"]), destination), tuning["dropRange"].get<float>());
    EXPECT_EQ(paid["passengers"]["delivered"], 1);
    EXPECT_EQ(paid["passengers"]["aboard"], 0);
    const int fare = paid["coins"].get<int>() - aboard["coins"].get<int>();
    EXPECT_GE(fare, 120);
    EXPECT_LT(fare, 160);
    EXPECT_EQ(paid["passengers"]["earned"]["coins"], fare);
    EXPECT_EQ(paid["passengers"]["earned"]["gems"], 0);
    EXPECT_EQ(paid["gems"], aboard["gems"]);
    EXPECT_EQ(paid["passengers"]["arrow"]["shown"], false);
    EXPECT_TRUE(paid["passengers"]["active_destination"].is_null());

    // Driving off: walkers flee, and none is ever outside his area's outline.
    int mostFleeing = 0;
    float fastest = 0;
    for (const auto& [t, j] : r) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(j["walkers"].is_object());
        EXPECT_EQ(j["walkers"]["outside_area"], 0);
        if (t > 16) {
            mostFleeing = std::max(mostFleeing, j["walkers"]["fleeing"].get<int>());
            fastest = std::max(fastest, j["car"]["speed"].get<float>());
        } else {
            EXPECT_EQ(j["walkers"]["fleeing"], 0) << "nothing to flee from a standing car";
        }
    }
    EXPECT_GT(fastest, 5.0f);
    EXPECT_GE(mostFleeing, 1);
}

std::vector<std::string> AboardProfiles(const json& report) {
    std::vector<std::string> names;
    for (const json& p : report["passengers"]["aboard_list"])
        names.push_back(p["profile"].get<std::string>());
    return names;
}

// Three ordinary fares board (their daily limit is three, so the fourth draw can only be the charter
// fare, whose weight is 0); one is set down and, gone at once, makes room for the charter fare, who
// puts the two others out unpaid and is driven alone.
TEST_F(FaresTest, ACharterFarePutsTheOthersOutWithoutPaying) {
    UseAssets({Profile("Passenger_Normal", {{"maxInDay", 3}}),
               Profile("Passenger_Charter",
                       {{"isPriority", true}, {"spawnChance", 0.0}, {"priceMin", 300}, {"priceMax", 400}})},
              {{"maxPassenger", 3}, {"deactivationDistanceExited", 0}});
    std::string actions = kCloseTutorial;
    actions += "12.1 place passenger\n14.6 place passenger\n17.1 place passenger\n";
    actions += "19.5 place destination\n20.2 place passenger\n";
    const auto r = Play(actions, {12, 19.4, 20, 20.4, 23});
    ASSERT_EQ(r.size(), 5u);
    for (const json& w : r.at(12)["passengers"]["waiting_list"]) EXPECT_EQ(w["profile"], "Passenger_Normal");

    const json& full = r.at(19.4);
    EXPECT_EQ(AboardProfiles(full),
              (std::vector<std::string>{"Passenger_Normal", "Passenger_Normal", "Passenger_Normal"}));
    const json& one = r.at(20);
    EXPECT_EQ(one["passengers"]["delivered"], 1);
    EXPECT_EQ(one["passengers"]["aboard"], 2);
    ASSERT_EQ(one["passengers"]["waiting_list"].size(), 1u) << one["passengers"].dump();
    EXPECT_EQ(one["passengers"]["waiting_list"][0]["profile"], "Passenger_Charter");
    const int paid = one["coins"].get<int>() - full["coins"].get<int>();
    EXPECT_GE(paid, 120);
    EXPECT_LT(paid, 160);

    for (double t : {20.4, 23.0}) {
        SCOPED_TRACE(t);
        const json& j = r.at(t);
        EXPECT_EQ(AboardProfiles(j), std::vector<std::string>{"Passenger_Charter"});
        EXPECT_EQ(j["passengers"]["delivered"], 1);
        EXPECT_EQ(j["coins"], one["coins"]) << "put out fares pay nothing";
        EXPECT_EQ(j["passengers"]["earned"]["coins"], paid);
        ASSERT_TRUE(j["passengers"]["active_destination"].is_array());
        EXPECT_LT(glm::distance(Vec(j["passengers"]["arrow"]["target"]),
                                Vec(j["passengers"]["active_destination"])),
                  1e-3f);
    }
}

// A timed fare whose profile leaves when the time is up: with a huge assumed speed his time is gone
// as soon as he is in, and the standing car loses him unpaid.
TEST_F(FaresTest, ATimedFareWhoseTimeRunsOutLeavesWithoutPaying) {
    UseAssets({Profile("Passenger_Timed",
                       {{"isTiming", true}, {"exitIfTimeOver", true}, {"normalCarSpeed", 1000.0}})});
    std::string actions = kCloseTutorial;
    actions += "12.1 place passenger\n";
    const auto r = Play(actions, {12, 12.3, 15});
    ASSERT_EQ(r.size(), 3u);
    const json& boarding = r.at(12.3);
    ASSERT_EQ(boarding["passengers"]["aboard"], 1) << boarding["passengers"].dump();
    const json& timer = boarding["passengers"]["aboard_list"][0];
    EXPECT_EQ(timer["profile"], "Passenger_Timed");
    // The route's length has come in: metres ÷ 1000 m/s.
    EXPECT_LT(timer["time_allowed"].get<float>(), 1.0f);
    const json& after = r.at(15);
    EXPECT_EQ(after["passengers"]["aboard"], 0);
    EXPECT_EQ(after["passengers"]["exiting"], 1);
    EXPECT_EQ(after["passengers"]["delivered"], 0);
    EXPECT_EQ(after["passengers"]["earned"]["coins"], 0);
    EXPECT_EQ(after["coins"], r.at(12)["coins"]);
    EXPECT_LT(Flat(Vec(after["car"]["position"]), Vec(boarding["car"]["position"])), 0.3f);
    EXPECT_TRUE(after["passengers"]["active_destination"].is_null());
    EXPECT_EQ(after["passengers"]["arrow"]["shown"], false);
}

// The day of the year at UTC + `hours`, as a game running under that fixed zone sees it.
int DayOfYearAt(int hours) {
    const std::time_t t = std::time(nullptr) + static_cast<std::time_t>(hours) * 3600;
    std::tm utc{};
    gmtime_r(&t, &utc);
    return utc.tm_yday + 1;
}

// A profile allowed once a day: the first drive boards one, a drive later the same day sees none of
// it, and a drive on another day (the game run in a zone 26 hours ahead) sees it again.
TEST_F(FaresTest, TheDailyLimitOfAProfileHoldsAcrossARestartUntilAnotherDay) {
    UseAssets({Profile("Passenger_Daily", {{"maxInDay", 1}})});
    const std::string behind = "TZ=AAA+12", ahead = "TZ=BBB-14";  // UTC-12 and UTC+14
    const int today = DayOfYearAt(-12);
    const auto readStore = [this](const char* key) {
        auto store = engine::SettingsStore::Open(data);
        return store ? store->GetInt(key, -100) : -200;
    };

    std::string first = kCloseTutorial;
    first += "12.1 place passenger\n";
    auto r = Play(first, {12, 14}, behind);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_GE(r.at(12)["passengers"]["waiting"].get<int>(), 1);
    EXPECT_GE(r.at(12)["passengers"]["drawn"].get<int>(), 1);
    EXPECT_EQ(AboardProfiles(r.at(14)), std::vector<std::string>{"Passenger_Daily"});
    EXPECT_EQ(readStore("Passenger_Daily,-usedInDay"), 1);
    EXPECT_EQ(readStore("PassengerManagerlastUseDay"), today);

    r = Play("", {10, 14}, behind);
    ASSERT_EQ(r.size(), 2u);
    if (DayOfYearAt(-12) != today) GTEST_SKIP() << "the day changed between the two drives";
    for (const auto& [t, j] : r) {
        SCOPED_TRACE(t);
        EXPECT_EQ(j["is_game_started"], true);
        EXPECT_EQ(j["passengers"]["waiting"], 0);
        EXPECT_EQ(j["passengers"]["drawn"], 0);
    }
    EXPECT_EQ(readStore("Passenger_Daily,-usedInDay"), 1);

    const int tomorrow = DayOfYearAt(14);
    ASSERT_NE(tomorrow, today);
    r = Play("", {14}, ahead);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_GE(r.at(14)["passengers"]["waiting"].get<int>(), 1);
    EXPECT_EQ(readStore("Passenger_Daily,-usedInDay"), 0);
    EXPECT_EQ(readStore("PassengerManagerlastUseDay"), tomorrow);
}

}  // namespace

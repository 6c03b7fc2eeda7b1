// The first drive, played headless through the on-screen controls: the taxi waits on the boulevard in
// front of the garage facing west, and the scripts read the run report at chosen moments of the drive.
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

#include "platform/store/settings_store.h"
#include "support/game_runner.h"

namespace {

constexpr const char* kAcc = "GameplayCanvas/Controls/AccButton";
constexpr const char* kRev = "GameplayCanvas/Controls/RevButton";
constexpr const char* kRight = "GameplayCanvas/Controls/RightButton";
constexpr const char* kNitro = "GameplayCanvas/Controls/NitroButton";

// Play from the splash, then close the first drive's passenger tutorial (its button shows after 3 s;
// later drives do not show it).
constexpr const char* kToDrive =
    "4 click MenuCanvas/Splash/StartButton\n"
    "5 click MenuCanvas/Main/PlayButton\n";
constexpr const char* kCloseTutorial = "9 click TutorialCanvas/PassengerTutorial/Card/CloseButton\n";

class DriveTest : public GameRunTest {
  protected:
    fs::path data() const { return dir / "data"; }

    // A copy of the shipped assets, in this test's folder, whose quality tiers hold no computer cars:
    // for the drives that measure the car against a building and must not meet traffic on the way.
    std::string NoTraffic() {
        const fs::path copy = dir / "assets";
        fs::copy(TAXI_TEST_ASSET_DIR, copy, fs::copy_options::recursive);
        for (const auto& entry : fs::directory_iterator(copy / "QualityProfiles")) {
            nlohmann::json profile = nlohmann::json::parse(Slurp(entry.path()));
            profile["TrafficMaxCar"] = 0;
            std::ofstream(entry.path()) << profile.dump(2);
        }
        return "TAXI_ASSET_DIR='" + copy.string() + "'";
    }

    // Runs the script with a report line every `step` seconds from `from` to `to`; the reports by their
    // time in hundredths of a second. The run must succeed with no error logged.
    std::map<int, nlohmann::json> Drive(const std::string& actions, double from, double to, double step,
                                        bool firstDrive = true, const std::string& env = "") {
        std::string script = kToDrive;
        if (firstDrive) script += kCloseTutorial;
        script += actions;
        std::vector<int> stamps;
        for (double t = from; t <= to + 1e-9; t += step) {
            const int cs = static_cast<int>(std::lround(t * 100));
            stamps.push_back(cs);
            script += std::to_string(cs / 100) + "." + (cs % 100 < 10 ? "0" : "") + std::to_string(cs % 100) +
                      " report " + (dir / ("r" + std::to_string(cs) + ".json")).string() + "\n";
        }
        script += std::to_string(to + 0.5) + " quit\n";
        const fs::path path = dir / "script.txt";
        std::ofstream(path) << SortedByTime(script);
        const fs::path final = dir / "final.json";
        RunResult r = Run("--headless --seed 5 --data-dir '" + data().string() + "' --input-script '" +
                              path.string() + "' --report '" + final.string() + "'",
                          env);
        EXPECT_EQ(r.status, 0) << r.err;
        std::map<int, nlohmann::json> reports;
        for (int cs : stamps) {
            const fs::path p = dir / ("r" + std::to_string(cs) + ".json");
            if (fs::exists(p)) reports[cs] = nlohmann::json::parse(Slurp(p));
        }
        if (fs::exists(final)) {
            finalReport = nlohmann::json::parse(Slurp(final));
            EXPECT_EQ(finalReport["log"]["error"], 0);
        }
        return reports;
    }

    // Report lines are appended after the actions; a script's times may not go backwards.
    static std::string SortedByTime(const std::string& script) {
        std::multimap<double, std::string> byTime;
        std::istringstream in(script);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) byTime.emplace(std::stod(line), line);
        std::string out;
        for (const auto& [t, line] : byTime) out += line + "\n";
        return out;
    }

    static glm::vec3 Pos(const nlohmann::json& j) {
        const auto& p = j["car"]["position"];
        return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    }
    static float Heading(const nlohmann::json& j) { return j["car"]["heading"].get<float>(); }
    static float Speed(const nlohmann::json& j) { return j["car"]["speed"].get<float>(); }
    static float Wear(const nlohmann::json& j, const char* what) {
        return j["car"]["wear"][what].get<float>();
    }
    static glm::vec3 Forward(float headingDegrees) {
        const float h = glm::radians(headingDegrees);
        return {std::sin(h), 0.0f, std::cos(h)};
    }

    void SetStored(const std::string& key, float value) {
        auto store = engine::SettingsStore::Open(data());
        store->SetFloat(key, value);
        ASSERT_TRUE(store->Commit());
    }

    nlohmann::json finalReport;
};

// Five seconds of throttle take the car well down the boulevard along its heading and wear it a
// little; a second of right steering turns it towards the buildings on the north side, and running
// into one costs the body a fiftieth and shakes the camera; the knocks that follow within the crash
// cooldown are light: they shake half as hard and cost nothing.
TEST_F(DriveTest, ThrottleSteerAndCrashIntoABuilding) {
    auto r = Drive(std::string("10 down ") + kAcc + "\n15 down " + kRight + "\n16 up " + kRight + "\n", 9.5,
                   17.5, 0.05, true, NoTraffic());
    ASSERT_TRUE(r.count(950) && r.count(1500)) << "no reports";
    const nlohmann::json& before = r[950];
    const nlohmann::json& after = r[1500];
    ASSERT_FALSE(before["car"].is_null());
    EXPECT_EQ(before["camera"]["name"], "FollowCamera");
    EXPECT_FLOAT_EQ(Speed(before), 0.0f);

    // Straight on: more than 20 m along the heading it started with, and the wear of the distance.
    const float along = glm::dot(Pos(after) - Pos(before), Forward(Heading(before)));
    EXPECT_GT(along, 20.0f);
    EXPECT_NEAR(Heading(after), Heading(before), 1.0f);
    EXPECT_GT(Speed(after), 90.0f);
    for (const char* part : {"wire", "tire", "oil"}) EXPECT_LT(Wear(after, part), 1.0f) << part;
    EXPECT_LT(Wear(after, "gas"), Wear(before, "gas"));
    EXPECT_FLOAT_EQ(Wear(after, "brake"), 1.0f);  // no braking yet

    // Steering right turns the heading clockwise (west is 270, north 360).
    // The boulevard carries traffic, which the taxi may bump into on its way: the crash looked for is
    // the first one after the turn has begun, and its cost is measured from the body just before it.
    int crash = -1;
    float lastBody = Wear(r[1500], "body"), bodyBefore = lastBody;
    for (const auto& [cs, j] : r) {
        if (cs <= 1500) continue;
        const float body = Wear(j, "body");
        const float turnedHere = std::fmod(Heading(j) - Heading(before) + 360.0f, 360.0f);
        if (body < lastBody && crash < 0 && turnedHere > 30.0f && turnedHere < 180.0f) {
            crash = cs;
            bodyBefore = lastBody;
        }
        lastBody = body;
    }
    ASSERT_GT(crash, 0) << "the car hit nothing";
    const float turned = std::fmod(Heading(r[crash]) - Heading(before) + 360.0f, 360.0f);
    EXPECT_GT(turned, 30.0f);
    EXPECT_LT(turned, 180.0f);
    EXPECT_NEAR(Wear(r[crash], "body"), bodyBefore - 1.0f / 50.0f, 1e-4);
    // A hard crash shakes for up to a third of a second at this speed; a knock in the same step may
    // already have shortened it to a light one's.
    const float hardShake = r[crash]["camera"]["shake"].get<float>();
    EXPECT_GT(hardShake, 0.0f);

    // Within the next 1.4 s (inside the cooldown) the car keeps pushing into the wall: at least one more
    // knock shakes the camera again, no harder than half a hard crash, and the body stays where it was.
    bool lightKnock = false;
    float lastShake = hardShake;
    for (const auto& [cs, j] : r) {
        if (cs <= crash || cs > crash + 140) continue;
        const float shake = j["camera"]["shake"].get<float>();
        if (shake > lastShake + 1e-4f) {
            lightKnock = true;
            EXPECT_LE(shake, 0.5f * 0.5f + 1e-3f);  // half of a full-speed hard shake at most
        }
        lastShake = shake;
        EXPECT_NEAR(Wear(j, "body"), bodyBefore - 1.0f / 50.0f, 1e-4) << "at " << cs;
    }
    EXPECT_TRUE(lightKnock);
}

// Reverse pressed at speed first brakes the car to a standstill, holds it there a moment, and only
// then drives backwards.
TEST_F(DriveTest, ReverseAtSpeedBrakesWaitsThenReverses) {
    auto r = Drive(std::string("10 down ") + kAcc + "\n12 up " + kAcc + "\n12 down " + kRev + "\n", 11.9,
                   17.0, 0.05);
    ASSERT_TRUE(r.count(1190) && r.count(1700));
    const glm::vec3 fwd = Forward(Heading(r[1190]));
    ASSERT_GT(Speed(r[1190]), 50.0f);

    // Braking: still rolling forward while the speed value falls towards 0.
    int stopped = -1;
    float lastSpeed = Speed(r[1190]);
    glm::vec3 lastPos = Pos(r[1190]);
    for (const auto& [cs, j] : r) {
        if (cs <= 1200) continue;  // the throttle is let go at 12 s
        const float step = glm::dot(Pos(j) - lastPos, fwd);
        if (Speed(j) < 0) break;
        EXPECT_LE(Speed(j), lastSpeed + 1e-3f) << "at " << cs;
        EXPECT_GE(step, -1e-3f) << "backwards while braking at " << cs;
        if (stopped < 0 && std::abs(step) < 0.02f) stopped = cs;
        lastSpeed = Speed(j);
        lastPos = Pos(j);
    }
    ASSERT_GT(stopped, 0) << "never stood still";
    // The brake holds the car at a standstill for a moment before reverse takes over.
    EXPECT_GE(Speed(r[stopped + 15]), 0.0f);
    EXPECT_LT(glm::length(Pos(r[stopped + 15]) - Pos(r[stopped])), 0.1f);

    // Then backwards, heading unchanged, at about the reverse target.
    const nlohmann::json& end = r[1700];
    EXPECT_LT(Speed(end), -30.0f);
    EXPECT_LT(glm::dot(Pos(end) - Pos(r[stopped]), fwd), -5.0f);
    EXPECT_NEAR(Heading(end), Heading(r[1190]), 1.0f);
    EXPECT_LT(Wear(end, "brake"), 1.0f);  // braking and reversing wear the brakes
}

// Nitro with an empty store eases game time to a stop and opens the nitro page; closing the page
// eases time back and the drive goes on.
TEST_F(DriveTest, NitroWithAnEmptyStoreOpensTheNitroPageAndClosingItRestoresTime) {
    SetStored("NitroValue", 0.0f);
    auto r = Drive(std::string("10 down ") + kNitro + "\n10.5 up " + kNitro +
                       "\n12 click NitroPageCanvas/NitroPage/Card/CloseButton\n",
                   11.5, 14.5, 3.0);
    ASSERT_TRUE(r.count(1150) && r.count(1450));
    EXPECT_NEAR(r[1150]["time_scale"].get<double>(), 0.0, 1e-3);
    EXPECT_FLOAT_EQ(r[1150]["car"]["nitro"].get<float>(), 0.0f);
    // The close button was there to press (a missing one fails the run), and time is back.
    EXPECT_NEAR(r[1450]["time_scale"].get<double>(), 1.0, 1e-3);
    EXPECT_EQ(r[1450]["is_game_started"], true);
}

// A tank that runs dry with no fuel in reserve blocks the car and opens the empty-tank page, which
// freezes time; the emergency refill costs a gem, puts 10 L in and lets the car go again.
TEST_F(DriveTest, ADryTankBlocksTheCarUntilTheEmergencyRefill) {
    // The first drive shows which car is current; the next starts with the least the tank holds (10 L),
    // which full throttle burns in 30 s.
    Drive("", 9.5, 9.5, 1.0);
    const std::string id = finalReport["car"]["id"].get<std::string>();
    SetStored("Car_" + id + "_Gas", 0.0f);
    {
        // Seen already: the fuel tutorial card would cover the screen at a fifth of a tank and let go
        // of the held throttle.
        auto store = engine::SettingsStore::Open(data());
        store->SetInt("Tutorial-Gas", 1);
        ASSERT_TRUE(store->Commit());
    }
    auto r = Drive(std::string("10 down ") + kAcc + "\n46 click EmptyFuelCanvas/EmptyFuel/Card/GasButton\n",
                   10.0, 47.5, 0.5, false);
    ASSERT_TRUE(r.count(1000) && r.count(4550) && r.count(4750));
    EXPECT_NEAR(Wear(r[1000], "gas"), 0.1f, 1e-3);

    // Dry: empty tank, time eased to a stop, the car held where it stood.
    const nlohmann::json& dry = r[4550];
    EXPECT_FLOAT_EQ(Wear(dry, "gas"), 0.0f);
    EXPECT_NEAR(dry["time_scale"].get<double>(), 0.0, 1e-3);
    EXPECT_EQ(dry["gems"], 6);
    int emptied = -1;
    for (const auto& [cs, j] : r)
        if (emptied < 0 && Wear(j, "gas") == 0.0f) emptied = cs;
    EXPECT_GT(emptied, 3500);  // 10 L last about 30 s at full throttle

    // The refill: one gem, 10 L, time back at once, and the held throttle burns it again.
    const nlohmann::json& refilled = r[4750];
    EXPECT_EQ(refilled["gems"], 5);
    EXPECT_NEAR(refilled["time_scale"].get<double>(), 1.0, 1e-3);
    EXPECT_GT(Wear(refilled, "gas"), 0.09f);
    EXPECT_LT(Wear(refilled, "gas"), 0.1f);
}

}  // namespace

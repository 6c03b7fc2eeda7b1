// The attract mode through the running game, headless: behind the splash screen the taxi drives itself
// on a copy of the progress; a touch brings the garage menu back with the saved progress untouched.
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "platform/store/settings_store.h"
#include "support/game_runner.h"

namespace {

using nlohmann::json;

class AttractTest : public GameRunTest {};

TEST_F(AttractTest, TheTaxiDrivesItselfBehindTheTitleAndATouchBringsTheMenuBackWithNothingKept) {
    const fs::path data = dir / "data", during = dir / "during.json", after = dir / "after.json";
    const fs::path script = dir / "s.txt";
    std::ofstream(script) << "25 report " << during.string() << "\n"
                          << "26 touch_down 640 360\n26.1 touch_up 640 360\n"
                          << "36 report " << after.string() << "\n";
    const RunResult r = Run("--headless --attract --seed 2 --data-dir '" + data.string() +
                            "' --input-script '" + script.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const json d = json::parse(Slurp(during)), a = json::parse(Slurp(after));
    // Out on the streets with the autopilot at the wheel and the menu gone.
    EXPECT_EQ(d["is_game_started"], true) << d.dump();
    ASSERT_TRUE(d["autopilot"].is_object()) << d.dump();
    EXPECT_GT(d["autopilot"]["distance"].get<double>(), 10.0) << d["autopilot"];
    EXPECT_TRUE(d["menu_state"].is_null());
    // The touch: the garage menu again, at its main page, and no drive.
    EXPECT_EQ(a["menu_state"], "Main") << a.dump();
    EXPECT_EQ(a["is_game_started"], false);
    EXPECT_TRUE(a["autopilot"].is_null());
    // The drive's writes (the help pages it marked read, the tank, the wear) went to the copy only.
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::Open(data);
    EXPECT_FALSE(store->HasKey("Tutorial-Passenger"));
    EXPECT_FALSE(store->HasKey("Tutorial-Repair"));
    EXPECT_EQ(store->GetInt("Coin", 3000), 3000);
    std::istringstream log(r.err);
    for (std::string line; std::getline(log, line);)
        EXPECT_EQ(line.rfind("[error]", 0), std::string::npos) << line;
}

}  // namespace

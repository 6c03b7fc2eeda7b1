// Runs the built game as a player's shell would and checks what it leaves behind.
#include <nlohmann/json.hpp>

#include <cstdio>

#include "support/game_runner.h"

namespace {

// A computer car switched on or off builds or drops its physics records, a few allocations each; a
// steady frame may allocate that much for every car the traffic switched in it, and nothing else.
constexpr double kAllocsPerSwitch = 12.0, kBytesPerSwitch = 1024.0;
[[maybe_unused]] double SwitchesPerFrame(const nlohmann::json& allocations) {
    const double frames = allocations["frames"].get<double>();
    return frames > 0 ? allocations["pool_switches"].get<double>() / frames : 0.0;
}

TEST_F(GameRunTest, HeadlessRunWritesTheReport) {
    const fs::path report = dir / "r.json";
    auto r = Run("--headless --frames 600 --seed 7 --data-dir '" + (dir / "data").string() + "' --report '" +
                 report.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    auto j = nlohmann::json::parse(Slurp(report));
    EXPECT_EQ(j["frames"], 600);
    EXPECT_NEAR(j["game_seconds"].get<double>(), 10.0, 1e-3);
    EXPECT_EQ(j["seed"], 7);
    EXPECT_EQ(j["store"], (dir / "data" / "settings.db").string());
    for (const char* k : {"median", "p99", "max"}) {
        ASSERT_TRUE(j["frame_ms"][k].is_number()) << k;
        EXPECT_GE(j["frame_ms"][k].get<double>(), 0.0);
    }
    EXPECT_LE(j["frame_ms"]["median"].get<double>(), j["frame_ms"]["p99"].get<double>());
    EXPECT_LE(j["frame_ms"]["p99"].get<double>(), j["frame_ms"]["max"].get<double>());
    EXPECT_EQ(j["log"]["error"], 0);
    EXPECT_GE(j["log"]["info"].get<int>(), 1);
    EXPECT_TRUE(fs::exists(dir / "data" / "settings.db"));
}

// Loading frames (the loader and the city's build) are kept apart from play: they end with the frame
// in which the garage menu first takes touches, the frame the start-up benchmark stops at. The heap
// allocations are those of the play frames after the first two seconds of play.
TEST_F(GameRunTest, ReportKeepsLoadingFramesApartFromPlay) {
    auto startup = Run("--bench startup --seed 7 --data-dir '" + (dir / "first").string() + "'");
    ASSERT_EQ(startup.status, 0) << startup.err;
    int interactiveAt = 0;
    ASSERT_EQ(
        std::sscanf(startup.out.c_str(), "startup: %*f ms from process start to an interactive main menu (%d",
                    &interactiveAt),
        1)
        << startup.out;
    EXPECT_NE(startup.out.find("flat out"), std::string::npos) << startup.out;

    const fs::path report = dir / "r.json";
    auto r = Run("--headless --frames 300 --seed 7 --data-dir '" + (dir / "data").string() + "' --report '" +
                 report.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(Slurp(report));
    const auto& loading = j["frame_ms_loading"];
    const auto& play = j["frame_ms_play"];
    EXPECT_EQ(loading["frames"], interactiveAt - 1);
    EXPECT_EQ(loading["frames"].get<int>() + play["frames"].get<int>(), 300);
    for (const auto* part : {&loading, &play}) {
        EXPECT_LE((*part)["median"].get<double>(), (*part)["p99"].get<double>());
        EXPECT_LE((*part)["p99"].get<double>(), (*part)["max"].get<double>());
        EXPECT_LE((*part)["max"].get<double>(), j["frame_ms"]["max"].get<double>());
    }
    EXPECT_EQ(j["allocations"]["frames"], play["frames"].get<int>() - 120);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(j["allocations"]["per_frame"].is_null());  // the sanitizer's operator new counts nothing
#else
    // A steady menu frame allocates nothing but what the traffic behind the menu switches, and the odd
    // contact list grown when two of its cars first touch (one allocation in twenty frames at most): a
    // system that starts allocating every frame fails here.
    ASSERT_TRUE(j["allocations"]["per_frame"].is_number()) << j["allocations"];
    const double menuSwitches = SwitchesPerFrame(j["allocations"]);
    EXPECT_LE(j["allocations"]["per_frame"].get<double>(), 0.05 + kAllocsPerSwitch * menuSwitches)
        << j["allocations"];
    EXPECT_LE(j["allocations"]["bytes_per_frame"].get<double>(), 64.0 + kBytesPerSwitch * menuSwitches)
        << j["allocations"];
#endif
}

// A drive's frames all but never allocate: the car under full throttle down the boulevard, with the
// fuel saved every second and the wear written every 20 m, both inside the counted frames. What is
// left comes with a change, not with a frame: a read-out laid out afresh when its text changes, a
// new contact pair, a card shown (about one allocation in seven frames); a system that allocates
// every frame fails here.
TEST_F(GameRunTest, SteadyDriveFramesAllocateOnlyWhenSomethingChanges) {
    const fs::path script = dir / "drive.txt", report = dir / "r.json";
    std::ofstream(script) << "3 key_down Up\n";
    auto r = Run("--headless --autoplay --seconds 7 --seed 7 --data-dir '" + (dir / "data").string() +
                 "' --input-script '" + script.string() + "' --report '" + report.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(Slurp(report));
    ASSERT_EQ(j["is_game_started"], true);
    // The traffic's block: cars driving, and every car its pool holds.
    ASSERT_TRUE(j["traffic"].is_object()) << j["traffic"];
    ASSERT_TRUE(j["traffic"]["active"].is_number_integer()) << j["traffic"];
    EXPECT_LE(j["traffic"]["active"].get<int>(), j["traffic"]["pooled"].get<int>()) << j["traffic"];
    // The drive really ran through the counted frames: the wear is written at 20 m driven.
    EXPECT_GT(j["car"]["speed"].get<double>(), 10.0) << j["car"];
    EXPECT_LT(j["car"]["wear"]["wire"].get<double>(), 1.0) << j["car"];
    EXPECT_GE(j["allocations"]["frames"].get<int>(), 120);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(j["allocations"]["per_frame"].is_null());
#else
    ASSERT_TRUE(j["allocations"]["per_frame"].is_number()) << j["allocations"];
    const double switches = SwitchesPerFrame(j["allocations"]);
    EXPECT_LE(j["allocations"]["per_frame"].get<double>(), 0.25 + kAllocsPerSwitch * switches)
        << j["allocations"];
    EXPECT_LE(j["allocations"]["bytes_per_frame"].get<double>(), 64.0 + kBytesPerSwitch * switches)
        << j["allocations"];
#endif
}

TEST_F(GameRunTest, QualityLevelSetsTheRenderSizeAndScreenshotsKeepTheScreenSize) {
    const fs::path report = dir / "r.json", shot = dir / "s.png";
#if defined(__SANITIZE_ADDRESS__)
    // Started from a sanitized test process, the leak checker's tracer crashes stopping the GL
    // driver's threads at exit (the same run started from a shell checks clean): memory errors are
    // still caught, leaks are left to the other runs.
    const std::string env = "ASAN_OPTIONS=detect_leaks=0";
#else
    const std::string env;
#endif
    auto r = Run("--headless --frames 3 --quality 0 --data-dir '" + (dir / "data").string() + "' --report '" +
                     report.string() + "' --screenshot '" + shot.string() + "'",
                 env);
    ASSERT_EQ(r.status, 0) << r.err;
    auto j = nlohmann::json::parse(Slurp(report));
    EXPECT_EQ(j["render"]["quality"], "Lowest");
    if (j["render"]["backend"] == "null") GTEST_SKIP() << "no offscreen GL here";
    EXPECT_EQ(j["render"]["render_size"], nlohmann::json::array({640, 360}));
    // The PNG header's size fields: 1280 x 720, the screen.
    std::string png = Slurp(shot);
    ASSERT_GT(png.size(), 24u);
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t(png[at])) << 24) |
               (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint32_t(std::uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 1280u);
    EXPECT_EQ(be32(20), 720u);

    // --size picks the screen: a 19.5:9 phone's shape, drawn at half size on the lowest level.
    r = Run("--headless --frames 3 --quality 0 --size 1560x720 --data-dir '" + (dir / "data").string() +
            "' --report '" + report.string() + "' --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    j = nlohmann::json::parse(Slurp(report));
    EXPECT_EQ(j["render"]["render_size"], nlohmann::json::array({780, 360}));
    png = Slurp(shot);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(be32(16), 1560u);
    EXPECT_EQ(be32(20), 720u);
}

TEST_F(GameRunTest, GameSecondsBoundTheRun) {
    const fs::path report = dir / "r.json";
    auto r = Run("--headless --seconds 2 --data-dir '" + (dir / "data").string() + "' --report '" +
                 report.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    auto j = nlohmann::json::parse(Slurp(report));
    EXPECT_EQ(j["frames"], 120);
}

TEST_F(GameRunTest, BadOptionPrintsUsageAndExitsTwo) {
    for (const std::string args : {"--frame 3", "--frames", "--frames ten", "--bogus"}) {
        auto r = Run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("usage: taxi"), std::string::npos) << args;
        EXPECT_TRUE(r.out.empty()) << args;
    }
    auto r = Run("--frame 3");
    EXPECT_EQ(r.err.rfind("taxi: unknown option '--frame'", 0), 0u) << r.err;
}

TEST_F(GameRunTest, HelpAndVersion) {
    auto help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--data-dir DIR"), std::string::npos);
    auto version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("taxi ", 0), 0u);
}

TEST_F(GameRunTest, UnwritableReportIsAFailure) {
    auto r = Run("--headless --frames 1 --data-dir '" + (dir / "data").string() + "' --report '" +
                 (dir / "missing" / "r.json").string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos);
}

TEST_F(GameRunTest, SceneOptionPicksTheFirstSceneAndRefusesUnknownOnes) {
    const fs::path report = dir / "r.json";
    auto r = Run("--headless --frames 2 --scene Loading --data-dir '" + (dir / "data").string() +
                 "' --report '" + report.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    auto j = nlohmann::json::parse(Slurp(report));
    EXPECT_EQ(j["scene"], "Loading");
    EXPECT_EQ(j["render"]["backend"], "null");  // no pixels needed: no GL
    EXPECT_GT(j["render"]["draw_calls"], 0);    // though the loader's screen is still counted

    auto bad = Run("--headless --frames 2 --scene Nowhere --data-dir '" + (dir / "data").string() + "'");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown scene 'Nowhere'"), std::string::npos) << bad.err;
}

TEST_F(GameRunTest, HeadlessScreenshotDrawsTheDemoStreet) {
    const fs::path report = dir / "r.json", shot = dir / "demo.png";
    auto r = Run("--headless --scene Demo --screenshot '" + shot.string() + "' --seed 3 --data-dir '" +
                 (dir / "data").string() + "' --report '" + report.string() + "'");
    auto j = nlohmann::json::parse(Slurp(report));
    if (j["render"]["backend"] == "null") {
        EXPECT_EQ(r.status, 1);  // asked for pixels and could not make any
        GTEST_SKIP() << "no offscreen GL ES context here: " << r.err;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(j["frames"], 60);
    EXPECT_EQ(j["scene"], "Demo");
    EXPECT_EQ(j["render"]["backend"], "gles3");
    // Hundreds of boxes, batched by material into a few dozen calls.
    EXPECT_GT(j["render"]["draw_calls"].get<int>(), 10);
    EXPECT_LT(j["render"]["draw_calls"].get<int>(), 100);
    EXPECT_GT(j["render"]["triangles"].get<int>(), 1000);
    const std::string png = Slurp(shot);
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");

    auto unwritable = Run("--headless --frames 1 --screenshot '" + (dir / "missing" / "x.png").string() +
                          "' --data-dir '" + (dir / "data").string() + "'");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("taxi: no screenshot"), std::string::npos) << unwritable.err;
}

TEST_F(GameRunTest, WindowedRunDrawsThroughTheWindowAndFallsBackWithoutADisplay) {
    const fs::path report = dir / "r.json", shot = dir / "w.png";
    const std::string args = "--frames 3 --scene Demo --data-dir '" + (dir / "data").string() +
                             "' --report '" + report.string() + "'";
    // SDL's offscreen video driver stands in for a display: the window code path, nothing on screen.
    auto r = Run(args + " --screenshot '" + shot.string() + "'", "SDL_VIDEODRIVER=offscreen");
    auto j = nlohmann::json::parse(Slurp(report));
    if (j["render"]["window"] != true) GTEST_SKIP() << "no GL ES window here: " << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(j["render"]["backend"], "gles3");
    EXPECT_TRUE(fs::exists(shot));

    auto none = Run(args, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    ASSERT_EQ(none.status, 0) << none.err;
    const auto k = nlohmann::json::parse(Slurp(report));
    EXPECT_EQ(k["render"]["window"], false);
    EXPECT_EQ(k["render"]["backend"], "null");
    EXPECT_EQ(k["log"]["warning"], 1);  // the fallback says so, once
}

// A script plays a player's taps on the demo's button, takes a picture mid-run and quits.
TEST_F(GameRunTest, InputScriptTapsButtonsAndStopsOnABadLine) {
    const fs::path script = dir / "play.txt", shot = dir / "mid.png", report = dir / "r.json";
    std::ofstream(script) << "# two taps on the start button\n"
                             "0.5 click UiDemoCanvas/DemoPanel/StartButton\n"
                             "1.0 click UiDemoCanvas/DemoPanel/StartButton\n"
                             "1.2 screenshot "
                          << shot.string()
                          << "\n"
                             "1.25 report "
                          << (dir / "mid.json").string()
                          << "\n"
                             "1.5 quit\n";
    const std::string common = " --headless --scene Demo --data-dir '" + (dir / "data").string() + "'";
    auto r = Run("--input-script '" + script.string() + "' --report '" + report.string() + "'" + common,
                 "env -u TAXI_LOG_QUIET");
    const auto j = nlohmann::json::parse(Slurp(report));
    std::size_t presses = 0;
    for (auto at = r.err.find("[Demo] start button pressed"); at != std::string::npos;
         at = r.err.find("[Demo] start button pressed", at + 1))
        ++presses;
    EXPECT_EQ(presses, 2u) << r.err;
    EXPECT_EQ(j["frames"], 90);  // quit at 1.5 s of 1/60 s frames
    // A report line writes the report of its own frame, with the game's fields.
    const auto mid = nlohmann::json::parse(Slurp(dir / "mid.json"));
    EXPECT_EQ(mid["frames"], 75);
    EXPECT_EQ(mid["scene"], "Demo");
    EXPECT_TRUE(mid.contains("time_scale"));
    if (j["render"]["backend"] == "null") {
        EXPECT_EQ(r.status, 1);  // the picture could not be taken
    } else {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::exists(shot));
    }

    // An object that is not there when its time comes stops the run with the line's number.
    std::ofstream(script)
        << "0.1 click UiDemoCanvas/DemoPanel/StartButton\n0.2 down UiDemoCanvas/NoSuchButton\n"
           "5 quit\n";
    auto missing =
        Run("--input-script '" + script.string() + "' --report '" + report.string() + "'" + common);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("line 2:"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("UiDemoCanvas/NoSuchButton"), std::string::npos) << missing.err;
    EXPECT_LT(nlohmann::json::parse(Slurp(report))["frames"].get<int>(), 30);

    // A line that does not parse is refused before anything starts.
    fs::remove(report);
    std::ofstream(script) << "0.1 key_down Up\n0.2 key_up Up\n0.3 honk loudly\n";
    auto bad = Run("--input-script '" + script.string() + "' --report '" + report.string() + "'" + common);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("line 3:"), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(report));
}

// What a script cannot be is refused before the run starts, with a short message and status 2.
TEST_F(GameRunTest, InputScriptThatCannotRunIsRefusedUpFront) {
    const fs::path script = dir / "play.txt", report = dir / "r.json";
    const std::string common = " --headless --scene Demo --data-dir '" + (dir / "data").string() +
                               "' --report '" + report.string() + "'";
    auto folder = Run("--input-script '" + dir.string() + "'" + common);
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.err.find("it is a folder"), std::string::npos) << folder.err;
    EXPECT_FALSE(fs::exists(report));

    // A time no run reaches would keep a headless run going for ever.
    for (const char* line : {"1e308 quit\n", "0.5 click UiDemoCanvas/DemoPanel/StartButton\n86400 quit\n"}) {
        std::ofstream(script) << line;
        auto r = Run("--input-script '" + script.string() + "'" + common);
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_NE(r.err.find("times are at most 3600 s"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(report));
    }

    // A megabyte line is named by its length, not echoed.
    std::ofstream(script) << "0 click " << std::string(2u << 20, 'A') << "\n";
    auto huge = Run("--input-script '" + script.string() + "'" + common, "env -u TAXI_LOG_QUIET");
    EXPECT_EQ(huge.status, 2);
    EXPECT_NE(huge.err.find("line 1: the line is 2097160 bytes long"), std::string::npos) << huge.err.size();
    EXPECT_LT(huge.err.size(), 4096u);
}

// The real desktop path: an X server (Xvfb), an SDL window with a GL ES context, and mouse clicks
// from outside that must land on the demo's button (window pixels from the top-left turned into
// screen pixels from the bottom-left on the way in).
TEST_F(GameRunTest, RealWindowTakesMouseClicks) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/setup installs them)";
    const fs::path script = dir / "click.sh", err = dir / "game.err", report = dir / "r.json";
    // Every wait is bounded, so a game that never opens its window fails the test instead of hanging it.
    std::ofstream(script)
        << "'" << TAXI_BINARY << "' --seconds 60 --scene Demo --data-dir '" << (dir / "data").string()
        << "' --report '" << report.string() << "' 2>'" << err.string() << "' &\n"
        << "pid=$!\n"
        << "for i in $(seq 300); do grep -q 'loaded scene Demo' '" << err.string()
        << "' && break; sleep 0.1; done\n"
        << "wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Taxi$' | head -1)\n"
        << "if [ -z \"$wid\" ]; then kill -TERM $pid; wait $pid; exit 3; fi\n"
        << "sleep 0.5\n"
        << "for n in 1 2 3; do xdotool mousemove --window \"$wid\" 184 164 click 1; sleep 0.4; done\n"
        << "kill -TERM $pid\n"
        << "wait $pid\n";
    auto r = RunCommand("env -u TAXI_LOG_QUIET xvfb-run -a -s '-screen 0 1280x720x24' bash '" +
                        script.string() + "'");
    const std::string log = Slurp(err);
    ASSERT_EQ(r.status, 0) << r.err << log;
    const auto j = nlohmann::json::parse(Slurp(report));
    ASSERT_EQ(j["render"]["window"], true) << log;
    std::size_t presses = 0;
    for (auto at = log.find("[Demo] start button pressed"); at != std::string::npos;
         at = log.find("[Demo] start button pressed", at + 1))
        ++presses;
    EXPECT_EQ(presses, 3u) << log;
}

}  // namespace

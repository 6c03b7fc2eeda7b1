#pragma once
// The game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::optional<std::int64_t> frames;  // stop after this many frames
    std::optional<double> seconds;       // stop after this much game time
    std::optional<std::uint32_t> seed;
    std::string dataDir;         // empty: the user's data folder
    std::string reportPath;      // empty: no report
    std::string screenshotPath;  // empty: no screenshot
    bool fullscreen = false;
    int width = 1280, height = 720;  // the window's size, or the offscreen picture's
    std::string scene;               // empty: the game's first scene
    std::string inputScript;         // empty: no scripted input
    std::optional<int> quality;      // the engine's quality level; none: its default
    bool autoPlay = false;           // start a drive as soon as the city is up, skipping the menu
    bool autopilot = false;          // the autoplay drive, driven by the autopilot
    std::optional<int> fares;        // with the autopilot: stop once it has completed this many fares
    bool attract = false;            // the attract mode at once, without waiting for an idle splash
    // A measuring run: "startup", "drive", "crowd", "traffic" or "autopilot" (empty: a normal run).
    std::string bench;
    bool paced = false;         // a measuring run keeps real time, as a phone's frames do
    int crowdCars = 200;        // --bench crowd: parked computer cars
    int crowdFigures = 1000;    // --bench crowd: figures on the pavements
    int trafficCars = 30;       // --bench traffic: computer cars kept driving
    bool rebuildLanes = false;  // write assets/City/lanes.json from the city's plan and exit
    bool help = false;
    bool version = false;
};

// The largest crowd --bench crowd places, each kind.
inline constexpr int kMaxCrowd = 10000;
// The most computer cars --bench traffic keeps driving.
inline constexpr int kMaxTraffic = 2000;
// The most fares --fares waits for.
inline constexpr int kMaxFares = 1000;

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was understood
    bool ok() const { return error.empty(); }
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage(const std::string& program);

}  // namespace app

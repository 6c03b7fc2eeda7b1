/*
 * Turns the command line into Options or a single error message, and builds the help text.
 * Arguments are read once from left to right; each option checks its own value before storing it,
 * and the first bad one ends the reading. Rules that tie one option to another are checked only
 * after the last argument, so options may come in any order. When an option is repeated, the later
 * value wins. Nothing is printed or run here: help and version only set flags for the caller, who
 * must look at the error first, since Options may be half filled when there is one.
 */
#include "app/cli.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/render/quality_settings.h"

namespace app {

namespace {

// Accepts the text only if all of it is one number that fits T. from_chars skips no spaces and
// takes no plus sign, so " 5", "+5" and "12x" all fail, as does a value too large for T. With an
// unsigned T a minus sign fails too.
template <typename T>
bool ParseInteger(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Reads a decimal number through a stream, so unlike ParseInteger it lets leading spaces and a
// plus sign pass.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    std::istringstream in(text);
    // Without this the global locale could expect a comma, and "1.5" would stop being read at the
    // dot.
    in.imbue(std::locale::classic());
    in >> out;
    // eof() holds only when the number ran to the end of the text: "1.5s" leaves the s unread and
    // is refused. A value too large for a double, such as 1e999, sets fail().
    return !in.fail() && in.eof() && std::isfinite(out);
}

}  // namespace

// The upper limits come from the constants in cli.h and follow them, but the defaults in the text
// (1280x720, 200, 1000, 30) are typed by hand and have to be changed together with the
// initialisers in Options. A new option needs its lines here as well as a branch in
// ParseCommandLine.
std::string Usage(const std::string& program) {
    std::ostringstream out;
    out << "usage: " << program << " [options]\n"
        << "  --headless         run without a window or sound (fixed 1/60 s frames)\n"
        << "  --frames N         stop after N frames\n"
        << "  --seconds S        stop after S seconds of game time\n"
        << "  --seed N           seed the random generator (0..4294967295)\n"
        << "  --data-dir DIR     keep settings in DIR instead of the user's data folder\n"
        << "  --report PATH      write a JSON report of the run to PATH at exit\n"
        << "  --screenshot PATH  write the last frame as a PNG to PATH at exit (60 frames\n"
        << "                     unless --frames or --seconds say otherwise)\n"
        << "  --fullscreen       fill the screen instead of opening a 1280x720 window\n"
        << "  --size WxH         the window's size, or a headless picture's (e.g. 1560x720 for a\n"
        << "                     19.5:9 phone); 160 to 4096 pixels each way\n"
        << "  --quality N        draw at the engine's quality level N (0 lowest; default 7)\n"
        << "  --scene NAME       start in the scene NAME\n"
        << "  --input-script F   play the timed actions in F (click, down, up, key_down, key_up,\n"
        << "                     touch_down, touch_move, touch_up, pad_down, pad_up, pad_axis,\n"
        << "                     pad_unplug, screenshot, report, place, quit); headless, the\n"
        << "                     run ends when the script has played out\n"
        << "  --autoplay         skip the garage menu and start a drive once the city is up\n"
        << "  --autopilot        the --autoplay drive with the autopilot driving fares\n"
        << "  --fares N          with --autopilot: end the run once it has completed N fares (1.."
        << kMaxFares << ")\n"
        << "  --attract          start the attract mode as soon as the splash screen is up (the taxi\n"
        << "                     drives itself behind the title; a touch brings the menu back)\n"
        << "  --bench startup    measure the time from process start to an interactive main menu,\n"
        << "                     print it and exit (headless, frames as fast as possible)\n"
        << "  --bench drive      start a drive, steer the car through the streets for 20 s and\n"
        << "                     print the frame CPU time, draw calls, heap allocations per frame\n"
        << "                     and the distance driven\n"
        << "  --bench crowd      the drive of --bench drive with parked cars and figures along the\n"
        << "                     streets; prints draw calls, triangles, frame CPU time and allocations\n"
        << "  --crowd-cars N     with --bench crowd: this many parked cars (0.." << kMaxCrowd
        << ", default 200)\n"
        << "  --crowd-figures N  with --bench crowd: this many figures (0.." << kMaxCrowd
        << ", default 1000)\n"
        << "  --bench traffic    the drive of --bench drive among computer cars: waits until they are\n"
        << "                     all on the streets, then prints frame CPU time, draw calls and\n"
        << "                     allocations\n"
        << "  --traffic-cars N   with --bench traffic: this many computer cars (1.." << kMaxTraffic
        << ", default 30)\n"
        << "  --bench autopilot  an autopilot drive of 600 s of game time from a fresh data folder;\n"
        << "                     prints the frame CPU time and the fares, recoveries and distance\n"
        << "  --paced            with --bench: keep real time at the target frame rate, as a phone\n"
        << "                     does, instead of drawing frames as fast as possible\n"
        << "  --rebuild-lanes    generate the city's lane network from City/city.json, check it and\n"
        << "                     write it to City/lanes.json under the assets folder, then exit\n"
        << "  --help             show this help\n"
        << "  --version          show the version\n";
    return out.str();
}

// Expects the arguments without the program's name, as the first element is already read as an
// option. For {"--frames", "120", "--headless"} the first pass takes "120" as its value and moves
// i to 1, so the next pass starts at "--headless".
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // The counts have defaults, so their values cannot tell "--crowd-cars 200" from no option at
    // all; these flags can.
    bool crowdCarsGiven = false, crowdFiguresGiven = false, trafficCarsGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like: "--scene --headless" names a scene
        // "--headless". When it returns false the error is already set, so the branches just
        // return r.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            // Moving i here keeps the loop from reading the value as an option; `a` still refers
            // to the option's name for later messages.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--rebuild-lanes") {
            o.rebuildLanes = true;
        } else if (a == "--frames") {
            if (!value(v)) return r;
            std::int64_t n = 0;
            // 0 is allowed: the frame loop in game_app.cpp then ends before its first frame.
            if (!ParseInteger(v, n) || n < 0) {
                r.error = "--frames needs a whole number of frames, 0 or more, not '" + v + "'";
                return r;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            double s = 0;
            if (!ParseNumber(v, s) || s < 0) {
                r.error = "--seconds needs a number of seconds, 0 or more, not '" + v + "'";
                return r;
            }
            o.seconds = s;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            std::uint32_t s = 0;
            // The 32-bit type does the range check: 4294967296 does not fit and fails, and so does
            // -1.
            if (!ParseInteger(v, s)) {
                r.error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'";
                return r;
            }
            o.seed = s;
        } else if (a == "--quality") {
            if (!value(v)) return r;
            // The highest level follows the engine's table as it stands at this moment: eight
            // levels give 7. The cast to int matters for an empty table, where top becomes -1 and
            // every level is refused.
            const int top = static_cast<int>(engine::QualitySettings::levels().size()) - 1;
            int q = 0;
            if (!ParseInteger(v, q) || q < 0 || q > top) {
                r.error = "--quality needs a level from 0 to " + std::to_string(top) + ", not '" + v + "'";
                return r;
            }
            o.quality = q;
        } else if (a == "--bench") {
            if (!value(v)) return r;
            // These names are repeated in the message below, in Usage and in RunGame's choice of
            // parts; a new bench has to be added to each.
            if (v != "startup" && v != "drive" && v != "crowd" && v != "traffic" && v != "autopilot") {
                r.error =
                    "--bench knows 'startup', 'drive', 'crowd', 'traffic' and 'autopilot', not '" + v + "'";
                return r;
            }
            o.bench = v;
            // A measuring run never opens a window, whether or not --headless is given.
            o.headless = true;
        } else if (a == "--crowd-cars" || a == "--crowd-figures") {
            if (!value(v)) return r;
            int n = 0;
            // The range is tested only once the text has parsed. 0 is allowed, so a crowd can be
            // cars alone or figures alone.
            if (!ParseInteger(v, n) || n < 0 || n > kMaxCrowd) {
                r.error =
                    a + " needs a whole number from 0 to " + std::to_string(kMaxCrowd) + ", not '" + v + "'";
                return r;
            }
            (a == "--crowd-cars" ? o.crowdCars : o.crowdFigures) = n;
            (a == "--crowd-cars" ? crowdCarsGiven : crowdFiguresGiven) = true;
        } else if (a == "--traffic-cars") {
            if (!value(v)) return r;
            int n = 0;
            // Unlike the crowd's counts this starts at 1, so a traffic run has at least one
            // computer car to wait for.
            if (!ParseInteger(v, n) || n < 1 || n > kMaxTraffic) {
                r.error = a + " needs a whole number from 1 to " + std::to_string(kMaxTraffic) + ", not '" +
                          v + "'";
                return r;
            }
            o.trafficCars = n;
            trafficCarsGiven = true;
        } else if (a == "--fares") {
            if (!value(v)) return r;
            int n = 0;
            if (!ParseInteger(v, n) || n < 1 || n > kMaxFares) {
                r.error =
                    a + " needs a whole number from 1 to " + std::to_string(kMaxFares) + ", not '" + v + "'";
                return r;
            }
            // An optional shows by itself whether it was given, so --fares needs no flag like
            // those of the counts above.
            o.fares = n;
        } else if (a == "--paced") {
            o.paced = true;
        } else if (a == "--size") {
            if (!value(v)) return r;
            // "1560x720" splits at index 4 into "1560" and "720". "x720" fails on its empty width
            // and "1560x720x2" on the rest "720x2"; a capital X is not a separator.
            const std::size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseInteger(v.substr(0, x), w) ||
                !ParseInteger(v.substr(x + 1), h) || w < 160 || h < 160 || w > 4096 || h > 4096) {
                r.error = "--size needs WIDTHxHEIGHT in pixels, each 160 to 4096, not '" + v + "'";
                return r;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--autoplay") {
            o.autoPlay = true;
        } else if (a == "--attract") {
            o.attract = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
            // Set here because the autopilot drives the autoplay drive: --autopilot alone is
            // enough to skip the menu.
            o.autoPlay = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--screenshot" || a == "--scene" || a == "--input-script") {
            if (!value(v)) return r;
            // An empty string in Options means the option was not given, so an empty argument is
            // refused instead of being silently ignored.
            if (v.empty()) {
                r.error = a == "--scene"        ? "--scene needs a scene name"
                          : a == "--screenshot" ? "--screenshot needs a file path"
                                                : "--input-script needs a file path";
                return r;
            }
            (a == "--scene" ? o.scene : a == "--screenshot" ? o.screenshotPath : o.inputScript) = v;
        } else if (a == "--data-dir" || a == "--report") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = a == "--data-dir" ? "--data-dir needs a folder" : "--report needs a file path";
                return r;
            }
            (a == "--data-dir" ? o.dataDir : o.reportPath) = v;
        } else {
            // A stray value, such as a bare "120", ends up here too.
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    // Options of a measuring run mean nothing without it; saying so beats ignoring them.
    if ((crowdCarsGiven || crowdFiguresGiven) && o.bench != "crowd")
        r.error = std::string(crowdCarsGiven ? "--crowd-cars" : "--crowd-figures") + " needs --bench crowd";
    else if (trafficCarsGiven && o.bench != "traffic")
        r.error = "--traffic-cars needs --bench traffic";
    else if (o.fares && !o.autopilot)
        r.error = "--fares needs --autopilot";
    else if (o.paced && o.bench.empty())
        r.error = "--paced needs --bench";
    // The checks above see the finished options, so "--crowd-cars 50 --bench crowd" passes in
    // either order. Only the first broken rule is reported, and --crowd-cars is named when both
    // crowd counts lack their bench. --fares asks for the --autopilot flag itself; --bench
    // autopilot does not set it.
    return r;
}

}  // namespace app

#pragma once
// The pieces a run is made of. The loop (game_app.cpp) draws the frames; each kind of run is one part
// that looks in before and after every frame and may end the run. A new kind of run adds a part.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/alloc_count.h"
#include "app/cli.h"
#include "app/run_report.h"
#include "platform/input/input_script_player.h"

namespace engine {
class Engine;
class InputSystem;
class RenderDevice;
}  // namespace engine

namespace app {

// What the parts share while the engine runs.
struct RunContext {
    const Options& options;
    engine::Engine& engine;
    engine::RenderDevice& device;
    FrameTimeStats& frameTimes;
    FramePhases& phases;
    const RunReport& report;
    int status = 0;          // the exit status so far: 1 once something asked for could not be done
    AllocTally frameAllocs;  // the heap allocations of the frame just drawn
};

// Whether the frame just drawn still belongs to loading: the loader's scene, or the city's scene
// before it first takes input (its menu faded in, or the car of a drive without the menu ready).
// Scenes looked at on their own are play from their first frame. `interactive` carries across frames.
bool IsLoadingFrame(engine::Engine& engine, bool& interactive);

class RunPart {
  public:
    virtual ~RunPart() = default;
    virtual void BeforeFrame(RunContext&) {}
    // Once the frame is drawn; false ends the run after it.
    virtual bool AfterFrame(RunContext&) { return true; }
};

// A window or an open-ended run keeps to real time; a bounded headless run goes flat out on fixed
// 1/60 s frames.
class FramePacer {
  public:
    FramePacer(engine::RenderDevice& device, bool paced) : device_(device), paced_(paced) {}
    // The time the coming frame covers.
    float NextDt(bool firstFrame);
    // Sleeps until the next frame is due, when the swap does not already keep the pace.
    void Wait();

  private:
    bool ShouldSleep() const;
    using Clock = std::chrono::steady_clock;
    engine::RenderDevice& device_;
    bool paced_;
    Clock::time_point next_ = Clock::now(), last_ = Clock::now();
};

// --bench startup: the time from process start to an interactive main menu.
class StartupBench final : public RunPart {
  public:
    bool AfterFrame(RunContext& run) override;
};

// --bench drive and --bench crowd: once the car takes input, steers it round the blocks by the garage
// for a fixed number of frames and prints the frame CPU time, draw calls, triangles, heap allocations
// per frame (from the third second on) and the distance driven. With a crowd, places it along the
// streets as soon as the city is up, well before the drive starts.
class DriveBench final : public RunPart {
  public:
    struct Crowd {
        int cars = 0, figures = 0;
    };
    struct Traffic {
        int cars = 0;
    };
    DriveBench() = default;
    explicit DriveBench(Crowd crowd) : crowd_(crowd) {}
    explicit DriveBench(Traffic traffic) : traffic_(traffic) {}

    void BeforeFrame(RunContext& run) override;
    bool AfterFrame(RunContext& run) override;

  private:
    void Print(RunContext& run);

    // Holds the traffic at the wanted size; true once it is all on the streets.
    bool TrafficReady();

    std::optional<Crowd> crowd_;
    std::optional<Traffic> traffic_;
    int trafficLeast_ = 0;  // fewest computer cars driving in a measured frame
    bool crowdPlaced_ = false;
    int carsPlaced_ = 0, figuresPlaced_ = 0;
    std::vector<int> drawCalls_;        // per measured frame
    std::vector<long long> triangles_;  // per measured frame
    long long frame_ = -1;              // measured frames so far; -1 before the car is ready
    double metres_ = 0;                 // the path driven, frame by frame
    glm::vec3 start_{0.0f}, last_{0.0f};
    std::uint64_t steadyFrames_ = 0;  // measured frames counted for allocations
    AllocTally steadyAllocs_;
};

// --bench autopilot: once the car takes input, lets the autopilot drive fares for 600 s of game time
// and prints the frame CPU time with the fares, stuck recoveries and distance it drove.
class AutopilotBench final : public RunPart {
  public:
    static constexpr double kSeconds = 600.0;
    bool AfterFrame(RunContext& run) override;

  private:
    double start_ = -1.0;  // game time the drive became ready; < 0 before
    long long frames_ = 0;
};

// --fares: ends the run once the autopilot has completed that many fares.
class FaresEnd final : public RunPart {
  public:
    explicit FaresEnd(int fares) : fares_(fares) {}
    bool AfterFrame(RunContext& run) override;

  private:
    int fares_;
};

// --input-script: the player feeding the input system, and what its lines ask of the app after each
// frame (screenshots and reports of that frame; headless, the end of the run once it has played out).
class ScriptHooks {
  public:
    // Reads the whole script before anything starts; false (and `error`) when it cannot be used.
    bool Load(const std::string& path, std::string* error);
    bool shoots() const { return shoots_; }
    void Attach(engine::InputSystem& input);
    void Detach(engine::InputSystem& input);
    // The script's status at exit: 2 with its message when a line failed, else `status`.
    int ExitStatus(const std::string& path, int status) const;

    // Screenshots and reports of the frame just drawn.
    class Outputs final : public RunPart {
      public:
        explicit Outputs(ScriptHooks& hooks) : hooks_(hooks) {}
        bool AfterFrame(RunContext& run) override;

      private:
        ScriptHooks& hooks_;
    };
    // Headless, without --frames or --seconds, the run ends when the script has played out.
    class End final : public RunPart {
      public:
        explicit End(ScriptHooks& hooks) : hooks_(hooks) {}
        bool AfterFrame(RunContext& run) override;

      private:
        ScriptHooks& hooks_;
    };

  private:
    std::optional<engine::InputScriptPlayer> player_;
    std::vector<std::string> shots_, reports_;
    bool shoots_ = false;
};

// Milliseconds since the kernel started this process (the first call starts a fallback clock).
double MsSinceProcessStart();

// Saves the frame on screen as a PNG; false (and a message on stderr) when it cannot.
bool SaveScreenshot(engine::RenderDevice& device, const std::string& path);

}  // namespace app

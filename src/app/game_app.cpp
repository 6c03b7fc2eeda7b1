#include "app/game_app.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include <stdlib.h>

#include "app/run_parts.h"
#include "app/run_report.h"
#include "content/city/CitySignAtlas.h"
#include "content/game_content.h"
#include "platform/application.h"
#include "platform/audio/audio_system.h"
#include "platform/device/link_opener.h"
#include "platform/engine.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_gamepads.h"
#include "platform/log.h"
#include "platform/object/scene.h"
#include "platform/object/scene_manager.h"
#include "platform/random.h"
#include "platform/render/quality_settings.h"
#include "platform/store/data_dir.h"
#include "platform/store/settings_store.h"
#include "platform/time.h"
#include "platform/window/render_device.h"
#include "traffic/TrafficSystem.h"

namespace app {

namespace {

using engine::Log;

extern "C" void OnSignal(int) {
    engine::Application::Quit();
}

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1.0e6;
}

// Commits the store once per frame and whenever the app is paused, so a crash loses one frame at most.
class StoreCommitSystem final : public engine::EngineSystem {
  public:
    explicit StoreCommitSystem(engine::SettingsStore& store) : store_(store) {}
    void EndFrame() override { store_.Commit(); }
    void ApplicationPause(bool paused) override {
        if (paused) store_.Commit();
    }
    void Shutdown() override { store_.Commit(); }

  private:
    engine::SettingsStore& store_;
};

// The window when asked for and possible, else offscreen GL when a screenshot needs pixels, else
// the null renderer. Each fallback says once why.
std::unique_ptr<engine::RenderDevice> OpenRenderDevice(const Options& options, bool needPixels) {
    std::string why;
    if (!options.headless) {
        engine::WindowOptions w;
        w.fullscreen = options.fullscreen;
        w.width = options.width;
        w.height = options.height;
        if (auto d = engine::RenderDevice::CreateWindow(w, &why)) return d;
        Log::Warning("[App] no window (", why,
                     "): running headless; the window needs a display (run under xvfb-run, for example), "
                     "and --headless runs without one");
    }
    if (needPixels) {
        if (auto d = engine::RenderDevice::CreateOffscreen({options.width, options.height}, &why)) return d;
        Log::Warning("[App] no offscreen GL ES context (", why, "): using the null renderer");
    }
    return engine::RenderDevice::CreateNull();
}

// The window's own events (quit, background, focus) go to the app; every event then goes to input.
void PumpEvents(engine::RenderDevice& device, engine::Engine& engine, engine::InputSystem& input,
                std::vector<engine::InputEvent>& events) {
    events.clear();
    device.PollEvents(events);
    for (const engine::InputEvent& e : events) {
        switch (e.type) {
            case engine::InputEvent::Type::Quit:
                engine::Application::Quit();
                break;
            case engine::InputEvent::Type::Background:
                engine.SetApplicationPaused(true);
                break;
            case engine::InputEvent::Type::Foreground:
                engine.SetApplicationPaused(false);
                break;
            case engine::InputEvent::Type::FocusLost:
                engine.SetApplicationFocus(false);
                break;
            case engine::InputEvent::Type::FocusGained:
                engine.SetApplicationFocus(true);
                break;
            default:
                break;
        }
        input.Feed(e);
    }
}

// The frames, until a quit, the run's bounds or a part ends them.
void RunFrames(RunContext& run, engine::InputSystem& input, FramePacer& pacer,
               const std::vector<RunPart*>& parts, std::optional<std::int64_t> frameLimit) {
    std::vector<engine::InputEvent> events;
    bool interactive = false;
    while (!engine::Application::IsQuitRequested()) {
        if (frameLimit && engine::Time::frameCount() >= *frameLimit) break;
        PumpEvents(run.device, run.engine, input, events);
        if (engine::Application::IsQuitRequested()) break;
        if (run.options.seconds && engine::Time::time() >= *run.options.seconds - 1e-9) break;
        const float dt = pacer.NextDt(engine::Time::frameCount() == 0);
        for (RunPart* p : parts) p->BeforeFrame(run);
        const AllocTally allocs0 = AllocationsSoFar();
        const std::uint64_t switches0 = TrafficSystem::PoolSwitches();
        const double cpu0 = ThreadCpuMs();
        run.engine.Frame(dt);
        const double ms = ThreadCpuMs() - cpu0;
        run.frameAllocs = AllocationsSoFar() - allocs0;
        run.frameTimes.Add(ms);
        run.phases.Add(ms, run.frameAllocs, IsLoadingFrame(run.engine, interactive),
                       TrafficSystem::PoolSwitches() - switches0);
        bool going = true;
        for (RunPart* p : parts) {
            going = p->AfterFrame(run);
            if (!going) break;
        }
        if (!going) break;
        pacer.Wait();
    }
}

// A folder of its own under the temporary folder, removed when the run ends.
class FreshDataDir {
  public:
    explicit FreshDataDir(bool make) {
        if (!make) return;
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "taxi-bench-XXXXXX").string();
        if (!ec && ::mkdtemp(pattern.data()))
            path_ = pattern;
        else
            std::fprintf(stderr, "taxi: no fresh settings folder for the benchmark: %s\n",
                         std::strerror(errno));
    }
    ~FreshDataDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    FreshDataDir(const FreshDataDir&) = delete;
    FreshDataDir& operator=(const FreshDataDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace

int RunGame(const Options& options) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    MsSinceProcessStart();  // starts the fallback clock
    Log::ResetCounts();
    engine::Application::ClearQuitRequest();

    // The script is read before anything starts, so a bad line costs nothing but the message.
    const bool scripted = !options.inputScript.empty();
    ScriptHooks script;
    if (scripted) {
        std::string why;
        if (!script.Load(options.inputScript, &why)) {
            std::fprintf(stderr, "taxi: input script %s: %s\n", options.inputScript.c_str(), why.c_str());
            return 2;
        }
    }
    // Headless runs make no sound; the null device still keeps clip time.
    if (options.headless) engine::AudioSystem::SetPreferredDevice(engine::AudioDevice::Null);

    // The levels' tuning comes first: a broken file is reported and the built-in levels stand.
    engine::QualitySettings::LoadLevels();
    // A level given on the command line holds even when the game applies its quality profile.
    engine::QualitySettings::ForceQualityLevel(options.quality);
    const std::uint32_t seed = options.seed ? *options.seed : std::random_device{}();
    engine::Random::InitState(seed);

    // A measuring drive starts from a new player: the wear a player's own car carries would send it
    // elsewhere, and runs would not repeat.
    const bool freshBench =
        options.dataDir.empty() && (options.bench == "drive" || options.bench == "crowd" ||
                                    options.bench == "traffic" || options.bench == "autopilot");
    const FreshDataDir fresh(freshBench);
    if (freshBench && fresh.path().empty()) return 1;
    const std::filesystem::path dataDir = freshBench                ? fresh.path()
                                          : options.dataDir.empty() ? engine::DefaultDataDir()
                                                                    : std::filesystem::path(options.dataDir);
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::Open(dataDir);
    engine::SettingsStore::SetCurrent(store.get());
    const std::string storeName = store->IsInMemory() ? std::string(":memory:") : store->Path().string();
    // The shop signs' lettering is kept once drawn: in the user's cache folder, or beside the
    // settings of a run given its own data folder.
    content::CitySignAtlas::SetCacheDirectory(
        options.dataDir.empty() ? content::CitySignAtlas::UserCacheDirectory() : dataDir / "cache");

    // A screenshot run ends by itself after a second of game time unless told otherwise (a measuring
    // run ends when its measurement does).
    std::optional<std::int64_t> frameLimit = options.frames;
    if (!options.screenshotPath.empty() && !options.frames && !options.seconds && !scripted &&
        options.bench.empty())
        frameLimit = 60;

    std::unique_ptr<engine::RenderDevice> device =
        OpenRenderDevice(options, !options.screenshotPath.empty() || script.shoots());
    const bool windowed = device->window() != nullptr;
    // Links leave the game only from a real window; a headless run keeps a record of them instead.
    static engine::SdlLinkOpener systemLinks;
    if (windowed) engine::LinkOpener::SetCurrent(&systemLinks);
    // A script bounds a headless run: it ends when the script has played out.
    const bool scriptEnds = scripted && !windowed;
    const bool bounded = frameLimit || options.seconds || scriptEnds || !options.bench.empty();
    FramePacer pacer(*device, windowed || !bounded || options.paced);
    Log::Info("[App] renderer: ", device->backendName(), windowed ? " in a window" : "");
    Log::Info("[App] taxi ", engine::Application::version(), ", seed ", seed, ", settings in ", storeName);

    // The parts of this kind of run, in the order they look at each frame.
    const bool driving = options.bench == "drive" || options.bench == "crowd" || options.bench == "traffic";
    DriveBench driveBench =
        options.bench == "crowd"     ? DriveBench(DriveBench::Crowd{options.crowdCars, options.crowdFigures})
        : options.bench == "traffic" ? DriveBench(DriveBench::Traffic{options.trafficCars})
                                     : DriveBench();
    StartupBench startupBench;
    AutopilotBench autopilotBench;
    const bool piloting = options.autopilot || options.bench == "autopilot";
    ScriptHooks::Outputs scriptOutputs(script);
    ScriptHooks::End scriptEnd(script);
    std::vector<RunPart*> parts;
    if (driving) parts.push_back(&driveBench);
    if (scripted) parts.push_back(&scriptOutputs);
    if (options.bench == "startup") parts.push_back(&startupBench);
    if (options.bench == "autopilot") parts.push_back(&autopilotBench);
    if (scriptEnds) parts.push_back(&scriptEnd);
    FaresEnd faresEnd(options.fares.value_or(0));
    if (options.fares) parts.push_back(&faresEnd);

    const RunReport report(seed, storeName, windowed);
    FrameTimeStats frameTimes;
    FramePhases phases;
    std::string sceneName;
    nlohmann::json gameState = nlohmann::json::object();
    int status = 0;
    {
        engine::Engine engine;
        // Headless runs step fixed 1/60 s frames so that a seed repeats a run; the loader's time budget
        // would undo that, fitting more or fewer city steps into a frame as the machine is busy. Such a
        // run counts 4 ms a step instead; a paced run, as a phone runs, keeps the real clock.
        if (!windowed && !options.paced) {
            auto steps = std::make_shared<double>(0.0);
            engine::SceneManager::SetStepClock([steps] { return *steps += 0.004; });
        }
        StoreCommitSystem commit(*store);
        engine.AddSystem(&commit);
        engine.AddSystem(&device->system());
        engine::InputSystem input;
        engine.AddSystem(&input);
        script.Attach(input);
        // Game controllers, plugged in now or later; none (or no SDL controller support) changes nothing.
        std::string padWhy;
        std::unique_ptr<engine::SdlGamepads> pads = engine::SdlGamepads::Open(&padWhy);
        if (pads)
            input.AddSource(pads.get());
        else
            Log::Info("[App] ", padWhy);
        auto detach = [&] {
            if (pads) input.RemoveSource(pads.get());
            script.Detach(input);
            engine.RemoveSystem(&input);
            engine.RemoveSystem(&device->system());
            engine.RemoveSystem(&commit);
        };

        content::RegisterGameContent({options.autoPlay || driving || piloting, piloting, options.attract});
        const std::string first = options.scene.empty() ? std::string(content::kFirstScene) : options.scene;
        if (!engine::SceneManager::IsRegistered(first)) {
            std::fprintf(stderr, "taxi: unknown scene '%s'\n", first.c_str());
            detach();
            engine::SettingsStore::SetCurrent(nullptr);
            return 2;
        }
        engine::SceneManager::LoadScene(first);

        RunContext run{options, engine, *device, frameTimes, phases, report, 0, {}};
        RunFrames(run, input, pacer, parts, frameLimit);
        status = run.status;

        if (engine::Scene* s = engine.activeScene()) sceneName = s->name();
        gameState = content::ReportGameState();  // before shutdown takes the scene down
        if (!options.screenshotPath.empty() && !SaveScreenshot(*device, options.screenshotPath)) status = 1;
        engine.SetApplicationPaused(true);  // as a phone app does when it leaves
        engine.Shutdown();
        detach();
    }
    store->Commit();
    const engine::RenderStats renderStats = device->system().stats();
    const std::string backend = device->backendName();
    device.reset();

    if (!options.reportPath.empty()) {
        std::string why;
        if (!WriteReport(options.reportPath,
                         report.Build(frameTimes, phases, sceneName, gameState, renderStats, backend),
                         &why)) {
            std::fprintf(stderr, "taxi: %s\n", why.c_str());
            status = 1;
        }
    }
    engine::SettingsStore::SetCurrent(nullptr);
    return script.ExitStatus(options.inputScript, status);
}

}  // namespace app

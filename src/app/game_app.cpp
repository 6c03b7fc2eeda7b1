#include "app/game_app.h"

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "app/run_report.h"
#include "content/game_content.h"
#include "platform/application.h"
#include "platform/audio/audio_system.h"
#include "platform/engine.h"
#include "platform/input/input_script.h"
#include "platform/input/input_script_player.h"
#include "platform/input/input_system.h"
#include "platform/log.h"
#include "platform/object/scene.h"
#include "platform/random.h"
#include "platform/render/quality_settings.h"
#include "platform/screen.h"
#include "platform/store/data_dir.h"
#include "platform/store/settings_store.h"
#include "platform/time.h"
#include "platform/window/render_device.h"

namespace app {

namespace {

using engine::Log;

extern "C" void OnSignal(int) {
    engine::Application::Quit();
}

// A start-up measurement gives up after this many frames (a minute of game time).
constexpr int kBenchFrameLimit = 3600;
// The drive benchmark measures this many frames (20 s of game time) once the car takes input.
constexpr long long kDriveBenchFrames = 1200;

// Time since the kernel started this process (in its clock ticks, usually 10 ms), so the figure
// includes loading the program and its libraries; since the first call when /proc cannot say.
double MsSinceProcessStart() {
    static const auto firstCall = std::chrono::steady_clock::now();
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 22 (starttime) counts from after the command name, which is in parentheses and may hold spaces.
    const std::size_t close = text.rfind(')');
    timespec boot{};
    if (close != std::string::npos && clock_gettime(CLOCK_BOOTTIME, &boot) == 0) {
        std::istringstream rest(text.substr(close + 2));
        std::string field;
        for (int i = 3; i < 22 && rest >> field; ++i) {
        }
        unsigned long long startTicks = 0;
        const long hz = sysconf(_SC_CLK_TCK);
        if (rest >> startTicks && hz > 0) {
            const double nowMs =
                static_cast<double>(boot.tv_sec) * 1000.0 + static_cast<double>(boot.tv_nsec) / 1.0e6;
            return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(hz);
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstCall).count();
}

// One line for the drive benchmark's reader: frame CPU time, draw calls and how far the car went.
void PrintDriveBench(const std::vector<double>& frameMs, std::vector<int> drawCalls,
                     const nlohmann::json& from, const nlohmann::json& to, const std::string& backend) {
    const FrameTimeSummary ft = SummariseFrameTimes(frameMs);
    std::sort(drawCalls.begin(), drawCalls.end());
    const int dcMedian = drawCalls.empty() ? 0 : drawCalls[drawCalls.size() / 2];
    const int dcMax = drawCalls.empty() ? 0 : drawCalls.back();
    double metres = 0;
    if (from.is_array() && to.is_array() && from.size() == 3 && to.size() == 3)
        metres = std::hypot(to[0].get<double>() - from[0].get<double>(),
                            to[2].get<double>() - from[2].get<double>());
    std::printf(
        "drive: frame CPU median %.2f ms, p99 %.2f ms, max %.2f ms; draw calls median %d, max %d; "
        "%zu frames, %.0f m from the start, %s renderer\n",
        ft.median, ft.p99, ft.max, dcMedian, dcMax, frameMs.size(), metres, backend.c_str());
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
        Log::Warning("[App] no window (", why, "): running headless");
    }
    if (needPixels) {
        if (auto d = engine::RenderDevice::CreateOffscreen({options.width, options.height}, &why)) return d;
        Log::Warning("[App] no offscreen GL ES context (", why, "): using the null renderer");
    }
    return engine::RenderDevice::CreateNull();
}

}  // namespace

int RunGame(const Options& options) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    MsSinceProcessStart();  // starts the fallback clock
    Log::ResetCounts();
    engine::Application::ClearQuitRequest();

    // The script is read before anything starts, so a bad line costs nothing but the message.
    std::optional<engine::InputScriptPlayer> scriptPlayer;
    bool scriptShoots = false;
    if (!options.inputScript.empty()) {
        engine::InputScript script;
        std::string why;
        if (!engine::InputScript::Load(options.inputScript, script, &why)) {
            std::fprintf(stderr, "taxi: input script %s: %s\n", options.inputScript.c_str(), why.c_str());
            return 2;
        }
        for (const engine::InputAction& a : script.actions)
            scriptShoots = scriptShoots || a.kind == engine::InputAction::Kind::Screenshot;
        scriptPlayer.emplace(std::move(script));
    }
    // Headless runs make no sound; the null device still keeps clip time.
    if (options.headless) engine::AudioSystem::SetPreferredDevice(engine::AudioDevice::Null);

    // A level given on the command line holds even when the game applies its quality profile.
    engine::QualitySettings::ForceQualityLevel(options.quality);
    const std::uint32_t seed = options.seed ? *options.seed : std::random_device{}();
    engine::Random::InitState(seed);

    const std::filesystem::path dataDir =
        options.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(options.dataDir);
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::Open(dataDir);
    engine::SettingsStore::SetCurrent(store.get());

    // A screenshot run ends by itself after a second of game time unless told otherwise (a measuring
    // run ends when its measurement does).
    std::optional<std::int64_t> frameLimit = options.frames;
    if (!options.screenshotPath.empty() && !options.frames && !options.seconds && !scriptPlayer &&
        options.bench.empty())
        frameLimit = 60;

    std::unique_ptr<engine::RenderDevice> device =
        OpenRenderDevice(options, !options.screenshotPath.empty() || scriptShoots);
    const bool windowed = device->window() != nullptr;
    // A window or an open-ended run is paced to real time; bounded headless runs go flat out. A
    // script bounds a headless run: it ends when the script has played out.
    const bool scriptEnds = scriptPlayer && !windowed;
    const bool measuring = !options.bench.empty();
    const bool benchDrive = options.bench == "drive";
    const bool bounded = frameLimit.has_value() || options.seconds.has_value() || scriptEnds || measuring;
    const bool paced = windowed || !bounded;
    // With vsync at a refresh no faster than the target, the swap is the pacing; sleeping as well
    // would miss refreshes. Otherwise (no vsync, or a 120 Hz screen and a 60 fps target) we sleep.
    auto sleepPaced = [&] {
        if (!paced) return false;
        engine::SdlWindow* w = device->window();
        if (!w || !w->vsync()) return true;
        const int hz = w->refreshRate();
        return hz <= 0 || hz > engine::Application::targetFrameRate() + 1;
    };
    Log::Info("[App] renderer: ", device->backendName(), windowed ? " in a window" : "");
    Log::Info("[App] taxi ", engine::Application::version(), ", seed ", seed, ", settings in ",
              store->IsInMemory() ? std::string(":memory:") : store->Path().string());

    std::vector<double> frameMs;
    // The run report: the run's own figures and the game's state (ReportGameState) as they stand.
    auto buildReport = [&](const std::string& scene, const nlohmann::json& game,
                           const engine::RenderStats& rs, const std::string& backendName) {
        const FrameTimeSummary ft = SummariseFrameTimes(frameMs);
        nlohmann::json report = {
            {"version", engine::Application::version()},
            {"seed", seed},
            {"frames", engine::Time::frameCount()},
            {"game_seconds", engine::Time::time()},
            {"frame_ms", {{"median", ft.median}, {"p99", ft.p99}, {"max", ft.max}}},
            {"store", store->IsInMemory() ? std::string(":memory:") : store->Path().string()},
            {"scene", scene},
            {"render",
             {{"backend", backendName},
              {"window", windowed},
              {"quality", engine::QualitySettings::current().name},
              {"render_size", {rs.renderSize.x, rs.renderSize.y}},
              {"draw_calls", rs.drawCalls},
              {"triangles", rs.triangles}}},
            {"log",
             {{"info", Log::Count(engine::LogLevel::Info)},
              {"warning", Log::Count(engine::LogLevel::Warning)},
              {"error", Log::Count(engine::LogLevel::Error)}}},
        };
        for (const auto& [key, value] : game.items()) report[key] = value;
        return report;
    };
    std::vector<int> drawCalls;  // per frame of the drive benchmark
    long long driveFrame = -1;   // frames of the drive benchmark so far; -1 before the car is ready
    nlohmann::json driveStart;
    std::string sceneName;
    nlohmann::json gameState = nlohmann::json::object();
    int status = 0;
    {
        engine::Engine engine;
        StoreCommitSystem commit(*store);
        engine.AddSystem(&commit);
        engine.AddSystem(&device->system());
        engine::InputSystem input;
        engine.AddSystem(&input);
        std::vector<std::string> scriptShots, scriptReports;
        if (scriptPlayer) {
            scriptPlayer->onScreenshot = [&scriptShots](const std::string& path) {
                scriptShots.push_back(path);
            };
            scriptPlayer->onReport = [&scriptReports](const std::string& path) {
                scriptReports.push_back(path);
            };
            input.AddSource(&*scriptPlayer);
        }

        content::RegisterGameContent({options.autoPlay || options.bench == "drive"});
        const std::string first = options.scene.empty() ? std::string(content::kFirstScene) : options.scene;
        if (!engine::SceneManager::IsRegistered(first)) {
            std::fprintf(stderr, "taxi: unknown scene '%s'\n", first.c_str());
            engine.RemoveSystem(&input);
            engine.RemoveSystem(&device->system());
            engine.RemoveSystem(&commit);
            engine::SettingsStore::SetCurrent(nullptr);
            return 2;
        }
        engine::SceneManager::LoadScene(first);

        std::vector<engine::InputEvent> events;

        const float frameDt = 1.0f / 60.0f;
        using Clock = std::chrono::steady_clock;
        auto next = Clock::now();
        auto last = Clock::now();
        while (!engine::Application::IsQuitRequested()) {
            if (frameLimit && engine::Time::frameCount() >= *frameLimit) break;
            events.clear();
            device->PollEvents(events);
            for (const engine::InputEvent& e : events) {
                // Keys, pointers and touches are the input system's; the app handles the window's life.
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
            if (engine::Application::IsQuitRequested()) break;
            if (options.seconds && engine::Time::time() >= *options.seconds - 1e-9) break;
            float dt = frameDt;
            if (paced) {
                const auto now = Clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
                if (engine::Time::frameCount() == 0) dt = frameDt;
            }
            if (benchDrive && driveFrame < 0 && content::DriveIsReady()) {
                driveFrame = 0;
                frameMs.clear();  // the drive is measured, not the loading before it
                driveStart = content::ReportGameState()["car"]["position"];
            }
            if (driveFrame >= 0) content::PilotBenchDrive(driveFrame);
            const double cpu0 = ThreadCpuMs();
            engine.Frame(dt);
            frameMs.push_back(ThreadCpuMs() - cpu0);
            if (driveFrame >= 0) {
                drawCalls.push_back(device->system().stats().drawCalls);
                if (++driveFrame >= kDriveBenchFrames) {
                    PrintDriveBench(frameMs, drawCalls, driveStart,
                                    content::ReportGameState()["car"]["position"], device->backendName());
                    break;
                }
            }
            // A script's screenshot shows the frame its line fell in, so it is taken once that frame is
            // drawn.
            for (const std::string& path : scriptShots) {
                std::string why;
                if (device->system().SaveScreenshot(path, &why)) {
                    Log::Info("[App] screenshot written to ", path);
                } else {
                    std::fprintf(stderr, "taxi: no screenshot: %s\n", why.c_str());
                    status = 1;
                }
            }
            scriptShots.clear();
            for (const std::string& path : scriptReports) {
                const std::string scene = engine.activeScene() ? engine.activeScene()->name() : std::string();
                std::string why;
                if (!WriteReport(path,
                                 buildReport(scene, content::ReportGameState(), device->system().stats(),
                                             device->backendName()),
                                 &why)) {
                    std::fprintf(stderr, "taxi: %s\n", why.c_str());
                    status = 1;
                }
            }
            scriptReports.clear();
            if (measuring && !benchDrive && content::MenuIsInteractive()) {
                const double ms = MsSinceProcessStart();
                std::printf("startup: %.1f ms from process start to an interactive main menu (%lld frames)\n",
                            ms, static_cast<long long>(engine::Time::frameCount()));
                Log::Info("[App] main menu interactive after ", ms, " ms");
                break;
            }
            if (measuring && driveFrame < 0 && engine::Time::frameCount() >= kBenchFrameLimit) {
                std::fprintf(stderr,
                             benchDrive ? "taxi: the drive did not start in %d frames\n"
                                        : "taxi: the main menu did not become interactive in %d frames\n",
                             kBenchFrameLimit);
                status = 1;
                break;
            }
            if (scriptEnds && scriptPlayer->finished() && !frameLimit && !options.seconds) {
                if (!scriptPlayer->failed() && !engine::Application::IsQuitRequested())
                    Log::Info("[App] input script played out");
                break;
            }
            if (sleepPaced()) {
                next += std::chrono::microseconds(1000000 / engine::Application::targetFrameRate());
                const auto now = Clock::now();
                if (next > now)
                    std::this_thread::sleep_until(next);
                else
                    next = now;  // behind: do not try to catch up with a burst of frames
            }
        }
        if (engine::Scene* s = engine.activeScene()) sceneName = s->name();
        gameState = content::ReportGameState();  // before shutdown takes the scene down
        if (!options.screenshotPath.empty()) {
            std::string why;
            if (device->system().SaveScreenshot(options.screenshotPath, &why)) {
                Log::Info("[App] screenshot written to ", options.screenshotPath);
            } else {
                std::fprintf(stderr, "taxi: no screenshot: %s\n", why.c_str());
                status = 1;
            }
        }
        engine.SetApplicationPaused(true);  // as a phone app does when it leaves
        engine.Shutdown();
        if (scriptPlayer) input.RemoveSource(&*scriptPlayer);
        engine.RemoveSystem(&input);
        engine.RemoveSystem(&device->system());
        engine.RemoveSystem(&commit);
    }
    store->Commit();
    const engine::RenderStats renderStats = device->system().stats();
    const std::string backend = device->backendName();
    device.reset();

    if (!options.reportPath.empty()) {
        const nlohmann::json report = buildReport(sceneName, gameState, renderStats, backend);
        std::string why;
        if (!WriteReport(options.reportPath, report, &why)) {
            std::fprintf(stderr, "taxi: %s\n", why.c_str());
            status = 1;
        }
    }
    engine::SettingsStore::SetCurrent(nullptr);
    if (scriptPlayer && scriptPlayer->failed()) {
        std::fprintf(stderr, "taxi: input script %s: %s\n", options.inputScript.c_str(),
                     scriptPlayer->error().c_str());
        return 2;
    }
    return status;
}

}  // namespace app

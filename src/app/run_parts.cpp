#include "app/run_parts.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "app/bench_crowd.h"
#include "content/city/city_builder.h"
#include "content/control/control_scene.h"
#include "content/control/station_screens.h"
#include "content/game_content.h"
#include "content/taxi/fares.h"
#include "core/GameCore.h"
#include "navigation/Autopilot.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/log.h"
#include "platform/object/scene.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/time.h"
#include "platform/window/render_device.h"
#include "traffic/TrafficSystem.h"
#include "vehicle/CarController.h"

namespace app {

using engine::Log;

namespace {

// A measuring run gives up after this many frames (a minute of game time) when what it waits for
// does not come.
constexpr int kBenchFrameLimit = 3600;
// The drive benchmark measures this many frames (20 s of game time) once the car takes input.
constexpr long long kDriveBenchFrames = 1200;

bool GiveUp(RunContext& run, const char* what, int extraFrames = 0) {
    const int limit = kBenchFrameLimit + extraFrames;
    if (engine::Time::frameCount() < limit) return false;
    std::fprintf(stderr, "taxi: %s in %d frames\n", what, limit);
    run.status = 1;
    return true;
}

}  // namespace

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

bool SaveScreenshot(engine::RenderDevice& device, const std::string& path) {
    std::string why;
    if (device.system().SaveScreenshot(path, &why)) {
        Log::Info("[App] screenshot written to ", path);
        return true;
    }
    std::fprintf(stderr, "taxi: no screenshot: %s\n", why.c_str());
    return false;
}

bool IsLoadingFrame(engine::Engine& engine, bool& interactive) {
    const engine::Scene* scene = engine.activeScene();
    if (!scene || scene->name() == content::kLoadingScene) {
        interactive = false;
        return true;
    }
    if (!interactive)
        interactive = scene->name() != content::kControlScene || content::MenuIsInteractive() ||
                      content::DriveIsReady();
    return !interactive;
}

// --- pacing ---

float FramePacer::NextDt(bool firstFrame) {
    constexpr float kFrameDt = 1.0f / 60.0f;
    if (!paced_) return kFrameDt;
    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return firstFrame ? kFrameDt : dt;
}

// With vsync at a refresh no faster than the target, the swap is the pacing; sleeping as well would
// miss refreshes. Otherwise (no vsync, or a 120 Hz screen and a 60 fps target) we sleep.
bool FramePacer::ShouldSleep() const {
    if (!paced_) return false;
    engine::SdlWindow* w = device_.window();
    if (!w || !w->vsync()) return true;
    const int hz = w->refreshRate();
    return hz <= 0 || hz > engine::Application::targetFrameRate() + 1;
}

void FramePacer::Wait() {
    if (!ShouldSleep()) return;
    next_ += std::chrono::microseconds(1000000 / engine::Application::targetFrameRate());
    const auto now = Clock::now();
    if (next_ > now)
        std::this_thread::sleep_until(next_);
    else
        next_ = now;  // behind: do not try to catch up with a burst of frames
}

// --- benchmarks ---

bool StartupBench::AfterFrame(RunContext& run) {
    if (content::MenuIsInteractive()) {
        const double ms = MsSinceProcessStart();
        std::printf("startup: %.1f ms from process start to an interactive main menu (%lld frames, %s)\n", ms,
                    static_cast<long long>(engine::Time::frameCount()),
                    run.options.paced ? "paced at the target frame rate" : "flat out");
        Log::Info("[App] main menu interactive after ", ms, " ms");
        return false;
    }
    return !GiveUp(run, "the main menu did not become interactive");
}

namespace {

// The player's car where it stands now; false before there is one.
bool CarPosition(glm::vec3& out) {
    const CarController* car = CarController::Instance();
    if (!car || !car->_transform) return false;
    out = car->GetPos();
    return true;
}

template <typename T>
T Median(std::vector<T> v) {
    if (v.empty()) return T{};
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

}  // namespace

void DriveBench::BeforeFrame(RunContext& run) {
    // The crowd goes in once the city's scene is up, so the frames it costs to build are loading.
    if (crowd_ && !crowdPlaced_ && GameCore::Instance()) {
        const engine::GameObject* city = engine::GameObject::Find(content::kCityRootName);
        if (const content::CityLayout* plan = city ? content::CityLayoutOf(city) : nullptr) {
            const std::uint32_t seed = run.options.seed ? *run.options.seed : 1u;
            const CrowdPlaced placed = PlaceBenchCrowd(*plan, crowd_->cars, crowd_->figures, seed);
            carsPlaced_ = placed.cars;
            figuresPlaced_ = placed.figures;
            Log::Info("[App] bench crowd: ", placed.cars, " cars, ", placed.figures, " figures");
        }
        crowdPlaced_ = true;
    }
    if (frame_ < 0 && content::DriveIsReady() && (!crowd_ || crowdPlaced_) && TrafficReady() &&
        CarPosition(start_)) {
        frame_ = 0;
        run.frameTimes.Clear();  // the drive is measured, not the loading before it
        last_ = start_;
        drawCalls_.reserve(static_cast<std::size_t>(kDriveBenchFrames));
        triangles_.reserve(static_cast<std::size_t>(kDriveBenchFrames));
    }
    if (frame_ >= 0) content::PilotBenchDrive(frame_);
}

// The traffic is held at the wanted size every frame (the quality profile would set its own budget),
// over a ring wide enough to hold it: a hundred cars fill the streets of the default ring, more need
// most of the city.
bool DriveBench::TrafficReady() {
    if (!traffic_) return true;
    TrafficSystem* ts = TrafficSystem::Instance();
    if (!ts || !content::DriveIsReady()) return false;
    ts->maxCars = traffic_->cars;
    ts->crowdedness = 1.0f;
    if (traffic_->cars > 100) ts->spawnRadius = 260.0f;
    return ts->ActiveCount() >= traffic_->cars;
}

bool DriveBench::AfterFrame(RunContext& run) {
    // At most one computer car joins the streets a frame.
    if (frame_ < 0)
        return traffic_ ? !GiveUp(run, "the traffic did not fill the streets", traffic_->cars * 4)
                        : !GiveUp(run, "the drive did not start");
    if (traffic_) {
        TrafficReady();
        const int active = TrafficSystem::Instance() ? TrafficSystem::Instance()->ActiveCount() : 0;
        trafficLeast_ = frame_ == 0 ? active : std::min(trafficLeast_, active);
    }
    const engine::RenderStats& stats = run.device.system().stats();
    drawCalls_.push_back(stats.drawCalls);
    triangles_.push_back(stats.triangles);
    glm::vec3 at;
    if (CarPosition(at)) {
        metres_ += glm::length(glm::vec2(at.x - last_.x, at.z - last_.z));
        last_ = at;
    }
    // The first seconds fill caches and pools once; what a steady frame allocates comes after.
    if (frame_ >= static_cast<long long>(FramePhases::kSettleFrames)) {
        ++steadyFrames_;
        steadyAllocs_.calls += run.frameAllocs.calls;
        steadyAllocs_.bytes += run.frameAllocs.bytes;
    }
    if (++frame_ < kDriveBenchFrames) return true;
    Print(run);
    return false;
}

// One line for the benchmark's reader.
void DriveBench::Print(RunContext& run) {
    const FrameTimeSummary ft = run.frameTimes.Summary();
    const int drawMedian = Median(drawCalls_);
    const int drawMax = *std::max_element(drawCalls_.begin(), drawCalls_.end());
    const long long trianglesMedian = Median(triangles_);
    const double straight = glm::length(glm::vec2(last_.x - start_.x, last_.z - start_.z));
    const bool counted = AllocationsCounted() && steadyFrames_ > 0;
    const double frames = static_cast<double>(std::max<std::uint64_t>(steadyFrames_, 1));
    char allocs[96];
    if (counted)
        std::snprintf(allocs, sizeof allocs, "allocations %.1f per frame, %.0f bytes per frame",
                      static_cast<double>(steadyAllocs_.calls) / frames,
                      static_cast<double>(steadyAllocs_.bytes) / frames);
    else
        std::snprintf(allocs, sizeof allocs, "allocations not counted");
    const engine::QualityLevel& quality = engine::QualitySettings::current();
    const int level = engine::QualitySettings::GetQualityLevel();
    if (traffic_) {
        std::printf(
            "traffic: %d cars wanted, at least %d driving; frame CPU median %.2f ms, p99 %.2f ms, max %.2f "
            "ms; "
            "draw calls median %d, max %d; triangles median %lld; %s; %llu frames, %.0f m driven; quality %d "
            "(%s), %s renderer\n",
            traffic_->cars, trafficLeast_, ft.median, ft.p99, ft.max, drawMedian, drawMax, trianglesMedian,
            allocs, static_cast<unsigned long long>(run.frameTimes.count()), metres_, level,
            quality.name.c_str(), run.device.backendName());
        return;
    }
    if (!crowd_) {
        std::printf(
            "drive: frame CPU median %.2f ms, p99 %.2f ms, max %.2f ms; draw calls median %d, max %d; "
            "%llu frames, %.0f m driven (%.0f m from the start in a straight line); triangles median %lld; "
            "%s; quality %d (%s), %s renderer\n",
            ft.median, ft.p99, ft.max, drawMedian, drawMax,
            static_cast<unsigned long long>(run.frameTimes.count()), metres_, straight, trianglesMedian,
            allocs, level, quality.name.c_str(), run.device.backendName());
        return;
    }
    std::printf(
        "crowd: %d cars, %d figures; draw calls median %d, max %d; triangles median %lld; frame CPU median "
        "%.2f ms, p99 %.2f ms, max %.2f ms; %s; %llu frames, %.0f m driven; quality %d (%s), %s renderer\n",
        carsPlaced_, figuresPlaced_, drawMedian, drawMax, trianglesMedian, ft.median, ft.p99, ft.max, allocs,
        static_cast<unsigned long long>(run.frameTimes.count()), metres_, level, quality.name.c_str(),
        run.device.backendName());
}

bool AutopilotBench::AfterFrame(RunContext& run) {
    if (start_ < 0.0) {
        if (!content::DriveIsReady() || !Autopilot::Instance())
            return !GiveUp(run, "the drive did not start");
        start_ = engine::Time::time();
        run.frameTimes.Clear();  // the drive is measured, not the loading before it
        return true;
    }
    ++frames_;
    // A page that stops the clock (a dry tank with no gems) would hold the run for ever.
    const bool overdue = frames_ > static_cast<long long>(kSeconds * 60.0 * 2.0);
    if (engine::Time::time() - start_ < kSeconds && !overdue) return true;
    const FrameTimeSummary ft = run.frameTimes.Summary();
    const Autopilot* pilot = Autopilot::Instance();
    const engine::QualityLevel& quality = engine::QualitySettings::current();
    std::printf(
        "autopilot: frame CPU median %.2f ms, p99 %.2f ms, max %.2f ms; %llu frames, %.0f s of game time; "
        "%d fares, %d stuck, %.0f m driven; quality %d (%s), %s renderer\n",
        ft.median, ft.p99, ft.max, static_cast<unsigned long long>(run.frameTimes.count()),
        engine::Time::time() - start_, pilot ? pilot->fares() : 0, pilot ? pilot->stuck() : 0,
        pilot ? static_cast<double>(pilot->distance()) : 0.0, engine::QualitySettings::GetQualityLevel(),
        quality.name.c_str(), run.device.backendName());
    if (overdue) {
        std::fprintf(stderr, "taxi: the autopilot drive's clock stood still\n");
        run.status = 1;
    }
    return false;
}

bool FaresEnd::AfterFrame(RunContext&) {
    const Autopilot* pilot = Autopilot::Instance();
    return !pilot || pilot->fares() < fares_;
}

// --- input scripts ---

bool ScriptHooks::Load(const std::string& path, std::string* error) {
    engine::InputScript script;
    if (!engine::InputScript::Load(path, script, error)) return false;
    for (const engine::InputAction& a : script.actions)
        shoots_ = shoots_ || a.kind == engine::InputAction::Kind::Screenshot;
    player_.emplace(std::move(script));
    player_->onScreenshot = [this](const std::string& file) { shots_.push_back(file); };
    player_->onReport = [this](const std::string& file) { reports_.push_back(file); };
    player_->onPlace = [](const std::string& where) {
        if (!content::control::PlaceCarAtStation(where)) content::PlaceCarAt(where);
    };
    return true;
}

void ScriptHooks::Attach(engine::InputSystem& input) {
    if (player_) input.AddSource(&*player_);
}

void ScriptHooks::Detach(engine::InputSystem& input) {
    if (player_) input.RemoveSource(&*player_);
}

int ScriptHooks::ExitStatus(const std::string& path, int status) const {
    if (!player_ || !player_->failed()) return status;
    std::fprintf(stderr, "taxi: input script %s: %s\n", path.c_str(), player_->error().c_str());
    return 2;
}

// A script's screenshot shows the frame its line fell in, so it is taken once that frame is drawn.
bool ScriptHooks::Outputs::AfterFrame(RunContext& run) {
    for (const std::string& path : hooks_.shots_)
        if (!SaveScreenshot(run.device, path)) run.status = 1;
    hooks_.shots_.clear();
    for (const std::string& path : hooks_.reports_) {
        const std::string scene = run.engine.activeScene() ? run.engine.activeScene()->name() : std::string();
        std::string why;
        if (!WriteReport(path,
                         run.report.Build(run.frameTimes, run.phases, scene, content::ReportGameState(),
                                          run.device.system().stats(), run.device.backendName()),
                         &why)) {
            std::fprintf(stderr, "taxi: %s\n", why.c_str());
            run.status = 1;
        }
    }
    hooks_.reports_.clear();
    return true;
}

bool ScriptHooks::End::AfterFrame(RunContext& run) {
    if (!hooks_.player_ || !hooks_.player_->finished() || run.options.frames || run.options.seconds)
        return true;
    if (!hooks_.player_->failed() && !engine::Application::IsQuitRequested())
        Log::Info("[App] input script played out");
    return false;
}

}  // namespace app

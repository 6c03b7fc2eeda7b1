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

#include "content/game_content.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/log.h"
#include "platform/object/scene.h"
#include "platform/time.h"
#include "platform/window/render_device.h"

namespace app {

using engine::Log;

namespace {

// A measuring run gives up after this many frames (a minute of game time) when what it waits for
// does not come.
constexpr int kBenchFrameLimit = 3600;
// The drive benchmark measures this many frames (20 s of game time) once the car takes input.
constexpr long long kDriveBenchFrames = 1200;

bool GiveUp(RunContext& run, const char* what) {
    if (engine::Time::frameCount() < kBenchFrameLimit) return false;
    std::fprintf(stderr, "taxi: %s in %d frames\n", what, kBenchFrameLimit);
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
        std::printf("startup: %.1f ms from process start to an interactive main menu (%lld frames)\n", ms,
                    static_cast<long long>(engine::Time::frameCount()));
        Log::Info("[App] main menu interactive after ", ms, " ms");
        return false;
    }
    return !GiveUp(run, "the main menu did not become interactive");
}

void DriveBench::BeforeFrame(RunContext& run) {
    if (frame_ < 0 && content::DriveIsReady()) {
        frame_ = 0;
        run.frameTimes.Clear();  // the drive is measured, not the loading before it
        start_ = content::ReportGameState()["car"]["position"];
    }
    if (frame_ >= 0) content::PilotBenchDrive(frame_);
}

bool DriveBench::AfterFrame(RunContext& run) {
    if (frame_ < 0) return !GiveUp(run, "the drive did not start");
    drawCalls_.push_back(run.device.system().stats().drawCalls);
    if (++frame_ < kDriveBenchFrames) return true;
    // One line for the benchmark's reader: frame CPU time, draw calls and how far the car went.
    const FrameTimeSummary ft = run.frameTimes.Summary();
    std::sort(drawCalls_.begin(), drawCalls_.end());
    const nlohmann::json to = content::ReportGameState()["car"]["position"];
    double metres = 0;
    if (start_.is_array() && to.is_array() && start_.size() == 3 && to.size() == 3)
        metres = std::hypot(to[0].get<double>() - start_[0].get<double>(),
                            to[2].get<double>() - start_[2].get<double>());
    std::printf(
        "drive: frame CPU median %.2f ms, p99 %.2f ms, max %.2f ms; draw calls median %d, max %d; "
        "%llu frames, %.0f m from the start, %s renderer\n",
        ft.median, ft.p99, ft.max, drawCalls_[drawCalls_.size() / 2], drawCalls_.back(),
        static_cast<unsigned long long>(run.frameTimes.count()), metres, run.device.backendName());
    return false;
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
                         run.report.Build(run.frameTimes, scene, content::ReportGameState(),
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

#include "app/game_app.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

#include "app/run_report.h"
#include "content/game_content.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/scene.h"
#include "platform/random.h"
#include "platform/store/data_dir.h"
#include "platform/store/settings_store.h"
#include "platform/time.h"

namespace app {

namespace {

using engine::Log;

extern "C" void OnSignal(int) { engine::Application::Quit(); }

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

}  // namespace

int RunGame(const Options& options) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Log::ResetCounts();
    engine::Application::ClearQuitRequest();

    const std::uint32_t seed = options.seed ? *options.seed : std::random_device{}();
    engine::Random::InitState(seed);

    const std::filesystem::path dataDir =
        options.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(options.dataDir);
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::Open(dataDir);
    engine::SettingsStore::SetCurrent(store.get());

    // Until the renderer exists every run is headless; an open-ended run is paced to real time.
    const bool bounded = options.frames.has_value() || options.seconds.has_value();
    const bool paced = !options.headless || !bounded;
    if (!options.headless) Log::Info("[App] no window yet: running headless");
    Log::Info("[App] taxi ", engine::Application::version(), ", seed ", seed, ", settings in ",
              store->IsInMemory() ? std::string(":memory:") : store->Path().string());

    std::vector<double> frameMs;
    std::string sceneName;
    {
        engine::Engine engine;
        StoreCommitSystem commit(*store);
        engine.AddSystem(&commit);

        content::RegisterGameContent();
        engine::SceneManager::LoadScene(content::kFirstScene);

        const float frameDt = 1.0f / 60.0f;
        using Clock = std::chrono::steady_clock;
        auto next = Clock::now();
        auto last = Clock::now();
        while (!engine::Application::IsQuitRequested()) {
            if (options.frames && engine::Time::frameCount() >= *options.frames) break;
            if (options.seconds && engine::Time::time() >= *options.seconds - 1e-9) break;
            float dt = frameDt;
            if (paced) {
                const auto now = Clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
                if (engine::Time::frameCount() == 0) dt = frameDt;
            }
            const double cpu0 = ThreadCpuMs();
            engine.Frame(dt);
            frameMs.push_back(ThreadCpuMs() - cpu0);
            if (paced) {
                next += std::chrono::microseconds(1000000 / engine::Application::targetFrameRate());
                const auto now = Clock::now();
                if (next > now)
                    std::this_thread::sleep_until(next);
                else
                    next = now;  // behind: do not try to catch up with a burst of frames
            }
        }
        if (engine::Scene* s = engine.activeScene()) sceneName = s->name();
        engine.SetApplicationPaused(true);  // as a phone app does when it leaves
        engine.Shutdown();
        engine.RemoveSystem(&commit);
    }
    store->Commit();

    int status = 0;
    if (!options.reportPath.empty()) {
        const FrameTimeSummary ft = SummariseFrameTimes(frameMs);
        nlohmann::json report = {
            {"version", engine::Application::version()},
            {"seed", seed},
            {"frames", engine::Time::frameCount()},
            {"game_seconds", engine::Time::time()},
            {"frame_ms", {{"median", ft.median}, {"p99", ft.p99}, {"max", ft.max}}},
            {"store", store->IsInMemory() ? std::string(":memory:") : store->Path().string()},
            {"scene", sceneName},
            {"log",
             {{"info", Log::Count(engine::LogLevel::Info)},
              {"warning", Log::Count(engine::LogLevel::Warning)},
              {"error", Log::Count(engine::LogLevel::Error)}}},
        };
        std::string why;
        if (!WriteReport(options.reportPath, report, &why)) {
            std::fprintf(stderr, "taxi: %s\n", why.c_str());
            status = 1;
        }
    }
    engine::SettingsStore::SetCurrent(nullptr);
    return status;
}

}  // namespace app

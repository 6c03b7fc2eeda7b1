/*
 * Queues scene loads, builds each new scene step by step and swaps it in for the active one.
 * LoadScene and LoadSceneAsync add Pending entries, and Tick advances the entry at the front.
 * Every load goes through Prepare, which runs the builder to collect steps, then RunStep for each
 * step, then Activate. The old scene stays active until Activate, so both exist while the new one
 * is being built.
 */
#include "platform/object/scene_manager.h"

#include <chrono>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/scene.h"

namespace engine {

void SceneManager::Register(const std::string& name, BuildFn build) {
    Engine::Current().sceneManager_.builders_[name] = std::move(build);
}

bool SceneManager::IsRegistered(const std::string& name) {
    auto& b = Engine::Current().sceneManager_.builders_;
    return b.find(name) != b.end();
}

Scene* SceneManager::GetActiveScene() {
    return Engine::Current().activeScene();
}

Event<Scene&>& SceneManager::sceneLoaded() {
    return Engine::Current().sceneManager_.sceneLoaded_;
}

void SceneManager::SetStepClock(std::function<double()> clock) {
    Engine::Current().sceneManager_.stepClock_ = std::move(clock);
}

double SceneManager::StepClockNow() const {
    if (stepClock_) return stepClock_();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SceneManager::LoadScene(const std::string& name) {
    Engine& e = Engine::Current();
    SceneManager& m = e.sceneManager_;
    if (!m.builders_.count(name)) {
        Log::Error("[SceneManager] no scene named '", name, "'");
        return;
    }
    auto p = std::make_unique<Pending>();
    p->name = name;
    // Loading at once is allowed only outside a frame and with an empty queue; otherwise this load
    // would overtake earlier ones.
    if (!e.InFrame() && m.pending_.empty()) {
        m.RunSync(e, *p);
        return;
    }
    m.pending_.push_back(std::move(p));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    Engine& e = Engine::Current();
    SceneManager& m = e.sceneManager_;
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    if (!m.builders_.count(name)) {
        Log::Error("[SceneManager] no scene named '", name, "'");
        // Marked done so that a caller polling isDone does not wait forever; progress stays at 0
        // and completed is not raised.
        op->done_ = true;
        return op;
    }
    auto p = std::make_unique<Pending>();
    p->name = name;
    p->op = op;
    m.pending_.push_back(std::move(p));
    return op;
}

void SceneManager::Prepare(Engine& engine, Pending& p) {
    p.scene = std::make_unique<Scene>(p.name);
    // building_ names the new scene only while the builder runs; the earlier value is put back
    // afterwards, and RunStep does the same around each step.
    Scene* previous = engine.building_;
    engine.building_ = p.scene.get();
    builders_[p.name](p.builder);
    engine.building_ = previous;
    p.prepared = true;
}

bool SceneManager::RunStep(Engine& engine, Pending& p) {
    if (p.nextStep >= p.builder.steps_.size()) return false;
    Scene* previous = engine.building_;
    engine.building_ = p.scene.get();
    auto& step = p.builder.steps_[p.nextStep++];
    step.work();
    engine.building_ = previous;
    return true;
}

void SceneManager::RunSync(Engine& engine, Pending& p) {
    Prepare(engine, p);
    while (RunStep(engine, p)) {
    }
    Activate(engine, p);
}

void SceneManager::Activate(Engine& engine, Pending& p) {
    // The old scene is unloaded before the new one takes its place, and loaded_ is set before the
    // new objects are activated.
    engine.UnloadScene(engine.active_);
    engine.active_ = std::move(p.scene);
    engine.activeScene_ = engine.active_.get();
    engine.active_->loaded_ = true;
    engine.ActivateSceneObjects(engine.activeScene_);
    Log::Info("[SceneManager] loaded scene ", p.name);
    if (p.op) {
        p.op->progress_ = 1.0f;
        p.op->done_ = true;
    }
    if (engine.activeScene_) sceneLoaded_.Raise(*engine.activeScene_);
    // Raised last, so listeners find the operation done and the new scene in place.
    if (p.op) p.op->completed.Raise();
}

void SceneManager::Tick(Engine& engine) {
    if (pending_.empty()) return;
    // This refers to the heap entry, not the vector's slot, so a step that queues another load can
    // grow pending_ without invalidating it.
    Pending& p = *pending_.front();
    if (!p.op) {
        RunSync(engine, p);
        pending_.erase(pending_.begin());
        return;
    }
    // One build step per frame keeps the loading screen alive; with a budget, quick steps share a frame
    // and a slow one still has a frame to itself.
    const double budget = p.op->stepBudgetSeconds;
    // Read before Prepare, so the builder's own time counts against the budget too.
    const double start = budget > 0.0 ? StepClockNow() : 0.0;
    // The first tick of an asynchronous load only collects the steps; without a budget the first
    // of them runs on the next tick.
    if (!p.prepared) {
        Prepare(engine, p);
    } else {
        RunStep(engine, p);
    }
    if (budget > 0.0)
        while (p.nextStep < p.builder.steps_.size() && StepClockNow() - start < budget) RunStep(engine, p);
    const std::size_t total = p.builder.steps_.size();
    const bool built = p.nextStep >= total;
    // With 2 of 4 steps done this gives 0.45, and with all done 0.9; the rest is added by
    // Activate.
    p.op->progress_ = total == 0 ? 0.9f : 0.9f * static_cast<float>(p.nextStep) / static_cast<float>(total);
    if (built && p.op->allowSceneActivation) {
        // The entry leaves the queue before activation, so loads requested by listeners do not sit
        // behind a finished one; owned keeps it alive until Activate returns.
        auto owned = std::move(pending_.front());
        pending_.erase(pending_.begin());
        Activate(engine, *owned);
    }
}

}  // namespace engine

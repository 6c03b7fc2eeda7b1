#pragma once
// Scenes by name, built by registered builder functions (the content layer registers them).
//
// A builder adds steps; a synchronous load runs them all at once, an asynchronous one runs one step per
// frame (or, given a step budget, as many as fit in that much of the frame) so the loading screen keeps
// drawing, reports progress up to 0.9, and waits for allowSceneActivation before it replaces the
// current scene.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"

namespace engine {

class Scene;
class Engine;

class SceneBuilder {
  public:
    void Step(std::string label, std::function<void()> work) {
        steps_.push_back({std::move(label), std::move(work)});
    }
    std::size_t StepCount() const { return steps_.size(); }

  private:
    friend class SceneManager;
    struct StepEntry {
        std::string label;
        std::function<void()> work;
    };
    std::vector<StepEntry> steps_;
};

class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    // 0: one build step a frame. Otherwise further steps follow in the same frame while less than this
    // many seconds of it have gone on building; a frame always runs at least one.
    double stepBudgetSeconds = 0.0;
    Event<> completed;
    const std::string& sceneName() const { return sceneName_; }

  private:
    friend class SceneManager;
    std::string sceneName_;
    float progress_ = 0.0f;
    bool done_ = false;
};

class SceneManager {
  public:
    using BuildFn = std::function<void(SceneBuilder&)>;

    // Static facade over the current engine's manager, as game code expects.
    static void Register(const std::string& name, BuildFn build);
    static bool IsRegistered(const std::string& name);
    // Replaces the active scene at the end of this frame (at once when no frame is running).
    // An unknown name logs an error and changes nothing.
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene* GetActiveScene();
    // Raised after a scene has been activated (its objects awake).
    static Event<Scene&>& sceneLoaded();
    // What a step budget is measured with, in seconds; the steady clock unless a test sets another
    // (an empty function puts the steady clock back).
    static void SetStepClock(std::function<double()> clock);

  private:
    friend class Engine;
    struct Pending {
        std::string name;
        std::shared_ptr<AsyncOperation> op;  // null for a synchronous load
        std::unique_ptr<Scene> scene;
        SceneBuilder builder;
        std::size_t nextStep = 0;
        bool prepared = false;
    };

    void Tick(Engine& engine);  // end of frame: advance loads
    void RunSync(Engine& engine, Pending& p);
    void Prepare(Engine& engine, Pending& p);
    bool RunStep(Engine& engine, Pending& p);
    void Activate(Engine& engine, Pending& p);

    double StepClockNow() const;

    std::map<std::string, BuildFn> builders_;
    std::function<double()> stepClock_;
    std::vector<std::unique_ptr<Pending>> pending_;
    Event<Scene&> sceneLoaded_;
};

}  // namespace engine

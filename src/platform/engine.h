#pragma once
// The frame loop and the object world it drives.
//
// One frame: pending Starts; fixed steps (each: FixedUpdate of all, the systems' physics step and
// contact callbacks, routines waiting for the fixed step); input; Update; routines; after-update
// systems (animators); LateUpdate; rendering; end-of-frame routines; deferred destroys; scene loads;
// end-of-frame systems (store commit).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/object.h"
#include "platform/object/scene.h"
#include "platform/object/scene_manager.h"
#include "platform/routine.h"

namespace engine {

class GameObject;
class Component;

// Engine services (physics, input, rendering, audio, the store) hook into the frame here.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}  // physics and its callbacks
    virtual void Input() {}
    // After Update and the frame's routines, before LateUpdate: what game code set this frame is
    // applied here, and LateUpdate (cameras) sees the result.
    virtual void AfterUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void ApplicationPause(bool /*paused*/) {}
    // A scene has been unloaded: its objects are destroyed and it is about to be freed.
    virtual void SceneUnloaded(Scene& /*scene*/) {}
    virtual void Shutdown() {}
};

struct FrameStats {
    int fixedSteps = 0;
    int droppedFixedSteps = 0;  // steps skipped by the catch-up cap
};

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // Runs one frame that took `realDelta` seconds of real time.
    FrameStats Frame(float realDelta);
    bool InFrame() const { return inFrame_; }

    // At most this many fixed steps per frame; a slower machine runs the game slower rather than
    // spiralling into ever longer frames.
    int maxFixedStepsPerFrame = 8;

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    // The attached system of type T, or null: services that attach themselves on first use find
    // theirs here rather than keeping a list of engines of their own.
    template <class T>
    T* FindSystem() const {
        for (EngineSystem* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    void SetApplicationPaused(bool paused);
    void SetApplicationFocus(bool focused);
    // Ends every scene (OnDisable, OnDestroy) and tells the systems; the destructor does it too.
    void Shutdown();

    Scene* activeScene() const { return activeScene_; }
    Scene* persistentScene() const { return persistent_.get(); }
    Scene* buildingScene() const { return building_; }
    SceneManager& sceneManager() { return sceneManager_; }
    // Scenes that are loaded: the active one and the persistent one (when it holds anything).
    std::vector<Scene*> LoadedScenes() const;

    std::size_t updatingComponentCount() const { return updateList_.size() - updateHoles_; }
    std::size_t routineCount() const { return routines_.size(); }

    // Called by GameObject/Component/Object; not for game code.
    GameObject* NewGameObject(std::string name, Transform* parent);
    void ComponentAttached(Component* c);
    void ObjectActivationChanged(GameObject* obj, bool nowActive);
    void ComponentEnabledChanged(Component* c, bool nowEnabled);
    void ScheduleDestroy(GameObject* obj, float delay);
    void ScheduleDestroy(Component* c, float delay);
    void DestroyNow(GameObject* obj);
    void MoveToPersistent(GameObject* obj);
    RoutineId StartRoutine(Component* owner, Routine routine, bool isInvoke = false);
    void StopRoutine(Component* owner, RoutineId id);
    void StopRoutines(Component* owner, bool onlyInvokes = false);
    void MoveSubtree(GameObject* obj, Scene* to);
    // Components attached between these calls wake only at the end, after their tree has been placed.
    void BeginDeferredWake() { deferWake_++; }
    void EndDeferredWake();

  private:
    friend class SceneManager;

    struct RoutineEntry {
        Component* owner = nullptr;
        std::uint64_t id = 0;
        Routine routine;
        std::unique_ptr<RoutineRoot> root;
        bool running = false;
        bool stopRequested = false;
        bool isInvoke = false;
    };
    struct DestroyRequest {
        Ref<GameObject> obj;
        Ref<Component> component;
        double at = 0.0;
    };

    void WakeComponent(Component* c);  // Awake, then OnEnable when enabled
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void RegisterUpdate(Component* c);
    void UnregisterUpdate(Component* c);
    void CompactUpdateList();
    void QueueStart(Component* c);
    void RunPendingStarts();
    template <typename Fn>
    void ForEachUpdating(Fn&& fn);
    void ResumeRoutines(WaitKind phase);
    void Resume(RoutineEntry& e);
    void DropFinishedRoutines();
    void ProcessDestroys(bool all);
    void DestroyComponentNow(Component* c);
    void DestroyTree(GameObject* obj);
    void ActivateSceneObjects(Scene* scene);
    void UnloadScene(std::unique_ptr<Scene>& scene);
    void ForEachAwakeComponent(const std::function<void(Component*)>& fn);

    SceneManager sceneManager_;
    std::unique_ptr<Scene> active_;
    Scene* activeScene_ = nullptr;
    std::unique_ptr<Scene> persistent_;
    Scene* building_ = nullptr;

    std::vector<Component*> updateList_;
    std::size_t updateHoles_ = 0;
    int iterating_ = 0;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> startBatch_;
    bool runningStarts_ = false;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::uint64_t nextRoutineId_ = 1;
    int resumeDepth_ = 0;

    int deferWake_ = 0;
    std::vector<std::unique_ptr<std::vector<Ref<GameObject>>>> activationScratch_;
    std::size_t activationDepth_ = 0;
    std::vector<Ref<Component>> deferred_;

    std::vector<DestroyRequest> destroyQueue_;
    std::vector<EngineSystem*> systems_;
    float fixedAccumulator_ = 0.0f;
    bool inFrame_ = false;
    bool shutDown_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace engine

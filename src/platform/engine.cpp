/*
 * Drives the life of game objects and their components: waking, starting, updating, running
 * routines, destroying and shutting down. Scenes own the objects, objects own their components,
 * and the engine keeps lists of what to start, update, resume or destroy. Frame works through
 * those lists in a fixed order and brackets the phases with calls to the attached systems. Hooks
 * may change nearly anything while a list is walked, so the walks use snapshots, index loops,
 * emptied slots and Refs that read null once their target is gone.
 */
#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/time.h"

namespace engine {

namespace {
// The innermost running engine. Each engine remembers the one before it and puts it back when
// destroyed, so nested engines must go in reverse order of creation.
Engine* g_current = nullptr;

template <typename Fn>
void VisitTree(GameObject* obj, Fn&& fn) {
    fn(obj);
    // Children may be added or moved by hooks; walk a copy.
    auto children = obj->transform()->children();
    for (Transform* c : children) VisitTree(c->gameObject(), fn);
}

// For passes that run no hooks: the hierarchy cannot change underneath, so no copy is needed.
template <typename Fn>
void VisitTreeNoHooks(GameObject* obj, Fn&& fn) {
    fn(obj);
    for (Transform* c : obj->transform()->children()) VisitTreeNoHooks(c->gameObject(), fn);
}
}  // namespace

Engine::Engine() : previous_(g_current) {
    g_current = this;
    // The time state is static and shared, so a new engine starts it from scratch.
    Time::s_ = Time::State{};
    active_ = std::make_unique<Scene>("Untitled");
    active_->loaded_ = true;
    activeScene_ = active_.get();
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    persistent_->loaded_ = true;
}

Engine::~Engine() {
    // Runs while this engine is still the current one, so OnDestroy handlers can reach it through
    // Current().
    Shutdown();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) {
        Log::Error("[Engine] no engine is running");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::TryCurrent() {
    return g_current;
}

std::vector<Scene*> Engine::LoadedScenes() const {
    std::vector<Scene*> out;
    if (activeScene_) out.push_back(activeScene_);
    // The persistent scene is listed only while it has root objects.
    if (persistent_ && !persistent_->roots_.empty()) out.push_back(persistent_.get());
    return out;
}

// ---------------------------------------------------------------- objects and components

GameObject* Engine::NewGameObject(std::string name, Transform* parent) {
    // The parent's scene comes first, then the scene being built, then the active one. None is
    // left once Shutdown has cleared the active scene, unless a parent or a scene under
    // construction is given.
    Scene* scene = parent ? parent->gameObject()->scene() : (building_ ? building_ : activeScene_);
    if (!scene) {
        Log::Error("[Engine] cannot create ", name, ": the engine has shut down");
        std::abort();
    }
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* obj = owned.get();
    scene->Adopt(std::move(owned));
    // An object is linked in one place, either its parent's children or the scene's roots. These
    // are plain pointers; ownership went to the scene above.
    if (parent) {
        obj->transform_.parent_ = parent;
        parent->children_.push_back(&obj->transform_);
    } else {
        scene->roots_.push_back(&obj->transform_);
    }
    // Comes after linking, so the parent is known when the active flag is worked out.
    obj->RefreshActiveInHierarchy();
    return obj;
}

void Engine::ComponentAttached(Component* c) {
    GameObject* obj = c->gameObject();
    if (obj->scene() == building_ && building_) return;  // woken when the scene activates
    // While a deferral is open, new components wait here so that a group can be put together
    // before its first Awake runs.
    if (deferWake_ > 0) {
        deferred_.emplace_back(c);
        return;
    }
    if (obj->activeInHierarchy()) WakeComponent(c);
}

void Engine::EndDeferredWake() {
    // Deferrals nest; only the outermost end wakes the waiting components.
    if (--deferWake_ > 0) return;
    // The list is moved out first because an Awake may open a deferral of its own and add to
    // deferred_.
    auto pending = std::move(deferred_);
    deferred_.clear();
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (c && c->gameObject()->activeInHierarchy()) WakeComponent(c);
    }
}

void Engine::WakeComponent(Component* c) {
    if (c->state_.destroyPending) return;
    if (!c->state_.awoken) {
        // Set before Awake, so a component that re-enters here during its own Awake does not run
        // it twice.
        c->state_.awoken = true;
        c->Awake();
    }
    // Everything is checked again because Awake may have disabled, destroyed or deactivated the
    // component, or already enabled it through ComponentEnabledChanged.
    if (c->state_.enabled && !c->state_.enableCalled && c->IsAlive() &&
        c->gameObject()->activeInHierarchy() && !c->state_.destroyPending)
        EnableComponent(c);
}

void Engine::EnableComponent(Component* c) {
    // The flag, the update slot and the start entry are in place before OnEnable, so a component
    // that disables itself in that hook is undone properly by DisableComponent.
    c->state_.enableCalled = true;
    RegisterUpdate(c);
    if (!c->state_.started) QueueStart(c);
    c->OnEnable();
}

void Engine::DisableComponent(Component* c) {
    // Pairs each OnDisable with an earlier OnEnable. The flag is cleared before the hook, so a
    // nested call does nothing.
    if (!c->state_.enableCalled) return;
    c->state_.enableCalled = false;
    UnregisterUpdate(c);
    c->OnDisable();
}

void Engine::ComponentEnabledChanged(Component* c, bool nowEnabled) {
    GameObject* obj = c->gameObject();
    // Nothing to do for a component that is not awake or sits on an inactive object: WakeComponent
    // reads the enabled flag when its time comes.
    if ((building_ && obj->scene() == building_) || !obj->activeInHierarchy() || !c->state_.awoken) return;
    if (nowEnabled)
        EnableComponent(c);
    else
        DisableComponent(c);
}

void Engine::ObjectActivationChanged(GameObject* obj, bool nowActive) {
    // Settle the flags of the whole subtree first, so hooks see a consistent hierarchy.
    // Pooled objects toggle all the time: the list of changed nodes lives in a scratch buffer kept
    // per nesting depth, since hooks may switch other objects on or off while we walk this one.
    if (activationDepth_ == activationScratch_.size())
        activationScratch_.push_back(std::make_unique<std::vector<Ref<GameObject>>>());
    // Each buffer is held by its own pointer, so this reference stays valid when a nested call
    // adds another buffer to the outer vector.
    std::vector<Ref<GameObject>>& changed = *activationScratch_[activationDepth_];
    // Empties the buffer and steps the depth back on every way out, including the early return for
    // a scene under construction.
    struct DepthGuard {
        std::size_t& depth;
        std::vector<Ref<GameObject>>& list;
        ~DepthGuard() {
            list.clear();
            depth--;
        }
    } guard{++activationDepth_, changed};
    VisitTreeNoHooks(obj, [&](GameObject* o) {
        const bool before = o->activeInHierarchy_;
        o->RefreshActiveInHierarchy();
        if (before != o->activeInHierarchy_) changed.emplace_back(o);
    });
    // Objects of a scene still being built only get their flags here; ActivateSceneObjects runs
    // the hooks later.
    if (building_ && obj->scene() == building_) return;
    for (std::size_t k = 0; k < changed.size(); ++k) {
        GameObject* o = changed[k].get();
        if (!o || o->activeInHierarchy_ != nowActive) continue;  // a hook changed it again
        // Walks by index and reads the size each time, since a hook may add components to this
        // object.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (nowActive) {
                // Only components that have not had their Awake are held back; the others are
                // enabled again at once, even during a deferral.
                if (deferWake_ > 0 && !c->state_.awoken)
                    deferred_.emplace_back(c);
                else
                    WakeComponent(c);
            } else {
                DisableComponent(c);
                // Switching the object off ends its routines; disabling just the component leaves
                // them running.
                StopRoutines(c);
            }
            // A hook flipped this object again, and the nested call has already dealt with its
            // components.
            if (o->activeInHierarchy_ != nowActive) break;
        }
    }
}

void Engine::RegisterUpdate(Component* c) {
    // A slot of -1 means not listed. Components without frame hooks are left out, which keeps the
    // per-frame walk short.
    if (c->state_.updateSlot >= 0 || !c->HasFrameHooks()) return;
    c->state_.updateSlot = static_cast<int>(updateList_.size());
    updateList_.push_back(c);
}

void Engine::UnregisterUpdate(Component* c) {
    const int slot = c->state_.updateSlot;
    if (slot < 0) return;
    // Leaves a hole instead of erasing, because a ForEachUpdating loop may be walking the list by
    // index.
    updateList_[static_cast<std::size_t>(slot)] = nullptr;
    updateHoles_++;
    c->state_.updateSlot = -1;
}

void Engine::CompactUpdateList() {
    // Slots may not move while a walk is under way; the outermost walk calls this again when it
    // ends.
    if (iterating_ > 0 || updateHoles_ == 0) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < updateList_.size(); ++r) {
        if (Component* c = updateList_[r]) {
            // Order is kept while holes close: [A, null, C] becomes [A, C], and C's slot goes from
            // 2 to 1.
            c->state_.updateSlot = static_cast<int>(w);
            updateList_[w++] = c;
        }
    }
    updateList_.resize(w);
    updateHoles_ = 0;
}

void Engine::QueueStart(Component* c) {
    // Switching a component off and on before its Start must not queue it twice.
    if (c->state_.startQueued) return;
    c->state_.startQueued = true;
    startQueue_.emplace_back(c);
}

void Engine::RunPendingStarts() {
    // The batch being run and the queue swap buffers, so both keep their storage between frames.
    // A Start that (somehow) runs the queue itself gets a batch of its own.
    const bool nested = runningStarts_;
    std::vector<Ref<Component>> own;
    std::vector<Ref<Component>>& queue = nested ? own : startBatch_;
    runningStarts_ = true;
    // Repeats until the queue is empty, so components enabled by a Start get their own Start in
    // the same call.
    while (!startQueue_.empty()) {
        queue.swap(startQueue_);
        for (auto& ref : queue) {
            Component* c = ref.get();
            if (!c) continue;
            // Cleared before the checks, so a component that was disabled while waiting can queue
            // again later.
            c->state_.startQueued = false;
            if (c->state_.started || !c->state_.enableCalled) continue;  // queued again when enabled
            // Set before Start, so toggling the component inside its own Start does not queue
            // another.
            c->state_.started = true;
            c->Start();
        }
        queue.clear();
    }
    runningStarts_ = nested;
}

template <typename Fn>
void Engine::ForEachUpdating(Fn&& fn) {
    iterating_++;
    // The length is fixed up front: components registered during this pass first run in a later
    // one.
    const std::size_t n = updateList_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        // Skips holes and components still waiting for their Start, so no update hook runs before
        // Start.
        if (c && c->state_.started) fn(c);
    }
    iterating_--;
    CompactUpdateList();
}

// ---------------------------------------------------------------- routines

RoutineId Engine::StartRoutine(Component* owner, Routine routine, bool isInvoke) {
    if (!routine.Valid()) return {};
    if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy() || owner->state_.destroyPending) {
        Log::Error("[Routine] cannot start a routine on ",
                   owner->gameObject() ? owner->gameObject()->name() : "?", ": the object is inactive");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = owner;
    entry->id = nextRoutineId_++;
    entry->isInvoke = isInvoke;
    entry->root = std::make_unique<RoutineRoot>();
    entry->routine = std::move(routine);
    // The promise points at the root, which holds the resume point and the current wait; both live
    // as long as the entry.
    entry->routine.handle().promise().root = entry->root.get();
    entry->root->resumePoint = entry->routine.handle();
    owner->state_.routineCount++;
    RoutineEntry& e = *entry;
    const RoutineId id{e.id};
    // Listed before its first run, so the routine can already be stopped while that run is under
    // way.
    routines_.push_back(std::move(entry));
    // Runs at once, up to the first wait, before the caller gets the id.
    Resume(e);
    return id;
}

void Engine::Resume(RoutineEntry& e) {
    RoutineRoot& root = *e.root;
    std::coroutine_handle<> h = root.resumePoint;
    // Cleared before resuming, so a wait that has been served cannot be taken for the next one.
    root.wait = WaitKind::None;
    root.predicate = nullptr;
    e.running = true;
    // While this is above zero, DropFinishedRoutines leaves the list alone, so the entry outlives
    // the call.
    resumeDepth_++;
    h.resume();
    resumeDepth_--;
    e.running = false;
    // Either the routine ended or it was stopped during its own run. It is suspended by now, so
    // its frame can be freed. The count is lowered only if the owner is still set, because the
    // stop calls have lowered it already.
    if (root.done || !e.owner) {
        if (e.owner) {
            e.owner->state_.routineCount--;
            e.owner = nullptr;
        }
        e.routine.Reset();
    }
}

void Engine::StopRoutine(Component* owner, RoutineId id) {
    if (!id) return;
    for (auto& e : routines_) {
        // The id must belong to this owner; one component cannot stop another's routine through
        // it.
        if (e->id != id.value || e->owner != owner) continue;
        owner->state_.routineCount--;
        e->owner = nullptr;
        if (!e->running) e->routine.Reset();  // a running one is dropped when it next waits
        return;
    }
}

void Engine::StopRoutines(Component* owner, bool onlyInvokes) {
    if (owner->state_.routineCount == 0) return;
    for (auto& e : routines_) {
        if (e->owner != owner || (onlyInvokes && !e->isInvoke)) continue;
        owner->state_.routineCount--;
        // A null owner marks the entry as finished. It stays in the list until
        // DropFinishedRoutines, so a ResumeRoutines loop keeps its indices.
        e->owner = nullptr;
        if (!e->running) e->routine.Reset();
    }
}

void Engine::ResumeRoutines(WaitKind phase) {
    // Routines started during this pass have already run to their first wait and are not visited
    // again in it.
    const std::size_t n = routines_.size();
    const std::int64_t frame = Time::frameCount();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (!e.owner || e.running) continue;
        const RoutineRoot& r = *e.root;
        bool ready = false;
        switch (phase) {
            case WaitKind::NextFixedStep:
                // Needs a later step than the one it suspended in: a routine that began waiting at
                // count 7 resumes when the count reaches 8.
                ready = r.wait == WaitKind::NextFixedStep && Time::fixedStepCount() > r.suspendFixedStep;
                break;
            case WaitKind::EndOfFrame:
                // Has no frame check, so a wait begun in Update ends in the same frame.
                ready = r.wait == WaitKind::EndOfFrame;
                break;
            default:
                // The remaining waits last at least until the next frame: a routine suspended in
                // frame 10 is first looked at in frame 11, even when its time is already up.
                if (frame <= r.suspendFrame) break;
                switch (r.wait) {
                    case WaitKind::NextFrame:
                        ready = true;
                        break;
                    case WaitKind::Seconds:
                        // Scaled time, so this wait stands still at time scale 0, while the
                        // real-time wait below goes on.
                        ready = Time::time() >= r.until;
                        break;
                    case WaitKind::RealSeconds:
                        ready = Time::unscaledTime() >= r.until;
                        break;
                    case WaitKind::Until:
                        // An empty predicate counts as true.
                        ready = !r.predicate || r.predicate();
                        break;
                    default:
                        break;
                }
        }
        // The predicate may have stopped this routine.
        if (ready && e.owner) Resume(e);
    }
    DropFinishedRoutines();
}

void Engine::DropFinishedRoutines() {
    if (resumeDepth_ > 0) return;
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return !e->owner && !e->running; });
}

// ---------------------------------------------------------------- destroying

void Engine::ScheduleDestroy(GameObject* obj, float delay) {
    if (obj->destroyPending_) return;
    // Only an immediate request marks the object. A delayed one leaves it in normal use, and a
    // sooner request can still overtake it.
    if (delay <= 0.0f) obj->destroyPending_ = true;
    // Measured in scaled time: a delay of 2 asked for at time 10 falls due in the first destroy
    // pass at time 12 or later.
    destroyQueue_.push_back({Ref<GameObject>(obj), {}, Time::time() + std::max(0.0f, delay)});
}

void Engine::ScheduleDestroy(Component* c, float delay) {
    if (c->state_.destroyPending) return;
    if (delay <= 0.0f) c->state_.destroyPending = true;
    destroyQueue_.push_back({{}, Ref<Component>(c), Time::time() + std::max(0.0f, delay)});
}

void Engine::ProcessDestroys(bool all) {
    // OnDestroy handlers may destroy more; keep going until nothing due is left.
    for (int pass = 0; pass < 64; ++pass) {
        std::vector<DestroyRequest> due;
        std::vector<DestroyRequest> later;
        for (auto& r : destroyQueue_) (all || r.at <= Time::time() ? due : later).push_back(std::move(r));
        // Put back before any handler runs, so requests made by handlers join the queue and are
        // found by the next pass.
        destroyQueue_ = std::move(later);
        if (due.empty()) return;
        for (auto& r : due) {
            // The target may be gone by now, perhaps with its parent; the Ref then gives null and
            // the request lapses.
            if (GameObject* o = r.obj.get()) DestroyTree(o);
            if (Component* c = r.component.get()) DestroyComponentNow(c);
        }
    }
    Log::Error("[Engine] destroy handlers kept destroying; giving up for this frame");
}

void Engine::DestroyNow(GameObject* obj) {
    DestroyTree(obj);
}

void Engine::DestroyComponentNow(Component* c) {
    // Marked first, so nothing the hooks do can wake the component again. OnDisable comes before
    // OnDestroy, and OnDestroy is skipped for a component that was never awake.
    c->state_.destroyPending = true;
    DisableComponent(c);
    if (c->state_.awoken) c->OnDestroy();
    StopRoutines(c);
    UnregisterUpdate(c);
    GameObject* obj = c->gameObject();
    auto& list = obj->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // Ownership leaves the list before the entry is erased; the component is freed at the end
        // of this block, after it is marked dead.
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
        owned->MarkDead();
    }
}

void Engine::DestroyTree(GameObject* obj) {
    if (!obj->IsAlive()) return;
    // Tells after the handlers have run whether one of them has already destroyed this object.
    Ref<GameObject> keep(obj);
    std::vector<Ref<GameObject>> nodes;
    VisitTree(obj, [&](GameObject* o) {
        o->destroyPending_ = true;
        nodes.emplace_back(o);
    });
    // Objects in a scene still being built were never woken, so they get no hooks.
    const bool woken = !(building_ && obj->scene() == building_);
    // The whole tree is disabled before the first OnDestroy, so no handler meets a component of
    // the tree that is still enabled.
    if (woken) {
        for (auto& ref : nodes)
            if (GameObject* o = ref.get())
                for (std::size_t i = 0; i < o->components_.size(); ++i)
                    DisableComponent(o->components_[i].get());
        for (auto& ref : nodes)
            if (GameObject* o = ref.get())
                for (std::size_t i = 0; i < o->components_.size(); ++i) {
                    Component* c = o->components_[i].get();
                    if (c->state_.awoken && !c->state_.destroyPending) {
                        // Marked before the hook, so a nested destroy from inside it does not call
                        // OnDestroy a second time.
                        c->state_.destroyPending = true;
                        c->OnDestroy();
                    }
                }
    }
    // Runs for unwoken objects too, and takes every component out of the routine and update lists
    // before memory is freed.
    for (auto& ref : nodes)
        if (GameObject* o = ref.get())
            for (auto& c : o->components_) {
                c->state_.destroyPending = true;
                StopRoutines(c.get());
                UnregisterUpdate(c.get());
                c->MarkDead();
            }
    if (!keep) return;  // a handler destroyed it already
    // Unhook the root from its parent or scene, then free the whole tree.
    Transform* t = obj->transform();
    auto& siblings = t->SiblingList();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
    t->parent_ = nullptr;
    // Collects the owners so that no object is freed until all nodes are marked dead and released
    // from their scenes.
    std::vector<std::unique_ptr<GameObject>> freed;
    for (auto& ref : nodes)
        if (GameObject* o = ref.get()) {
            o->MarkDead();
            if (Scene* s = o->scene()) freed.push_back(s->Release(o));
        }
    freed.clear();
}

void Engine::MoveToPersistent(GameObject* obj) {
    Scene* from = obj->scene();
    if (from == persistent_.get()) return;
    auto& roots = from->roots_;
    // Expects a root object: only the old scene's root list is edited, and a parent link would
    // stay as it is.
    roots.erase(std::remove(roots.begin(), roots.end(), obj->transform()), roots.end());
    MoveSubtree(obj, persistent_.get());
    persistent_->roots_.push_back(obj->transform());
}

void Engine::MoveSubtree(GameObject* obj, Scene* to) {
    // Changing owners runs no hooks, so the walk needs no copy of each child list (figures move
    // between the walkers' scene and their pool's as they are lent, many times a drive).
    VisitTreeNoHooks(obj, [&](GameObject* o) {
        // Nodes already owned by the target scene are left alone.
        if (o->scene() == to) return;
        std::unique_ptr<GameObject> owned = o->scene()->Release(o);
        if (owned) to->Adopt(std::move(owned));
    });
}

// ---------------------------------------------------------------- scenes

void Engine::ActivateSceneObjects(Scene* scene) {
    const auto wake = [&](GameObject* root) {
        VisitTree(root, [&](GameObject* o) {
            // Inactive objects are passed over; ObjectActivationChanged wakes them when they are
            // switched on.
            if (!o->activeInHierarchy() || o->destroyPending()) return;
            for (std::size_t i = 0; i < o->components_.size(); ++i) WakeComponent(o->components_[i].get());
        });
    };
    // The roots as they were: an Awake may move its object to the persistent scene (a manager that
    // outlives loads), which takes it out of the live list and must not make the walk skip the next
    // root. Then the live list once more for roots an Awake made; the woken ones are passed over.
    std::vector<Ref<GameObject>> roots;
    roots.reserve(scene->roots_.size());
    for (Transform* t : scene->roots_) roots.emplace_back(t->gameObject());
    for (const Ref<GameObject>& root : roots)
        if (GameObject* o = root.get()) wake(o);
    for (std::size_t r = 0; r < scene->roots_.size(); ++r) wake(scene->roots_[r]->gameObject());
}

void Engine::UnloadScene(std::unique_ptr<Scene>& scene) {
    if (!scene) return;
    // Works from a copy of the roots, since DestroyTree edits the live list, and a handler may
    // destroy a later root.
    auto roots = scene->GetRootGameObjects();
    for (GameObject* root : roots)
        if (root->IsAlive()) DestroyTree(root);
    // Anything an OnDestroy created in this scene goes with it.
    while (!scene->roots_.empty()) DestroyTree(scene->roots_.front()->gameObject());
    scene->loaded_ = false;
    // Systems are told while the Scene object still exists, though its objects are gone.
    for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si]->SceneUnloaded(*scene);
    scene.reset();
}

void Engine::ForEachAwakeComponent(const std::function<void(Component*)>& fn) {
    // The components are collected first, because fn may create or destroy objects; those
    // destroyed meanwhile are skipped.
    std::vector<Ref<Component>> all;
    for (Scene* s : LoadedScenes())
        for (auto& o : s->objects_)
            for (auto& c : o->components_)
                if (c->state_.awoken && !c->state_.destroyPending) all.emplace_back(c.get());
    for (auto& ref : all)
        if (Component* c = ref.get()) fn(c);
}

// ---------------------------------------------------------------- the frame

FrameStats Engine::Frame(float realDelta) {
    FrameStats stats;
    if (shutDown_) return stats;
    inFrame_ = true;
    Time::State& t = Time::s_;
    // A negative or non-finite delta would spoil the running time sums for good, so it counts as
    // zero.
    if (!std::isfinite(realDelta) || realDelta < 0.0f) realDelta = 0.0f;
    t.frameCount++;
    t.unscaledDeltaTime = realDelta;
    t.unscaledTime += realDelta;
    // The cap applies before the scale: with a cap of 0.1 and a scale of 2, a 0.5 s hitch advances
    // game time by 0.2, while unscaled time moves the full 0.5.
    t.deltaTime = std::min(realDelta, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si]->BeginFrame();
    RunPendingStarts();

    // Left-over time carries into the next frame: with steps of 0.02, a delta of 0.05 runs two
    // steps and keeps 0.01.
    fixedAccumulator_ += t.deltaTime;
    const float fixedDt = t.fixedDeltaTime;
    // A hair of slack so that 0.02 s steps land on 1/50 s frames despite rounding.
    const float slack = fixedDt * 1e-4f;
    while (fixedAccumulator_ + slack >= fixedDt) {
        // At the step limit the backlog is counted and thrown away, so a slow frame does not
        // burden the next. With a limit of 5 and steps of 0.02, 0.2 s runs five steps and drops
        // five.
        if (stats.fixedSteps == maxFixedStepsPerFrame) {
            stats.droppedFixedSteps = static_cast<int>((fixedAccumulator_ + slack) / fixedDt);
            fixedAccumulator_ = 0.0f;
            break;
        }
        t.inFixedStep = true;
        t.fixedStepCount++;
        ForEachUpdating([](Component* c) { c->FixedUpdate(); });
        for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si]->FixedStep(fixedDt);
        ResumeRoutines(WaitKind::NextFixedStep);
        // Advanced after the hooks, which therefore see the time at which the step begins.
        t.fixedTime += fixedDt;
        t.inFixedStep = false;
        fixedAccumulator_ -= fixedDt;
        stats.fixedSteps++;
        RunPendingStarts();
    }
    // The slack can admit a step slightly early and leave a tiny negative remainder.
    if (fixedAccumulator_ < 0.0f) fixedAccumulator_ = 0.0f;

    for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si]->Input();
    // Components enabled by input handling get their Start before this frame's Update.
    RunPendingStarts();
    ForEachUpdating([](Component* c) { c->Update(); });
    ResumeRoutines(WaitKind::NextFrame);
    for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si]->AfterUpdate();
    ForEachUpdating([](Component* c) { c->LateUpdate(); });
    for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si]->Render();
    ResumeRoutines(WaitKind::EndOfFrame);
    // Comes after rendering, so objects given up during the frame stay in memory through
    // LateUpdate and Render.
    ProcessDestroys(false);
    sceneManager_.Tick(*this);
    DropFinishedRoutines();
    CompactUpdateList();
    for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si]->EndFrame();
    inFrame_ = false;
    return stats;
}

// Systems may attach while others run (physics joins when its first collider wakes), so the loops
// above walk by index.
void Engine::AddSystem(EngineSystem* system) {
    // Adding the same system twice has no effect.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(systems_, system);
}

void Engine::SetApplicationPaused(bool paused) {
    // Components hear of the pause before the systems do, also when resuming.
    ForEachAwakeComponent([paused](Component* c) { c->OnApplicationPause(paused); });
    for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si]->ApplicationPause(paused);
}

void Engine::SetApplicationFocus(bool focused) {
    ForEachAwakeComponent([focused](Component* c) { c->OnApplicationFocus(focused); });
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Set first: a handler calling Shutdown or Frame during the teardown returns at once.
    shutDown_ = true;
    UnloadScene(active_);
    // Objects made by OnDestroy handlers from here on land in the persistent scene and go with it.
    activeScene_ = persistent_.get();
    UnloadScene(persistent_);
    // From here on, creating an object without a parent aborts, unless a scene is being built.
    activeScene_ = nullptr;
    sceneManager_.pending_.clear();
    // Cleared only after both scenes are gone, because destroying components still walks this list
    // to stop their routines.
    routines_.clear();
    // Detached first: a system that frees itself in Shutdown must not be found by the others'.
    const std::vector<EngineSystem*> systems = std::move(systems_);
    systems_.clear();
    for (EngineSystem* s : systems) s->Shutdown();
}

}  // namespace engine

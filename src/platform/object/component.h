#pragma once
// Behaviour attached to a GameObject. The engine calls the hooks in this order over a component's life:
// Awake (once, when its object is first active), OnEnable, Start (once, before its first Update),
// FixedUpdate / Update / LateUpdate while active and enabled, OnDisable, OnDestroy.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/object/object.h"
#include "platform/routine.h"

namespace engine {

class GameObject;
class Transform;
class Engine;
struct Collision;
class Collider;
class CloneMap;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    bool enabled() const { return state_.enabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    // Whether this component's class overrides FixedUpdate, Update or LateUpdate: the engine walks only
    // those that do each frame, so a city of renderers and colliders costs nothing there. A class it
    // cannot see through says yes.
    virtual bool HasFrameHooks() const { return true; }

    // Routines run until they end, are stopped, or this component's object is deactivated or destroyed.
    // Starting on an inactive object logs an error and does nothing, as the routine could never run.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // Calls fn after `delay` seconds of game time; cancelled like a routine.
    RoutineId Invoke(std::function<void()> fn, float delay);
    // Calls fn after `delay` and then every `rate` seconds.
    RoutineId InvokeRepeating(std::function<void()> fn, float delay, float rate);
    void CancelInvoke();

    template <typename T>
    T* GetComponent() const;

    // A copy for cloned objects; components that can be copied override this (see ClonableComponent).
    virtual std::unique_ptr<Component> CloneComponent() const { return nullptr; }
    // Called on the copy once its whole tree is copied, before anything in it wakes: point every field
    // that refers into the original tree at its copy, `map(fieldA, fieldB, listC)`. Debug builds log an
    // error for a copy that still holds a pointer into the original after this.
    virtual void RemapReferences(const CloneMap&) {}
    // The copy's own bytes, for that check (ClonableComponent fills it in).
    virtual std::pair<const void*, std::size_t> CloneFootprint() const { return {nullptr, 0}; }

    bool started() const { return state_.started; }
    bool awoken() const { return state_.awoken; }

  private:
    friend class GameObject;
    friend class Engine;

    // Engine bookkeeping. Copies (for clones) start fresh.
    struct State {
        bool enabled = true;
        bool awoken = false;
        bool started = false;
        bool enableCalled = false;  // OnEnable delivered and OnDisable not yet
        bool destroyPending = false;
        bool startQueued = false;
        int updateSlot = -1;  // index in the engine's update list
        int routineCount = 0;
        State() = default;
        State(const State& o) : enabled(o.enabled) {}
        State& operator=(const State& o) {
            enabled = o.enabled;
            return *this;
        }
    };
    GameObject* gameObject_ = nullptr;
    State state_;
};

// Copy-constructible components derive from this to be cloned with their object.
template <typename Derived, typename Base = Component>
class ClonableComponent : public Base {
  public:
    std::unique_ptr<Component> CloneComponent() const override {
        // Built in zeroed storage: the clone check reads the copy's bytes, and padding or unused string
        // space holding leftovers of earlier allocations could look like pointers into the original.
        static_assert(alignof(Derived) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "plain operator new must fit");
        void* storage = ::operator new(sizeof(Derived));
        std::memset(storage, 0, sizeof(Derived));
        try {
            return std::unique_ptr<Component>(new (storage) Derived(static_cast<const Derived&>(*this)));
        } catch (...) {
            ::operator delete(storage);
            throw;
        }
    }
    std::pair<const void*, std::size_t> CloneFootprint() const override {
        return {static_cast<const Derived*>(this), sizeof(Derived)};
    }
    bool HasFrameHooks() const override {
        // A subclass of Derived that skipped this template may override what Derived does not.
        if (typeid(*this) != typeid(Derived)) return true;
        using Hook = void (Component::*)();
        return !(std::is_same_v<decltype(&Derived::FixedUpdate), Hook> &&
                 std::is_same_v<decltype(&Derived::Update), Hook> &&
                 std::is_same_v<decltype(&Derived::LateUpdate), Hook>);
    }
};

}  // namespace engine

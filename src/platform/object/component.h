#pragma once
// Behaviour attached to a GameObject. The engine calls the hooks in this order over a component's life:
// Awake (once, when its object is first active), OnEnable, Start (once, before its first Update),
// FixedUpdate / Update / LateUpdate while active and enabled, OnDisable, OnDestroy.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/object.h"
#include "platform/routine.h"

namespace engine {

class GameObject;
class Transform;
class Engine;
struct Collision;
class Collider;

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
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace engine

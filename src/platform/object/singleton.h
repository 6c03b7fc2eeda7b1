#pragma once
// Managers publish themselves in a static field when created, and everybody reaches them through
// Instance(). Scene managers publish the newest copy; managers that outlive scene loads claim the
// field, and a second copy (a scene loaded again brings one) destroys its own object.
#include "platform/object/game_object.h"

namespace engine {

// Call from Awake. Returns false when another live instance holds the slot; self's object is then
// destroyed at the end of the frame.
template <typename T>
bool ClaimSingleton(T*& slot, T* self) {
    if (slot && slot != self && slot->IsAlive()) {
        Object::Destroy(self->gameObject());
        return false;
    }
    slot = self;
    return true;
}

// Call from OnDestroy: clears the slot only when self holds it.
template <typename T>
void ReleaseSingleton(T*& slot, T* self) {
    if (slot == self) slot = nullptr;
}

// The one way a manager is published and reached: derive from Singleton<Manager> beside Component,
// call PublishInstance() or ClaimInstance() in Awake and ReleaseInstance() in OnDestroy.
template <typename T>
class Singleton {
  public:
    static T* Instance() { return instance_; }

  protected:
    Singleton() = default;
    ~Singleton() = default;
    void PublishInstance() { instance_ = Self(); }
    bool ClaimInstance() { return ClaimSingleton(instance_, Self()); }
    void ReleaseInstance() { ReleaseSingleton(instance_, Self()); }

  private:
    T* Self() { return static_cast<T*>(this); }
    static inline T* instance_ = nullptr;
};

}  // namespace engine

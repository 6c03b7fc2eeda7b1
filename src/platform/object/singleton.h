#pragma once
// Managers publish themselves in a static field when created. A second copy of a manager that must be
// unique (one carried over from an earlier scene already holds the field) destroys its own object.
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

}  // namespace engine

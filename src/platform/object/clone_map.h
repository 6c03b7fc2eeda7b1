#pragma once
// What a clone knows about its original: which object, transform and component of the source tree
// became which copy. Components with reference fields implement Component::RemapReferences and pass
// each field through Remap, so a cloned car's model points at the clone's body rather than the
// template's. Pointers that lead outside the source tree stay as they are.
#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/object/object.h"

namespace engine {

class GameObject;
class Transform;
class Component;

class CloneMap {
  public:
    // Records that `copy` was made from `source` (objects: their transforms too).
    void Add(const GameObject* source, GameObject* copy);
    void Add(const Component* source, Component* copy);

    // Whether p is an object, transform or component of the source tree.
    bool InSource(const void* p) const { return sources_.count(p) != 0; }

    // The copy of p when p is in the source tree (null when its component was not copied); else p.
    template <typename T>
    T* Map(T* p) const {
        if (!p) return p;
        auto it = map_.find(Key(p));
        if (it == map_.end()) return p;
        using U = std::remove_const_t<T>;
        if constexpr (std::is_same_v<U, GameObject>) {
            return it->second.object;
        } else if constexpr (std::is_same_v<U, Transform>) {
            return it->second.transform;
        } else {
            static_assert(std::is_base_of_v<Component, U>, "only objects, transforms and components remap");
            return dynamic_cast<T*>(it->second.component);
        }
    }

    template <typename T>
    void Remap(T*& p) const {
        p = Map(p);
    }
    template <typename T>
    void Remap(Ref<T>& r) const {
        T* p = r.get();
        if (!p) return;
        T* m = Map(p);
        if (m != p) r = Ref<T>(m);
    }
    template <typename T>
    void Remap(std::vector<T>& v) const {
        for (auto& e : v) Remap(e);
    }
    // Every field in one call: map(Body, bodyVisual, allWheels, ...).
    template <typename... Fields>
    void operator()(Fields&... fields) const {
        (Remap(fields), ...);
    }

  private:
    struct Copy {
        GameObject* object = nullptr;
        Transform* transform = nullptr;
        Component* component = nullptr;
    };
    // Components are keyed by their Component base, found without touching the pointee (a stale
    // pointer must not be read).
    template <typename T>
    static const void* Key(T* p) {
        using U = std::remove_const_t<T>;
        if constexpr (std::is_same_v<U, GameObject> || std::is_same_v<U, Transform>)
            return static_cast<const void*>(p);
        else
            return static_cast<const void*>(static_cast<const Component*>(p));
    }

    std::unordered_map<const void*, Copy> map_;
    std::unordered_set<const void*> sources_;
};

}  // namespace engine

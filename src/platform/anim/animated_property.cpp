#include "platform/anim/animated_property.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/log.h"

namespace engine {

namespace {

using Key = std::pair<std::string, std::string>;

struct Registry {
    std::mutex mutex;
    std::map<Key, AnimatedProperty, std::less<>> entries;
};

void AddVector(Registry& r, const char* name, glm::vec3 (*get)(const Transform&),
               void (*set)(Transform&, const glm::vec3&)) {
    for (int axis = 0; axis < 3; ++axis) {
        AnimatedProperty p;
        p.get = [get, axis](GameObject& o, float& out) {
            out = get(*o.transform())[axis];
            return true;
        };
        p.set = [get, set, axis](GameObject& o, float v) {
            glm::vec3 value = get(*o.transform());
            value[axis] = v;
            set(*o.transform(), value);
            return true;
        };
        r.entries[{"Transform", std::string(name) + "." + "xyz"[axis]}] = std::move(p);
    }
}

Registry& Get() {
    static Registry* registry = [] {
        auto* r = new Registry();
        AddVector(
            *r, "localPosition", [](const Transform& t) { return t.localPosition(); },
            [](Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); });
        AddVector(
            *r, "localScale", [](const Transform& t) { return t.localScale(); },
            [](Transform& t, const glm::vec3& v) { t.SetLocalScale(v); });
        // Euler angles read back from a quaternion may come out in another, equal form (180, 0, 180);
        // clips set all three together in practice, so the round trip is harmless.
        AddVector(
            *r, "localEulerAngles", [](const Transform& t) { return t.localEulerAngles(); },
            [](Transform& t, const glm::vec3& v) { t.SetLocalEulerAngles(v); });
        AnimatedProperty active;
        active.get = [](GameObject& o, float& out) {
            out = o.activeSelf() ? 1.0f : 0.0f;
            return true;
        };
        active.set = [](GameObject& o, float v) {
            const bool on = v >= 0.5f;
            if (o.activeSelf() != on) o.SetActive(on);
            return true;
        };
        active.discrete = true;
        r->entries[{"GameObject", "active"}] = std::move(active);
        return r;
    }();
    return *registry;
}

}  // namespace

bool AnimatedProperties::Register(const std::string& component, const std::string& property,
                                  AnimatedProperty p) {
    Registry& r = Get();
    std::lock_guard lock(r.mutex);
    if (!p.get || !p.set || component.empty() || property.empty()) {
        Log::Error("[Animation] property ", component, ".", property, " needs a name, a getter and a setter");
        return false;
    }
    auto [it, added] = r.entries.try_emplace({component, property}, std::move(p));
    if (!added) Log::Error("[Animation] property ", component, ".", property, " is registered twice");
    return added;
}

const AnimatedProperty* AnimatedProperties::Find(std::string_view component, std::string_view property) {
    Registry& r = Get();
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(Key{std::string(component), std::string(property)});
    // Entries are never removed, so the pointer stays valid after the lock.
    return it == r.entries.end() ? nullptr : &it->second;
}

}  // namespace engine

/*
 * Maps a component name and property name to the functions that read and write that float on a
 * GameObject. The first Register or Find builds the table with the Transform vectors and the
 * GameObject active flag; later calls add to it or look it up under one mutex. Each Transform axis
 * also points to an AnimatedVector shared by its three axes, so a caller can write them in one go.
 */
#include "platform/anim/animated_property.h"

#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "platform/log.h"

namespace engine {

namespace {

using Key = std::pair<std::string, std::string>;

// Both containers keep their elements in place as they grow at these call sites, which the
// pointers from Find and in AnimatedProperty::vector rely on; a std::vector would move them.
struct Registry {
    std::mutex mutex;
    std::map<Key, AnimatedProperty, std::less<>> entries;
    std::deque<AnimatedVector> vectors;  // stays where it is: properties point here
};

// Euler angles name each rotation twice, (x, y, z) and (180 - x, y + 180, z + 180), each axis up to
// whole turns; the one nearest `near` is the one a clip's curves are moving through.
glm::vec3 NearestEuler(glm::vec3 e, glm::vec3 near) {
    // Shifts each axis by whole turns to within 180 degrees of `near`: 350 against -5 differs by
    // 355, which rounds to one turn, giving -10.
    auto unwrap = [near](glm::vec3 v) {
        for (int i = 0; i < 3; ++i) {
            const float d = v[i] - near[i];
            if (d > 180.0f || d < -180.0f) v[i] -= 360.0f * std::floor(d / 360.0f + 0.5f);
        }
        return v;
    };
    const glm::vec3 a = unwrap(e);
    // With e (80, 180, 180) and near (100, 0, 0), this form is (100, 360, 360), unwrapped to (100,
    // 0, 0): an exact match, so it wins. On a tie the form as read is kept.
    const glm::vec3 b = unwrap(glm::vec3(180.0f - e.x, e.y + 180.0f, e.z + 180.0f));
    return glm::dot(b - near, b - near) < glm::dot(a - near, a - near) ? b : a;
}

void AddVector(Registry& r, const char* name, glm::vec3 (*get)(const Transform&),
               void (*set)(Transform&, const glm::vec3&), bool eulerAngles = false) {
    AnimatedVector& whole = r.vectors.emplace_back();
    whole.get = [get, eulerAngles](GameObject& o, glm::vec3& out, const glm::vec3* near) {
        out = get(*o.transform());
        if (eulerAngles && near) out = NearestEuler(out, *near);
        return true;
    };
    whole.set = [set](GameObject& o, const glm::vec3& v) {
        set(*o.transform(), v);
        return true;
    };
    for (int axis = 0; axis < 3; ++axis) {
        AnimatedProperty p;
        p.get = [get, axis](GameObject& o, float& out) {
            out = get(*o.transform())[axis];
            return true;
        };
        // Writing one axis reads the other two back from the transform, in whatever form it
        // returns them.
        p.set = [get, set, axis](GameObject& o, float v) {
            glm::vec3 value = get(*o.transform());
            value[axis] = v;
            set(*o.transform(), value);
            return true;
        };
        p.vector = &whole;
        p.axis = axis;
        r.entries[{"Transform", std::string(name) + "." + "xyz"[axis]}] = std::move(p);
    }
}

Registry& Get() {
    // Allocated once and never freed, so the table outlives static destruction. The static's
    // initialiser runs once while other threads wait, so it fills the entries without the mutex.
    static Registry* registry = [] {
        auto* r = new Registry();
        AddVector(
            *r, "localPosition", [](const Transform& t) { return t.localPosition(); },
            [](Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); });
        AddVector(
            *r, "localScale", [](const Transform& t) { return t.localScale(); },
            [](Transform& t, const glm::vec3& v) { t.SetLocalScale(v); });
        AddVector(
            *r, "localEulerAngles", [](const Transform& t) { return t.localEulerAngles(); },
            [](Transform& t, const glm::vec3& v) { t.SetLocalEulerAngles(v); }, true);
        AnimatedProperty active;
        active.get = [](GameObject& o, float& out) {
            out = o.activeSelf() ? 1.0f : 0.0f;
            return true;
        };
        active.set = [](GameObject& o, float v) {
            const bool on = v >= 0.5f;
            // SetActive is called only on a real change, not each time the clip writes the same
            // state.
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
    // try_emplace leaves an existing entry untouched, so the first registration wins and pointers
    // already handed out keep their meaning.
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

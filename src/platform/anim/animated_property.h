#pragma once
// Float properties that animation clips can drive, named by component type and property
// ("Transform" "localPosition.x", "GameObject" "active"). Transform and GameObject register theirs
// here; other modules register their own from their own files, e.g. in the UI:
//
//   AnimatedProperties::RegisterComponent<CanvasGroup>("CanvasGroup", "alpha",
//       [](const CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float v) { g.alpha = v; });
//
// Call it from code that runs before the first clip plays (a module's set-up, or a static in the same
// .cpp as the component so that linking the component links the registration).
#include <functional>
#include <string>
#include <string_view>

#include "platform/object/game_object.h"

namespace engine {

// A vector whose axes are animated as separate properties but must be written whole: Euler
// angles read back from a rotation may come out in another, equal form (x past 90 turns into
// 180 - x with y and z flipped), so one axis cannot be changed on its own.
struct AnimatedVector {
    // The value now, in the form (and turn) nearest `near` when given: the animator passes what
    // it wrote last, so that changing one axis keeps the others as its curves left them.
    std::function<bool(GameObject&, glm::vec3& out, const glm::vec3* near)> get;
    std::function<bool(GameObject&, const glm::vec3&)> set;
};

struct AnimatedProperty {
    // Both return false when the object lacks what the property lives on.
    std::function<bool(GameObject&, float&)> get;
    std::function<bool(GameObject&, float)> set;
    // Steps rather than blends (on/off flags, whole numbers): cross-fades switch half way.
    bool discrete = false;
    // Set for one axis of a vector: the animator gathers a target's axes and writes them together.
    const AnimatedVector* vector = nullptr;
    int axis = 0;
};

class AnimatedProperties {
  public:
    AnimatedProperties() = delete;

    // False (logged) when the name is taken or a function is missing.
    static bool Register(const std::string& component, const std::string& property, AnimatedProperty p);
    static const AnimatedProperty* Find(std::string_view component, std::string_view property);

    template <class T>
    static bool RegisterComponent(const std::string& component, const std::string& property,
                                  std::function<float(const T&)> get, std::function<void(T&, float)> set,
                                  bool discrete = false) {
        AnimatedProperty p;
        p.get = [get](GameObject& o, float& out) {
            T* c = o.GetComponent<T>();
            if (!c) return false;
            out = get(*c);
            return true;
        };
        p.set = [set](GameObject& o, float v) {
            T* c = o.GetComponent<T>();
            if (!c) return false;
            set(*c, v);
            return true;
        };
        p.discrete = discrete;
        return Register(component, property, std::move(p));
    }
};

}  // namespace engine

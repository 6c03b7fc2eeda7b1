#pragma once
// A small tween: curves of keyframes on named properties of the animated object or its descendants,
// and events that call named functions on the animated object's components at given times.
//
// JSON form (assets/Animations/*.json):
//   { "name": "Hide", "length": 0.25, "loop": false,
//     "curves": [ { "path": "", "component": "CanvasGroup", "property": "alpha",
//                   "interpolation": "linear",          // default for its keys: linear, smooth, step
//                   "keys": [[0, 1], [0.25, 0, "smooth"]] } ],   // [time, value, (interpolation)]
//     "events": [ { "time": 0.25, "function": "OnEndAnimation",
//                   "string": "", "float": 0, "int": 0 } ] }
// "length" defaults to the last key or event; "path" is relative to the animator ("Panel/Title").
// A key's interpolation shapes the stretch from it to the next key.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

enum class KeyInterpolation {
    Linear,
    Smooth,  // eases out of this key and into the next (zero slopes at both)
    Step,    // holds this key's value until the next key
};

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
};

struct AnimationCurveBinding {
    std::string path;            // "" for the animated object itself
    std::string component;       // "Transform", "GameObject", "CanvasGroup", ...
    std::string property;        // "localPosition.x", "active", "alpha", ...
    std::vector<Keyframe> keys;  // sorted by time

    // Holds the first and last values outside the keys. `stepped` holds each key's value until the
    // next (on/off flags and other discrete properties).
    float Evaluate(float time, bool stepped = false) const;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
};

// For the animation assets' readers: each(element, "name[i]") for the elements of list while problem
// stays empty; an element that is not an object fails the read and ends the walk.
void ForEachJsonObject(const nlohmann::json& list, const std::string& name, const std::string& problem,
                       const std::function<void(const std::string&)>& fail,
                       const std::function<void(const nlohmann::json&, const std::string&)>& each);

// A JSON whole number that fits an int, for the animation assets' readers. nlohmann keeps numbers
// above the signed range as unsigned and wraps them on a signed read, so both kinds are checked.
bool JsonInt32(const nlohmann::json& v, int& out);

class AnimationClip {
  public:
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationCurveBinding> curves;
    std::vector<AnimationEvent> events;  // sorted by time

    // Building in code. Keys are sorted; length grows to cover them.
    AnimationClip& AddCurve(std::string path, std::string component, std::string property,
                            std::vector<Keyframe> keys);
    AnimationClip& AddEvent(float time, std::string functionName, std::string stringParameter = {},
                            float floatParameter = 0.0f, int intParameter = 0);

    // Null (logged, with the field at fault) for a malformed clip.
    static std::optional<AnimationClip> FromJson(const nlohmann::json& json);
    // A clip asset by path ("Animations/PanelHide"), kept for the run.
    static std::shared_ptr<const AnimationClip> Load(std::string_view path);
};

}  // namespace engine

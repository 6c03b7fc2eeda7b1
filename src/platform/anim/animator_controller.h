#pragma once
// A state machine asset for an Animator: parameters, states that play clips, and transitions with
// conditions on the parameters. Shared by every animator that uses it.
//
// JSON form (assets/Animations/*.json):
//   { "name": "Panel",
//     "parameters": [ { "name": "Hide", "type": "trigger" },
//                     { "name": "IsShowen", "type": "bool", "default": true } ],   // bool int float trigger
//     "states": [ { "name": "Shown", "clip": "Animations/PanelShow", "speed": 1 },
//                 { "name": "Hidden", "clip": { ...an inline clip... }, "loop": false } ],
//     "defaultState": "Shown",                      // else the first state
//     "transitions": [ { "from": "AnyState", "to": "Hidden",
//                        "conditions": [ { "parameter": "Hide", "mode": "if" } ],
//                        "exitTime": 0.9,           // optional: normalized time the state must reach
//                        "duration": 0 } ] }        // seconds of cross-fade
// Condition modes: "if" / "ifNot" (bools; "if" on a trigger), "greater" / "less" (floats and ints,
// with "threshold"), "equals" / "notEqual" (ints, with "threshold").
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/anim/animation_clip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> motion;  // may be empty: the state then only passes time
    float speed = 1.0f;
    std::optional<bool> loop;  // overrides the clip's own
    bool Loops() const { return loop ? *loop : (motion && motion->loop); }
    float Length() const { return motion ? motion->length : 0.0f; }
};

struct AnimatorTransition {
    static constexpr const char* kAnyState = "AnyState";
    std::string from;  // a state name, or kAnyState
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;             // normalized time of the source state
    float duration = 0.0f;             // seconds
    bool canTransitionToSelf = false;  // for AnyState transitions
};

class AnimatorController {
  public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state

    AnimatorController& AddParameter(std::string paramName, AnimatorParameterType type);
    AnimatorState& AddState(std::string stateName, std::shared_ptr<const AnimationClip> motion);
    AnimatorTransition& AddTransition(std::string fromState, std::string toState);
    AnimatorTransition& AddAnyStateTransition(std::string toState);

    const AnimatorState* FindState(std::string_view stateName) const;
    const AnimatorParameter* FindParameter(std::string_view paramName) const;
    const AnimatorState* DefaultState() const;

    // Checks names and references: unknown states or parameters, duplicates, modes that do not
    // suit the parameter's type. Empty when sound, else the first problem.
    std::string Validate() const;

    // Null (logged) for a malformed or inconsistent controller; clips given by path are loaded.
    static std::optional<AnimatorController> FromJson(const nlohmann::json& json);
    static std::shared_ptr<const AnimatorController> Load(std::string_view path);
};

}  // namespace engine

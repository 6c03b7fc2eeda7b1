/*
 * Builds, searches and checks the data that describes an animator's parameters, states and
 * transitions. Code can fill a controller through the Add methods, which check nothing, or
 * FromJson can read one. FromJson collects the parts first and runs Validate at the end, because
 * transitions refer to states and parameters by name. The first problem found is logged and no
 * controller is returned, so a half-read one does not reach an animator.
 */
#include "platform/anim/animator_controller.h"

#include <cmath>
#include <set>

#include "platform/assets/resources.h"
#include "platform/log.h"

namespace engine {

// Returns the controller, so calls can be chained; AddState and AddTransition return the new
// element instead, for the caller to fill in.
AnimatorController& AnimatorController::AddParameter(std::string paramName, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = std::move(paramName);
    p.type = type;
    parameters.push_back(std::move(p));
    return *this;
}

AnimatorState& AnimatorController::AddState(std::string stateName,
                                            std::shared_ptr<const AnimationClip> motion) {
    AnimatorState s;
    s.name = std::move(stateName);
    s.motion = std::move(motion);
    states.push_back(std::move(s));
    return states.back();
}

AnimatorTransition& AnimatorController::AddTransition(std::string fromState, std::string toState) {
    AnimatorTransition t;
    t.from = std::move(fromState);
    t.to = std::move(toState);
    transitions.push_back(std::move(t));
    return transitions.back();
}

// An any-state transition is an ordinary one with a reserved name in `from`, and shares the list
// with the others.
AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string toState) {
    return AddTransition(AnimatorTransition::kAnyState, std::move(toState));
}

// Names are compared exactly and the first match wins. The pointer leads into this controller, so
// it must not outlive it.
const AnimatorState* AnimatorController::FindState(std::string_view stateName) const {
    for (const auto& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view paramName) const {
    for (const auto& p : parameters)
        if (p.name == paramName) return &p;
    return nullptr;
}

// A default state that is named but missing gives null; the first state stands in just when no
// name is set.
const AnimatorState* AnimatorController::DefaultState() const {
    if (!defaultState.empty()) return FindState(defaultState);
    return states.empty() ? nullptr : &states.front();
}

// Returns a description of the first problem, or an empty string when there is none. Names are
// checked before transitions, so the later lookups by name have one possible answer.
std::string AnimatorController::Validate() const {
    std::set<std::string, std::less<>> seen;
    for (const auto& p : parameters) {
        if (p.name.empty()) return "a parameter has no name";
        if (!seen.insert(p.name).second) return "parameter \"" + p.name + "\" is defined twice";
    }
    // The set is reused after clearing, so a state may share its name with a parameter but not
    // with another state.
    seen.clear();
    for (const auto& s : states) {
        // A state with the reserved name could not have transitions of its own: they would count
        // as leaving from any state.
        if (s.name.empty() || s.name == AnimatorTransition::kAnyState) return "a state has no usable name";
        if (!seen.insert(s.name).second) return "state \"" + s.name + "\" is defined twice";
        if (!std::isfinite(s.speed)) return "state \"" + s.name + "\" has a bad speed";
    }
    if (!defaultState.empty() && !FindState(defaultState))
        return "default state \"" + defaultState + "\" does not exist";
    for (const auto& t : transitions) {
        const std::string name = t.from + " -> " + t.to;
        if (t.from != AnimatorTransition::kAnyState && !FindState(t.from))
            return name + ": no state \"" + t.from + "\"";
        if (!FindState(t.to)) return name + ": no state \"" + t.to + "\"";
        // With neither, the transition would be taken at the first check after its state is
        // entered.
        if (t.conditions.empty() && !t.hasExitTime) return name + ": needs a condition or an exit time";
        if (!std::isfinite(t.duration) || t.duration < 0.0f || !std::isfinite(t.exitTime) ||
            t.exitTime < 0.0f)
            return name + ": bad duration or exit time";
        for (const auto& c : t.conditions) {
            const AnimatorParameter* p = FindParameter(c.parameter);
            if (!p) return name + ": no parameter \"" + c.parameter + "\"";
            using M = AnimatorConditionMode;
            using T = AnimatorParameterType;
            // The pairs follow what Animator::ConditionsHold can evaluate. Bools take if and
            // ifNot, triggers just if, floats greater and less, and ints the four comparisons. An
            // equality test on a float is refused here because it would not hold at run time.
            const bool ok = (p->type == T::Bool && (c.mode == M::If || c.mode == M::IfNot)) ||
                            (p->type == T::Trigger && c.mode == M::If) ||
                            (p->type == T::Float && (c.mode == M::Greater || c.mode == M::Less)) ||
                            (p->type == T::Int && c.mode != M::If && c.mode != M::IfNot);
            if (!ok) return name + ": the condition on \"" + c.parameter + "\" does not suit its type";
        }
    }
    return {};
}

namespace {

// Turns a JSON string into the enum value listed beside it. Case matters, and `out` is left alone
// when nothing matches.
template <class E>
bool Member(const nlohmann::json& v, std::initializer_list<std::pair<const char*, E>> members, E& out) {
    if (!v.is_string()) return false;
    for (auto& [n, m] : members)
        if (v.get_ref<const std::string&>() == n) return out = m, true;
    return false;
}

// The range is checked as a double, before narrowing to float. A value such as 1e12 is refused,
// and `out` then keeps its default.
bool FiniteNumber(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > 1e9) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace

// The helpers below record problems instead of returning early, so the result is decided in one
// place at the end.
std::optional<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json) {
    AnimatorController c;
    std::string problem;
    // Keeps the first message; later ones are often just consequences of it.
    auto fail = [&](std::string why) {
        if (problem.empty()) problem = std::move(why);
    };
    // A missing field is no error here and leaves the default. Names that must be present are
    // caught by Validate.
    auto str = [&](const nlohmann::json& o, const char* field, std::string& out, const std::string& at) {
        auto it = o.find(field);
        if (it == o.end()) return;
        if (!it->is_string()) return fail(at + "." + field + " must be a string");
        out = it->get<std::string>();
    };
    // An optional number; true when the field is there.
    auto number = [&](const nlohmann::json& o, const char* field, float& out, const std::string& at) {
        auto it = o.find(field);
        if (it == o.end()) return false;
        if (!FiniteNumber(*it, out)) fail(at + "." + field + " must be a number");
        // True even for a bad value, whose problem is already recorded; the result speaks of
        // presence alone.
        return true;
    };
    auto flag = [&](const nlohmann::json& o, const char* field, auto& out, const std::string& at) {
        auto it = o.find(field);
        if (it == o.end()) return;
        if (!it->is_boolean()) return fail(at + "." + field + " must be true or false");
        out = it->get<bool>();
    };
    // Checked before the fields are looked up, and logged directly because there is no controller
    // name to report yet.
    if (!json.is_object()) {
        Log::Error("[AnimatorController] a controller must be a JSON object");
        return std::nullopt;
    }
    str(json, "name", c.name, "controller");
    str(json, "defaultState", c.defaultState, "controller");
    // Reads every object of the array o[field] (called `name` in messages); a missing field is empty.
    auto list = [&](const nlohmann::json& o, const char* field, const std::string& name, const auto& read) {
        auto it = o.find(field);
        if (it == o.end()) return;
        if (!it->is_array()) return fail(name + " must be an array");
        ForEachJsonObject(*it, name, problem, fail, read);
    };
    auto readParameter = [&](const nlohmann::json& p, const std::string& at) {
        AnimatorParameter param;
        str(p, "name", param.name, at);
        auto type = p.find("type");
        if (type == p.end() || !Member<AnimatorParameterType>(*type,
                                                              {{"bool", AnimatorParameterType::Bool},
                                                               {"trigger", AnimatorParameterType::Trigger},
                                                               {"float", AnimatorParameterType::Float},
                                                               {"int", AnimatorParameterType::Int}},
                                                              param.type))
            fail(at + ".type must be bool, trigger, float or int");
        // Skipped once there is a problem: after an unknown type, param.type is not what the file
        // meant and the message would mislead. A bool with default 1 fails, since 1 is not a JSON
        // boolean. A trigger has no branch, so giving it a default is an error.
        if (auto d = p.find("default"); d != p.end() && problem.empty()) {
            float f = 0.0f;
            int n = 0;
            if (param.type == AnimatorParameterType::Bool && d->is_boolean())
                param.defaultBool = d->get<bool>();
            else if (param.type == AnimatorParameterType::Float && FiniteNumber(*d, f))
                param.defaultFloat = f;
            else if (param.type == AnimatorParameterType::Int && JsonInt32(*d, n))
                param.defaultInt = n;
            else
                fail(at + ".default does not suit the parameter's type");
        }
        c.parameters.push_back(std::move(param));
    };
    auto readState = [&](const nlohmann::json& s, const std::string& at) {
        AnimatorState state;
        str(s, "name", state.name, at);
        // The clip may be a path to load or an object written in place. Without one the state has
        // no motion, and the animator writes no pose and fires no events for it.
        if (auto clip = s.find("clip"); clip != s.end()) {
            if (clip->is_string()) {
                state.motion = AnimationClip::Load(clip->get<std::string>());
                if (!state.motion) fail(at + ": clip \"" + clip->get<std::string>() + "\" did not load");
            } else if (clip->is_object()) {
                auto inlineClip = AnimationClip::FromJson(*clip);
                if (!inlineClip)
                    fail(at + ": its clip is malformed");
                else
                    state.motion = std::make_shared<const AnimationClip>(std::move(*inlineClip));
            } else {
                fail(at + ".clip must be a path or a clip");
            }
        }
        number(s, "speed", state.speed, at);
        flag(s, "loop", state.loop, at);
        c.states.push_back(std::move(state));
    };
    auto readCondition = [&](const nlohmann::json& cj, const std::string& at, AnimatorTransition& tr) {
        AnimatorCondition cond;
        str(cj, "parameter", cond.parameter, at);
        auto mode = cj.find("mode");
        using M = AnimatorConditionMode;
        // A missing mode is an error, like an unknown one, while the threshold is optional because
        // if and ifNot do not use it.
        if (mode == cj.end() || !Member<M>(*mode,
                                           {{"if", M::If},
                                            {"ifNot", M::IfNot},
                                            {"greater", M::Greater},
                                            {"less", M::Less},
                                            {"equals", M::Equals},
                                            {"notEqual", M::NotEqual}},
                                           cond.mode))
            fail(at + ".mode must be if, ifNot, greater, less, equals or notEqual");
        number(cj, "threshold", cond.threshold, at);
        tr.conditions.push_back(std::move(cond));
    };
    auto readTransition = [&](const nlohmann::json& t, const std::string& at) {
        AnimatorTransition tr;
        str(t, "from", tr.from, at);
        str(t, "to", tr.to, at);
        // The field's presence is what turns the exit time on. An exitTime of 0 therefore counts,
        // and lets a transition without conditions pass Validate.
        tr.hasExitTime = number(t, "exitTime", tr.exitTime, at);
        number(t, "duration", tr.duration, at);
        flag(t, "canTransitionToSelf", tr.canTransitionToSelf, at);
        // The lambda ties the conditions to this transition, which must stay in place until they
        // are read; it is moved into the list afterwards.
        list(t, "conditions", at + ".conditions",
             [&](const nlohmann::json& cj, const std::string& cat) { readCondition(cj, cat, tr); });
        c.transitions.push_back(std::move(tr));
    };
    // States and transitions may refer to names in any order, since nothing is resolved until
    // Validate. The order here just decides which problem is reported first.
    list(json, "parameters", "parameters", readParameter);
    list(json, "states", "states", readState);
    list(json, "transitions", "transitions", readTransition);
    // Validate runs on a cleanly read controller; otherwise it could blame a name that is missing
    // because its field was malformed.
    if (problem.empty()) problem = c.Validate();
    if (!problem.empty()) {
        Log::Error("[AnimatorController] ", c.name.empty() ? std::string("(unnamed)") : c.name, ": ",
                   problem);
        return std::nullopt;
    }
    return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
    return Resources::Load<AnimatorController>(path);
}

}  // namespace engine

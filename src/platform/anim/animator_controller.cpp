#include "platform/anim/animator_controller.h"

#include <cmath>
#include <set>

#include "platform/assets/resources.h"
#include "platform/log.h"

namespace engine {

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

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string toState) {
    return AddTransition(AnimatorTransition::kAnyState, std::move(toState));
}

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

const AnimatorState* AnimatorController::DefaultState() const {
    if (!defaultState.empty()) return FindState(defaultState);
    return states.empty() ? nullptr : &states.front();
}

std::string AnimatorController::Validate() const {
    std::set<std::string, std::less<>> seen;
    for (const auto& p : parameters) {
        if (p.name.empty()) return "a parameter has no name";
        if (!seen.insert(p.name).second) return "parameter \"" + p.name + "\" is defined twice";
    }
    seen.clear();
    for (const auto& s : states) {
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
        if (t.conditions.empty() && !t.hasExitTime) return name + ": needs a condition or an exit time";
        if (!std::isfinite(t.duration) || t.duration < 0.0f || !std::isfinite(t.exitTime) ||
            t.exitTime < 0.0f)
            return name + ": bad duration or exit time";
        for (const auto& c : t.conditions) {
            const AnimatorParameter* p = FindParameter(c.parameter);
            if (!p) return name + ": no parameter \"" + c.parameter + "\"";
            using M = AnimatorConditionMode;
            using T = AnimatorParameterType;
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

template <class E>
bool Member(const nlohmann::json& v, std::initializer_list<std::pair<const char*, E>> members, E& out) {
    if (!v.is_string()) return false;
    for (auto& [n, m] : members)
        if (v.get_ref<const std::string&>() == n) return out = m, true;
    return false;
}

bool FiniteNumber(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > 1e9) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace

std::optional<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json) {
    AnimatorController c;
    std::string problem;
    auto fail = [&](std::string why) {
        if (problem.empty()) problem = std::move(why);
    };
    auto str = [&](const nlohmann::json& o, const char* field, std::string& out, const std::string& at) {
        auto it = o.find(field);
        if (it == o.end()) return;
        if (!it->is_string()) return fail(at + "." + field + " must be a string");
        out = it->get<std::string>();
    };
    if (!json.is_object()) {
        Log::Error("[AnimatorController] a controller must be a JSON object");
        return std::nullopt;
    }
    str(json, "name", c.name, "controller");
    str(json, "defaultState", c.defaultState, "controller");
    auto array = [&](const char* field) -> const nlohmann::json* {
        auto it = json.find(field);
        if (it == json.end()) return nullptr;
        if (!it->is_array()) {
            fail(std::string(field) + " must be an array");
            return nullptr;
        }
        return &*it;
    };
    if (const nlohmann::json* params = array("parameters")) {
        for (std::size_t i = 0; problem.empty() && i < params->size(); ++i) {
            const auto& p = (*params)[i];
            const std::string at = "parameters[" + std::to_string(i) + "]";
            if (!p.is_object()) {
                fail(at + " must be an object");
                break;
            }
            AnimatorParameter param;
            str(p, "name", param.name, at);
            auto type = p.find("type");
            if (type == p.end() ||
                !Member<AnimatorParameterType>(*type,
                                               {{"bool", AnimatorParameterType::Bool},
                                                {"trigger", AnimatorParameterType::Trigger},
                                                {"float", AnimatorParameterType::Float},
                                                {"int", AnimatorParameterType::Int}},
                                               param.type))
                fail(at + ".type must be bool, trigger, float or int");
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
        }
    }
    if (const nlohmann::json* states = array("states")) {
        for (std::size_t i = 0; problem.empty() && i < states->size(); ++i) {
            const auto& s = (*states)[i];
            const std::string at = "states[" + std::to_string(i) + "]";
            if (!s.is_object()) {
                fail(at + " must be an object");
                break;
            }
            AnimatorState state;
            str(s, "name", state.name, at);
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
            if (auto speed = s.find("speed"); speed != s.end() && !FiniteNumber(*speed, state.speed))
                fail(at + ".speed must be a number");
            if (auto loop = s.find("loop"); loop != s.end()) {
                if (!loop->is_boolean())
                    fail(at + ".loop must be true or false");
                else
                    state.loop = loop->get<bool>();
            }
            c.states.push_back(std::move(state));
        }
    }
    if (const nlohmann::json* transitions = array("transitions")) {
        for (std::size_t i = 0; problem.empty() && i < transitions->size(); ++i) {
            const auto& t = (*transitions)[i];
            const std::string at = "transitions[" + std::to_string(i) + "]";
            if (!t.is_object()) {
                fail(at + " must be an object");
                break;
            }
            AnimatorTransition tr;
            str(t, "from", tr.from, at);
            str(t, "to", tr.to, at);
            if (auto e = t.find("exitTime"); e != t.end()) {
                tr.hasExitTime = true;
                if (!FiniteNumber(*e, tr.exitTime)) fail(at + ".exitTime must be a number");
            }
            if (auto d = t.find("duration"); d != t.end() && !FiniteNumber(*d, tr.duration))
                fail(at + ".duration must be a number");
            if (auto self = t.find("canTransitionToSelf"); self != t.end()) {
                if (!self->is_boolean())
                    fail(at + ".canTransitionToSelf must be true or false");
                else
                    tr.canTransitionToSelf = self->get<bool>();
            }
            if (auto conds = t.find("conditions"); conds != t.end()) {
                if (!conds->is_array()) fail(at + ".conditions must be an array");
                for (std::size_t k = 0; problem.empty() && conds->is_array() && k < conds->size(); ++k) {
                    const auto& cj = (*conds)[k];
                    const std::string cat = at + ".conditions[" + std::to_string(k) + "]";
                    AnimatorCondition cond;
                    if (!cj.is_object()) {
                        fail(cat + " must be an object");
                        break;
                    }
                    str(cj, "parameter", cond.parameter, cat);
                    auto mode = cj.find("mode");
                    using M = AnimatorConditionMode;
                    if (mode == cj.end() || !Member<M>(*mode,
                                                       {{"if", M::If},
                                                        {"ifNot", M::IfNot},
                                                        {"greater", M::Greater},
                                                        {"less", M::Less},
                                                        {"equals", M::Equals},
                                                        {"notEqual", M::NotEqual}},
                                                       cond.mode))
                        fail(cat + ".mode must be if, ifNot, greater, less, equals or notEqual");
                    if (auto th = cj.find("threshold"); th != cj.end() && !FiniteNumber(*th, cond.threshold))
                        fail(cat + ".threshold must be a number");
                    tr.conditions.push_back(std::move(cond));
                }
            }
            c.transitions.push_back(std::move(tr));
        }
    }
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

/*
 * Runs a controller's states as a state machine and turns the playing clips into property writes
 * and event calls. Step is the main path: it advances times, lets CheckTransitions choose a state,
 * writes the pose through Bind and Apply, and fires events last. Parameter setters just store
 * values, which the next transition check reads. States, clips and parameter definitions are held
 * as raw pointers, kept alive by the shared controller. Events run game code, so Dispatch reports
 * whether this animator can still go on.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animated_property.h"
#include "platform/anim/animation_system.h"
#include "platform/log.h"
#include "platform/object/game_object.h"

namespace engine {

namespace {

// Words for the mismatch warning in FindParam.
const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Looping events: at most this many passes through a clip fire in one step (a huge step after a
// hitch should not flood the game with calls).
constexpr int kMaxLoopsPerStep = 4;

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

// Replaces everything that points into the old controller: parameters, states and clip bindings.
// Event handlers and vector hints stay, since they do not depend on it. With a null controller the
// animator is left without parameters or a state, and Step returns at once.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    params_.clear();
    // Bindings are matched by clip address, and a new clip could be given the address of a freed
    // one.
    bound_.value.clear();
    warned_.clear();
    current_ = {};
    next_ = {};
    inTransition_ = false;
    if (!controller_) return;
    for (const AnimatorParameter& def : controller_->parameters) {
        Param p;
        // The definition is pointed to, not copied; controller_ holds it for as long as params_
        // refers to it.
        p.def = &def;
        p.f = def.defaultFloat;
        p.i = def.defaultInt;
        p.b = def.defaultBool;
        params_.push_back(p);
    }
    EnterDefault();
}

// The key decides what counts as the same problem; later warnings under it are dropped until
// SetController clears the set.
void Animator::Warn(const std::string& key, const std::string& text) {
    if (!warned_.insert(key).second) return;
    Log::Warning("[Animator] ", gameObject() ? gameObject()->name() : std::string("?"), ": ", text);
}

// The first parameter with the name decides, even if its type is wrong. A missing name and a wrong
// type share one key, so a given name is reported once whichever happens first. Null tells the
// setters to do nothing and the getters to answer false or zero.
Animator::Param* Animator::FindParam(std::string_view name, AnimatorParameterType type) {
    for (Param& p : params_) {
        if (p.def->name != name) continue;
        if (p.def->type == type) return &p;
        Warn("param:" + std::string(name), "parameter \"" + std::string(name) + "\" is a " +
                                               TypeName(p.def->type) + ", not a " + TypeName(type));
        return nullptr;
    }
    Warn("param:" + std::string(name), "parameter \"" + std::string(name) + "\" does not exist");
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = FindParam(name, AnimatorParameterType::Bool)) p->b = value;
}
bool Animator::GetBool(std::string_view name) {
    Param* p = FindParam(name, AnimatorParameterType::Bool);
    return p && p->b;
}
void Animator::SetTrigger(std::string_view name) {
    // Triggers use the same field as bools; what sets them apart is that CheckTransitions clears
    // them when a transition uses them.
    if (Param* p = FindParam(name, AnimatorParameterType::Trigger)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = FindParam(name, AnimatorParameterType::Trigger)) p->b = false;
}
void Animator::SetFloat(std::string_view name, float value) {
    // NaN and infinity are stored as 0, so float conditions compare a finite value.
    if (Param* p = FindParam(name, AnimatorParameterType::Float)) p->f = std::isfinite(value) ? value : 0.0f;
}
float Animator::GetFloat(std::string_view name) {
    Param* p = FindParam(name, AnimatorParameterType::Float);
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Param* p = FindParam(name, AnimatorParameterType::Int)) p->i = value;
}
int Animator::GetInteger(std::string_view name) {
    Param* p = FindParam(name, AnimatorParameterType::Int);
    return p ? p->i : 0;
}
// Compares names without regard to type and logs nothing, so code can probe for an optional
// parameter.
bool Animator::HasParameter(std::string_view name) const {
    return std::any_of(params_.begin(), params_.end(), [&](const Param& p) { return p.def->name == name; });
}
bool Animator::HasState(std::string_view name) const {
    return controller_ && controller_->FindState(name);
}

// Time starts at 0 with `fresh` set, which lets events placed at time 0 fire on the first advance.
Animator::Playing Animator::Enter(const AnimatorState* state) const {
    Playing p;
    p.state = state;
    return p;
}

// Drops a running transition but leaves parameters as they are, including triggers still set.
// Without a default state current_.state stays null, and Step tries again next time.
void Animator::EnterDefault() {
    current_ = Enter(controller_ ? controller_->DefaultState() : nullptr);
    next_ = {};
    inTransition_ = false;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    const AnimatorState* s = controller_ ? controller_->FindState(stateName) : nullptr;
    if (!s) {
        Warn("state:" + std::string(stateName), "state \"" + std::string(stateName) + "\" does not exist");
        return;
    }
    current_ = Enter(s);
    if (std::isfinite(normalizedTime) && normalizedTime > 0.0f) {
        // Half-way into a 2 second state, 0.5 becomes 1 second. Values above 1 are kept: 2.25
        // becomes 4.5 seconds, which a looping state shows as 0.5 and any other as its end.
        current_.time = normalizedTime * s->Length();
        current_.fresh = false;  // starting part-way in skips what lies before
    }
    next_ = {};
    inTransition_ = false;
}

// There is a single layer, so the layer number is ignored here and in the two info getters.
bool Animator::IsInTransition(int) const {
    return inTransition_;
}

AnimatorStateInfo Animator::Info(const Playing& p) {
    AnimatorStateInfo info;
    if (!p.state) return info;
    info.name = p.state->name;
    info.normalizedTime = Normalized(p);
    info.length = p.state->Length();
    info.speed = p.state->speed;
    info.loop = p.state->Loops();
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    return Info(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const {
    return inTransition_ ? Info(next_) : AnimatorStateInfo{};
}

void Animator::AddEventHandler(std::string functionName, EventHandler handler) {
    // An empty std::function throws when called, so it is not stored. Several handlers may share a
    // function name and run in the order they were added.
    if (handler) handlers_.value[std::move(functionName)].push_back(std::move(handler));
}

// Hints go along with the bindings, since they too name targets found earlier. The next Bind of a
// clip does the lookups.
void Animator::Rebind() {
    bound_.value.clear();
    hints_.value.clear();
}

// Counts passes without wrapping: 3 seconds into a 2 second state is 1.5, looping or not.
// CheckTransitions does its own wrapping for exit times.
float Animator::Normalized(const Playing& p) {
    const float len = p.state ? p.state->Length() : 0.0f;
    if (len > 0.0f) return p.time / len;
    return p.time > 0.0f ? 1.0f : 0.0f;  // an empty state is over as soon as it has run
}

// Turns state time into a time to sample the clip at; p.state must not be null. At 5 seconds into
// a 2 second state, a looping one samples at 1 and any other holds its end at 2. A looping state
// at exactly 2 seconds is back at 0.
float Animator::ClipTime(const Playing& p) {
    const float len = p.state->Length();
    if (len <= 0.0f) return 0.0f;
    if (p.state->Loops()) return std::fmod(std::max(p.time, 0.0f), len);
    return std::clamp(p.time, 0.0f, len);
}

// Conditions are joined by "and", so an empty list holds and leaves the choice to the exit time. A
// condition on a parameter that is not there fails.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Param* p = nullptr;
        for (const Param& x : params_)
            if (x.def->name == c.parameter) p = &x;
        if (!p) return false;
        const bool isInt = p->def->type == AnimatorParameterType::Int;
        const float v = isInt ? static_cast<float>(p->i) : p->f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = p->b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !p->b;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // Equality is for ints alone; on another type both Equals and NotEqual fail. The
                // threshold is a float, so it is rounded first: 2.9999 matches 3.
                ok = isInt && p->i == static_cast<int>(std::lround(c.threshold));
                break;
            case AnimatorConditionMode::NotEqual:
                ok = isInt && p->i != static_cast<int>(std::lround(c.threshold));
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Starts at most one transition per call and does nothing while one is running, so a blend is not
// interrupted. A trigger set meanwhile stays set for the check that follows the blend.
void Animator::CheckTransitions() {
    if (!controller_ || !current_.state || inTransition_) return;
    // Any-state transitions take precedence, then the current state's, each in the order given.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : controller_->transitions) {
            // Pass 0 looks at any-state transitions and pass 1 at the rest, so their order in the
            // list matters just within a pass.
            const bool any = t.from == AnimatorTransition::kAnyState;
            if (any != (pass == 0)) continue;
            if (any ? (t.to == current_.state->name && !t.canTransitionToSelf)
                    : t.from != current_.state->name)
                continue;
            if (t.hasExitTime) {
                // For an exit time of 0.75 on a looping state, 2.8 passes wraps to 0.8 and may
                // leave, while 2.5 wraps to 0.5 and waits. An exit time of 1 or more is compared
                // unwrapped, so 2 means two full passes since entry.
                float nt = Normalized(current_);
                // On a loop an exit time below 1 comes round on every pass.
                if (current_.state->Loops() && t.exitTime < 1.0f) nt -= std::floor(nt);
                if (nt < t.exitTime) continue;
            }
            if (!ConditionsHold(t)) continue;
            // Triggers are used up once the transition is certain. Clearing them earlier would
            // lose one when another condition of the same transition fails.
            for (const AnimatorCondition& c : t.conditions)
                for (Param& p : params_)
                    if (p.def->name == c.parameter && p.def->type == AnimatorParameterType::Trigger)
                        p.b = false;
            const AnimatorState* to = controller_->FindState(t.to);
            // No duration means a direct switch. Otherwise current_ keeps playing under next_
            // until Step sees the duration reached.
            if (t.duration <= 0.0f) {
                current_ = Enter(to);
            } else {
                next_ = Enter(to);
                inTransition_ = true;
                transitionElapsed_ = 0.0f;
                transitionDuration_ = t.duration;
            }
            return;
        }
    }
}

// Calls the named handlers first, then the receiver components on the same object. The result is
// false when the walk over events must stop, because this animator is gone or is no longer active
// and enabled.
bool Animator::Dispatch(const AnimationEvent& e) {
    GameObject* obj = gameObject();
    if (!obj) return true;
    // A handler may destroy this animator (DestroyImmediate on its object): `self` tells.
    const Ref<Animator> self(this);
    bool handled = false;
    if (auto it = handlers_.value.find(e.functionName); it != handlers_.value.end()) {
        auto handlers = it->second;  // a handler may add more
        for (auto& h : handlers) h(e);
        handled = !handlers.empty();
        if (!self) return false;
    }
    // Receivers are collected as references before the first call, since a receiver may add or
    // destroy components and so disturb the object's list.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : obj->components())
        if (dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.emplace_back(c.get());
    // `|=` does not short-circuit, so later receivers are asked even after one has handled the
    // event.
    for (auto& ref : receivers)
        if (Component* c = ref.get())
            handled |= dynamic_cast<AnimationEventReceiver*>(c)->OnAnimationEvent(e);
    if (!self) return false;
    if (!handled)
        Warn("event:" + e.functionName, "animation event \"" + e.functionName + "\" has no receiver");
    return isActiveAndEnabled();
}

// Fires events after `from` and up to and including `to`. An event exactly where one step ends
// therefore fires in that step and not again in the next. If time stood still or ran backwards
// nothing fires.
bool Animator::FireEvents(const Playing& p, float from, float to) {
    const AnimationClip* clip = p.state->motion.get();
    if (!clip || clip->events.empty() || !(to > from)) return true;
    const float len = clip->length;
    if (p.state->Loops() && len > 0.0f) {
        // State times are unwrapped, so an event's time is shifted by whole clip lengths. With a
        // length of 2 and a step from 3.5 to 6.5, k runs from 1 to 3; an event at 0.5 lands on
        // 2.5, 4.5 and 6.5, and the last two fire. Passes beyond the cap are dropped, not carried
        // into the next step.
        const int first = static_cast<int>(std::floor(std::max(from, 0.0f) / len));
        const int last = std::min(static_cast<int>(std::floor(to / len)), first + kMaxLoopsPerStep);
        for (int k = first; k <= last; ++k)
            for (const AnimationEvent& e : clip->events) {
                const float at = e.time + static_cast<float>(k) * len;
                if (at > from && at <= to && !Dispatch(e)) return false;
            }
        return true;
    }
    for (const AnimationEvent& e : clip->events)
        if (e.time > from && e.time <= to && !Dispatch(e)) return false;
    return true;
}

float Animator::Advance(Playing& p, float dt) {
    // A start of -1 puts an event at time 0 inside FireEvents' range, which leaves out its lower
    // end.
    const float from = p.fresh ? -1.0f : p.time;
    // With a negative state speed the time runs back and stops at 0.
    p.time = std::max(0.0f, p.time + dt * p.state->speed);
    p.fresh = false;
    return from;
}

void Animator::Prepare() {
    if (!controller_) return;
    for (const AnimatorState& state : controller_->states)
        if (state.motion) Bind(*state.motion);
}

// Returns the clip's cached bindings, building them on first use or when a target has gone. The
// reference points into bound_ and holds until that list next changes.
Animator::BoundClip& Animator::Bind(const AnimationClip& clip) {
    for (BoundClip& b : bound_.value)
        if (b.clip == &clip) {
            bool stale = false;
            // A broken curve has no target by design. Counting it as stale would repeat the whole
            // lookup on each step.
            for (const Bound& c : b.curves) stale |= !c.broken && !c.target;
            if (!stale) return b;
            // Nulling the clip marks the entry; it is erased after the loop, because erasing here
            // would invalidate the iteration.
            b.clip = nullptr;  // a target went away: look them all up again
            std::erase_if(hints_.value, [](const VectorHint& h) { return !h.target; });
        }
    std::erase_if(bound_.value, [](const BoundClip& b) { return b.clip == nullptr; });
    BoundClip b;
    b.clip = &clip;
    for (const AnimationCurveBinding& curve : clip.curves) {
        Bound bound;
        // An empty path means the animator's own object; other paths are looked up from its
        // transform.
        Transform* t = curve.path.empty() ? transform() : transform()->Find(curve.path);
        bound.property = AnimatedProperties::Find(curve.component, curve.property);
        if (t && bound.property) {
            bound.target = t->gameObject();
        } else {
            bound.broken = true;
            Warn("curve:" + clip.name + ":" + curve.path + ":" + curve.component + "." + curve.property,
                 "clip \"" + clip.name + "\" animates " +
                     (curve.path.empty() ? "" : "\"" + curve.path + "\" ") + curve.component + "." +
                     curve.property + ", which " + (t ? "is not a known property" : "is not there"));
        }
        // Broken curves are stored too, so that index i here matches clip.curves[i], as Apply
        // expects.
        b.curves.push_back(bound);
    }
    bound_.value.push_back(std::move(b));
    return bound_.value.back();
}

// Finds or starts the one write for this target and vector, so that curves for separate axes
// merge. If a clip moves x and z, y keeps the value read here. The pointer holds until the next
// entry is added, so Apply uses it straight away.
Animator::VectorWrite* Animator::PendingWrite(GameObject& target, const AnimatedVector& vector) {
    for (VectorWrite& w : pending_.value)
        if (w.target == &target && w.vector == &vector) return &w;
    VectorWrite w;
    w.target = &target;
    w.vector = &vector;
    const auto& hints = hints_.value;
    // The hint is kept as an index because Apply appends to hints_ while later writes still refer
    // to earlier entries; a pointer could dangle when the vector grows.
    for (std::size_t i = 0; i < hints.size(); ++i)
        if (hints[i].vector == &vector && hints[i].target == &target) w.hint = static_cast<int>(i);
    // Passing the last written value lets the getter answer in the same form, so blending starts
    // from comparable numbers. If the read fails nothing is added and Apply skips the curve.
    if (!vector.get(target, w.base, w.hint >= 0 ? &hints[static_cast<std::size_t>(w.hint)].written : nullptr))
        return nullptr;
    w.value = w.base;
    pending_.value.push_back(w);
    return &pending_.value.back();
}

// Writes one state's pose. At weight 1 clip values replace what is there; below 1 they are mixed
// with what the target holds now. Step applies current_ in full first, so next_ blends over that
// pose.
void Animator::Apply(const Playing& p, float weight) {
    if (!p.state || !p.state->motion) return;
    const AnimationClip& clip = *p.state->motion;
    BoundClip& b = Bind(clip);
    const float t = ClipTime(p);
    const std::size_t n = std::min(clip.curves.size(), b.curves.size());
    // Vectors first, gathered over the pose and written whole; their setters only move transforms.
    pending_.value.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const Bound& bound = b.curves[i];
        GameObject* target = bound.target.get();
        if (bound.broken || !target || !bound.property->vector) continue;
        const AnimatedProperty& prop = *bound.property;
        VectorWrite* w = PendingWrite(*target, *prop.vector);
        if (!w) continue;
        const float value = clip.curves[i].Evaluate(t, prop.discrete);
        const float now = w->base[prop.axis];
        // With 10 there now, 20 in the clip and a weight of 0.25, the result is 12.5.
        w->value[prop.axis] = weight < 1.0f ? now + (value - now) * weight : value;
    }
    auto& hints = hints_.value;
    for (const VectorWrite& w : pending_.value) {
        // Hints are updated after a successful write, so they describe what the target was really
        // given.
        if (!w.vector->set(*w.target, w.value)) continue;
        if (w.hint >= 0)
            hints[static_cast<std::size_t>(w.hint)].written = w.value;
        else
            hints.push_back({w.target, w.vector, w.value});
    }
    // Then single values, whose setters may run game code (an object switched on runs OnEnable).
    for (std::size_t i = 0; i < n; ++i) {
        Bound& bound = b.curves[i];
        GameObject* target = bound.target.get();
        if (bound.broken || !target || bound.property->vector) continue;
        const AnimatedProperty& prop = *bound.property;
        float value = clip.curves[i].Evaluate(t, prop.discrete);
        if (weight < 1.0f) {
            float now = 0.0f;
            if (!prop.get(*target, now)) continue;
            // Discrete values cannot be mixed, so they switch from old to new at half weight.
            if (prop.discrete)
                value = weight >= 0.5f ? value : now;
            else
                value = now + (value - now) * weight;
        }
        // A failed write is reported once per clip, path and component, and the remaining curves
        // still run.
        if (!prop.set(*target, value)) {
            const AnimationCurveBinding& c = clip.curves[i];
            Warn("missing:" + clip.name + ":" + c.path + ":" + c.component,
                 "clip \"" + clip.name + "\" animates " + c.component + "." + c.property + " on \"" +
                     target->name() + "\", which has no " + c.component);
        }
    }
}

void Animator::Step(float seconds) {
    if (!controller_) return;
    // Events run game code, which may swap the controller or destroy this animator; the states and
    // clips walked below must outlive that.
    const std::shared_ptr<const AnimatorController> keep = controller_;
    if (!current_.state) EnterDefault();
    if (!current_.state) return;
    // A negative or non-finite step counts as 0, so transitions are still checked and the pose is
    // still written.
    float dt = seconds * speed;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    // Times move first and the pose is written before the events run, so that an event that ends
    // the animation (and perhaps switches the object off) leaves the clip's final pose behind.
    struct Span {
        Playing playing;
        float from;
    };
    // Copies of what played in this step, at most the current state and the one blending in.
    // CheckTransitions may replace current_, yet the events of the state being left must still
    // fire.
    Span spans[2];
    int count = 0;
    const float from = Advance(current_, dt);
    spans[count++] = {current_, from};
    if (inTransition_ && next_.state) {
        const float nextFrom = Advance(next_, dt);
        spans[count++] = {next_, nextFrom};
        transitionElapsed_ += dt;
    }
    // A state entered here has not advanced yet: it shows its start, or has weight 0 in a blend,
    // and its events begin next step.
    CheckTransitions();
    // For a 0.25 second transition and 0.1 second steps, elapsed reaches 0.1, 0.2, then 0.3, and
    // the third step ends it. next_ keeps the time it gained while blending, so its motion does
    // not jump.
    if (inTransition_ && transitionElapsed_ >= transitionDuration_) {
        current_ = next_;
        next_ = {};
        inTransition_ = false;
        CheckTransitions();  // the state just reached may move on at once
    }
    Apply(current_, 1.0f);
    // The division is by a positive number, since transitions without a duration do not set
    // inTransition_.
    if (inTransition_) Apply(next_, std::clamp(transitionElapsed_ / transitionDuration_, 0.0f, 1.0f));
    // After a false result this animator may be destroyed, so Step returns without touching a
    // member.
    for (int i = 0; i < count; ++i)
        if (!FireEvents(spans[i].playing, spans[i].from, spans[i].playing.time)) return;
}

void Animator::Awake() {
    if (controller_ && !current_.state) EnterDefault();
}

void Animator::OnEnable() {
    // The flag is set by OnDisable, so the first enable keeps a state chosen earlier with Play.
    if (restartOnEnable_ && !keepAnimatorStateOnDisable) EnterDefault();
    restartOnEnable_ = false;
    if (AnimationSystem* s = AnimationSystem::Current(true)) s->Add(this);
}

void Animator::OnDisable() {
    restartOnEnable_ = true;
    // Passing false keeps a disable, for example while the engine shuts down, from creating a
    // system just to remove from it.
    if (AnimationSystem* s = AnimationSystem::Current(false)) s->Remove(this);
}

}  // namespace engine

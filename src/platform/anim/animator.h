#pragma once
// Plays an AnimatorController on its object: parameters set by game code drive transitions between
// states, each state's clip moves properties of the object and its descendants, and clip events call
// named functions on the object's components.
//
// Receiving events: a component on the animator's object derives from AnimationEventReceiver and
// answers OnAnimationEvent (true when it knows the function), or code registers a handler with
// AddEventHandler("OnEndAnimation", fn). An event nobody handles is logged once.
//
// Enabled animators step once a frame after every Update and before LateUpdate (AnimationSystem),
// by the scaled frame time or, with UnscaledTime, the real one (menus animate while the game is
// paused at time scale 0).
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/object/component.h"
#include "platform/object/object.h"

namespace engine {

struct AnimatedProperty;
struct AnimatedVector;

class AnimationEventReceiver {
  public:
    virtual ~AnimationEventReceiver() = default;
    // True when this component handled the event's function.
    virtual bool OnAnimationEvent(const AnimationEvent& event) = 0;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
    std::string name;             // empty when there is no state
    float normalizedTime = 0.0f;  // 1 per pass through the clip; grows past 1 on a clip that does not loop
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public ClonableComponent<Animator> {
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Off: re-enabling the animator starts its default state again (parameters are kept).
    bool keepAnimatorStateOnDisable = false;

    // Parameters take the controller's defaults; the default state starts.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // Looks up every state's clip targets now rather than on the state's first play: pooled objects
    // prepared when they are made do not allocate when they come into use.
    void Prepare();
    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }

    // An unknown name (or one of another kind) logs a warning once and does nothing.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name);
    void SetTrigger(std::string_view name);  // stays set until a transition uses it
    void ResetTrigger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name);
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name);
    bool HasParameter(std::string_view name) const;
    bool HasState(std::string_view name) const;

    // Jumps to a state at once (no transition), at a normalized time into it.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    bool IsInTransition(int layer = 0) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;  // empty name outside transitions

    using EventHandler = std::function<void(const AnimationEvent&)>;
    void AddEventHandler(std::string functionName, EventHandler handler);
    // Looks up clip targets again (after the object's children changed).
    void Rebind();

    // Advances by `seconds` (before `speed`), as the animation system does with the frame time.
    void Step(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Param {
        const AnimatorParameter* def = nullptr;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Playing {
        const AnimatorState* state = nullptr;
        float time = 0.0f;  // seconds into the state, before looping
        bool fresh = true;  // events at time 0 are still to fire
    };
    struct Bound {
        Ref<GameObject> target;
        const AnimatedProperty* property = nullptr;
        bool broken = false;
    };
    struct BoundClip {
        const AnimationClip* clip = nullptr;
        std::vector<Bound> curves;
    };
    // A vector property of one target gathered over a pose, then written whole.
    struct VectorWrite {
        GameObject* target = nullptr;
        const AnimatedVector* vector = nullptr;
        glm::vec3 base{0.0f};  // what it holds now, in the form this animator last wrote
        glm::vec3 value{0.0f};
        int hint = -1;  // in hints_
    };
    // What this animator last wrote to a vector property of a target.
    struct VectorHint {
        Ref<GameObject> target;
        const AnimatedVector* vector = nullptr;
        glm::vec3 written{0.0f};
    };
    // Copies (clones) start without the original's handlers and bindings, which point into its tree.
    template <class T>
    struct Fresh {
        T value;
        Fresh() = default;
        Fresh(const Fresh&) {}
        Fresh& operator=(const Fresh&) { return *this; }
    };

    Param* FindParam(std::string_view name, AnimatorParameterType type);
    void Warn(const std::string& key, const std::string& text);
    Playing Enter(const AnimatorState* state) const;
    void EnterDefault();
    float Advance(Playing& p, float dt);  // moves the time; returns where events start from
    bool FireEvents(const Playing& p, float from, float to);
    bool Dispatch(const AnimationEvent& e);
    void CheckTransitions();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Apply(const Playing& p, float weight);
    VectorWrite* PendingWrite(GameObject& target, const AnimatedVector& vector);
    BoundClip& Bind(const AnimationClip& clip);
    static float ClipTime(const Playing& p);
    static float Normalized(const Playing& p);
    static AnimatorStateInfo Info(const Playing& p);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Param> params_;
    Playing current_;
    Playing next_;
    bool inTransition_ = false;
    float transitionElapsed_ = 0.0f;
    float transitionDuration_ = 0.0f;
    bool restartOnEnable_ = false;
    std::set<std::string, std::less<>> warned_;
    Fresh<std::map<std::string, std::vector<EventHandler>, std::less<>>> handlers_;
    Fresh<std::vector<BoundClip>> bound_;
    Fresh<std::vector<VectorHint>> hints_;
    Fresh<std::vector<VectorWrite>> pending_;  // scratch of Apply
};

}  // namespace engine

/*
 * Runs animators on real game objects and checks what they do to transforms, flags and event
 * receivers. Most tests build a controller in code, set parameters, advance whole frames or call
 * Step directly, and then read the current state and the animated value. A clip that moves
 * localScale.x makes that scale a readout of how far the clip has played. Many expected numbers
 * rest on the fixture's frame time of one sixtieth of a second, so a 0.25 s clip takes 15 frames.
 * Later tests cover handlers that destroy or change animators in mid-step, bad names, loops and
 * copies.
 */
#include <gtest/gtest.h>

#include "platform/anim/animated_property.h"
#include "platform/anim/animator.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/time.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;

// A page that hides itself when its hide animation ends, as the game's pages do.
class Page : public Component, public AnimationEventReceiver {
  public:
    // Only the one event name is claimed; false tells the caller that the page did not handle the
    // event. The object is switched off from inside the call, while its animator is still in the
    // middle of a step.
    bool OnAnimationEvent(const AnimationEvent& e) override {
        if (e.functionName != "OnEndAnimation") return false;
        ends++;
        endedAt = Time::time();
        gameObject()->SetActive(false);
        return true;
    }
    int ends = 0;
    double endedAt = -1.0;
};

// The empty path in the curve means the animator's own object. The last key sits at the given
// length, so with from 0 and to 1 over 0.25 s the scale is simply the time divided by 0.25.
std::shared_ptr<AnimationClip> Scale(const char* name, float from, float to, float length,
                                     bool loop = false) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->loop = loop;
    clip->AddCurve("", "Transform", "localScale.x", {{0.0f, from}, {length, to}});
    return clip;
}

class AnimatorTest : public testsupport::EngineTest {
  protected:
    // Shown (default) -> Hidden on the trigger "Hide"; Hidden -> Shown when the bool "IsShowen" is set;
    // Walk when the float "Speed" goes above 1 and back when below 0.5; Jump on the int "Mode" == 2.
    std::shared_ptr<AnimatorController> MakeController() {
        // Shown is added first and so is the default state. None of the transitions here has a
        // duration, so a state change is complete in the frame that takes it.
        auto c = std::make_shared<AnimatorController>();
        c->AddParameter("Hide", AnimatorParameterType::Trigger)
            .AddParameter("IsShowen", AnimatorParameterType::Bool)
            .AddParameter("Speed", AnimatorParameterType::Float)
            .AddParameter("Mode", AnimatorParameterType::Int);
        c->AddState("Shown", Scale("Show", 0.0f, 1.0f, 0.25f));
        auto hide = Scale("Hide", 1.0f, 0.0f, 0.25f);
        // The event lies exactly on the clip's last instant, so it tests that the end of a clip
        // that does not loop is still part of what gets fired.
        hide->AddEvent(0.25f, "OnEndAnimation");
        c->AddState("Hidden", hide);
        c->AddState("Walk", Scale("Walk", 0.0f, 2.0f, 0.5f, true));
        // A state may have no clip at all; it then animates nothing but can still be entered and
        // left.
        c->AddState("Jump", nullptr);
        c->AddAnyStateTransition("Hidden").conditions = {{AnimatorConditionMode::If, "Hide"}};
        c->AddTransition("Hidden", "Shown").conditions = {{AnimatorConditionMode::If, "IsShowen"}};
        c->AddTransition("Shown", "Walk").conditions = {{AnimatorConditionMode::Greater, "Speed", 1.0f}};
        c->AddTransition("Walk", "Shown").conditions = {{AnimatorConditionMode::Less, "Speed", 0.5f}};
        c->AddAnyStateTransition("Jump").conditions = {{AnimatorConditionMode::Equals, "Mode", 2.0f}};
        EXPECT_EQ(c->Validate(), "");
        return c;
    }
    // obj ends up pointing at the newest object, and ScaleX reads that one. A test that makes two
    // animators must save the first pointer before the second call.
    Animator* Make(const char* name = "Page") {
        obj = GameObject::Create(name);
        return obj->AddComponent<Animator>(MakeController());
    }
    float ScaleX() const { return obj->transform()->localScale().x; }
    std::string State(Animator* a) const { return a->GetCurrentAnimatorStateInfo().name; }
    GameObject* obj = nullptr;
};

TEST_F(AnimatorTest, HideTriggerPlaysTheClipAndItsEndEventCallsThePage) {
    Animator* a = Make();
    auto* page = obj->AddComponent<Page>();
    Frames(20);
    EXPECT_EQ(State(a), "Shown");
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
    a->SetTrigger("Hide");
    const double hiddenFrom = Time::time();
    Frames(1);
    EXPECT_EQ(State(a), "Hidden");
    EXPECT_FALSE(a->GetBool("IsShowen"));
    Frames(7);  // 8 of the 15 frames the hide takes
    // The frame that takes the trigger enters Hidden at time 0, so 8 frames give only 7 frames of
    // progress: 1 - 7 / 60 / 0.25 = 0.5333.
    EXPECT_NEAR(ScaleX(), 1.0f - 7 * kFrame / 0.25f, 1e-4);
    EXPECT_TRUE(obj->activeSelf());
    // That makes 18 frames since the trigger, two more than the 16 needed to finish, so a second
    // end event would show up in the count.
    Frames(10);
    EXPECT_EQ(page->ends, 1);
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_FLOAT_EQ(ScaleX(), 0.0f);  // the final pose was written before the page switched off
    EXPECT_NEAR(page->endedAt - hiddenFrom, 0.25 + kFrame, 1e-4);  // one frame to take the trigger
    // The trigger was used up: showing again and waiting does not hide a second time.
    obj->SetActive(true);
    EXPECT_EQ(State(a), "Shown");  // re-enabled animators start over
    Frames(30);
    EXPECT_EQ(page->ends, 1);
    EXPECT_EQ(State(a), "Shown");
}

TEST_F(AnimatorTest, ConditionsOnBoolsFloatsAndInts) {
    Animator* a = Make();
    struct Step {
        const char* set;
        float value;
        const char* expect;
    };
    // Each row starts from the state and parameter values the rows above have left, so their order
    // matters. Speed 0.7 lies between the two thresholds, above 0.5 but not above 1, and so Walk
    // is kept. Hide works from Shown through the any-state transition, and Hidden then stays until
    // the bool turns true.
    const Step steps[] = {
        {"Speed", 1.0f, "Shown"},  // greater is strict
        {"Speed", 1.5f, "Walk"},  {"Speed", 0.7f, "Walk"},      {"Speed", 0.2f, "Shown"},
        {"Hide", 1.0f, "Hidden"}, {"IsShowen", 0.0f, "Hidden"}, {"IsShowen", 1.0f, "Shown"},
        {"Mode", 1.0f, "Shown"},  {"Mode", 2.0f, "Jump"},
    };
    for (const Step& s : steps) {
        const std::string p = s.set;
        if (p == "Speed") a->SetFloat(p, s.value);
        if (p == "Hide") a->SetTrigger(p);
        if (p == "IsShowen") a->SetBool(p, s.value > 0.5f);
        if (p == "Mode") a->SetInteger(p, static_cast<int>(s.value));
        Frames(1);
        EXPECT_EQ(State(a), s.expect) << p << " = " << s.value;
    }
    // Jump stays: an any-state transition to the current state is not taken again.
    Frames(3);
    EXPECT_EQ(State(a), "Jump");
    // Jump has no clip to measure against, and its normalized time reads as 1, that is, fully
    // played.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f);
}

TEST_F(AnimatorTest, ExitTimeCrossFadeAndPlay) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Intro", Scale("Intro", 0.0f, 1.0f, 0.5f));
    c->AddState("Idle", Scale("Idle", 3.0f, 3.0f, 1.0f, true));
    auto& t = c->AddTransition("Intro", "Idle");
    // Exit time is a fraction of the clip, so 1.0 means the end of Intro at 0.5 s, or 30 frames.
    // The duration is in seconds: 0.25 s makes a fade of 15 frames.
    t.hasExitTime = true;
    t.exitTime = 1.0f;
    t.duration = 0.25f;
    obj = GameObject::Create("Figure");
    auto* a = obj->AddComponent<Animator>(c);
    Frames(29);
    EXPECT_EQ(State(a), "Intro");
    // The default state plays from the first frame with no trigger to wait for, so 29 frames are
    // 29 full steps: 29 / 60 / 0.5 = 0.9667.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 29 * kFrame / 0.5f, 1e-4);
    EXPECT_FALSE(a->IsInTransition());
    Frames(1);  // reaches its end
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_EQ(a->GetNextAnimatorStateInfo().name, "Idle");
    Frames(7);  // about half way through the fade: between Intro's 1 and Idle's 3
    // Seven fifteenths of the way from 1 to 3 is about 1.93. The wide bounds show that both states
    // are blended without fixing the exact frame on which the fade begins.
    EXPECT_GT(ScaleX(), 1.5f);
    EXPECT_LT(ScaleX(), 2.5f);
    Frames(8);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(State(a), "Idle");
    EXPECT_FLOAT_EQ(ScaleX(), 3.0f);
    // The second argument is a fraction of the clip, so Intro starts 0.25 s in. Play takes effect
    // at once, before any frame runs, and the next frame adds 1 / 60 / 0.5 to give 0.5333.
    a->Play("Intro", 0.5f);
    EXPECT_EQ(State(a), "Intro");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
    Frames(1);
    EXPECT_NEAR(ScaleX(), 0.5f + 2 * kFrame, 1e-4);
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileTheGameIsPaused) {
    Animator* normal = Make("Normal");
    // The second Make overwrites obj, so the first object is kept here for the check below.
    GameObject* normalObj = obj;
    Animator* menu = Make("Menu");
    menu->updateMode = AnimatorUpdateMode::UnscaledTime;
    Frames(20);
    normal->SetTrigger("Hide");
    menu->SetTrigger("Hide");
    Time::SetTimeScale(0.0f);
    Frames(30);
    // 1 is both the last value of Shown and the first of Hidden, so this holds whether or not the
    // trigger is taken while time stands still. What it rules out is any progress of the clip.
    EXPECT_FLOAT_EQ(normalObj->transform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(ScaleX(), 0.0f);
    menu->speed = 0.5f;
    Time::SetTimeScale(1.0f);
    menu->Play("Shown");
    Frames(6);  // at half speed: 6 frames go 0.05 s into a 0.25 s clip
    // 6 frames are 0.1 s of real time, halved by the animator's own speed to 0.05 s, and 0.05 /
    // 0.25 = 0.2.
    EXPECT_NEAR(ScaleX(), 0.2f, 1e-4);
}

// Sets "Speed" in its Update and records what its LateUpdate sees, as a driver and its camera do.
class Driver : public Component {
  public:
    explicit Driver(Animator* a) : animator(a) {}
    void Update() override {
        // Comparing with a single frame number sets the parameter once, in the middle of that
        // frame's updates.
        if (Time::frameCount() == goAt) animator->SetFloat("Speed", 1.5f);
    }
    void LateUpdate() override {
        states.push_back(animator->GetCurrentAnimatorStateInfo().name);
        scales.push_back(animator->transform()->localScale().x);
    }
    Animator* animator;
    std::int64_t goAt = 0;
    std::vector<std::string> states;
    std::vector<float> scales;
};

TEST_F(AnimatorTest, ParametersSetInAnyUpdateTakeEffectThatFrameAndLateUpdateSeesThePose) {
    // Both creation orders are tried because the result must not depend on whether the driver's
    // Update runs before or after the animator's turn. That requires animators to step after all
    // updates and before any LateUpdate.
    for (const bool driverFirst : {false, true}) {
        SCOPED_TRACE(driverFirst ? "driver made first" : "animator made first");
        GameObject* driverObj = driverFirst ? GameObject::Create("Driver") : nullptr;
        Animator* a = Make();
        if (!driverFirst) driverObj = GameObject::Create("Driver");
        auto* d = driverObj->AddComponent<Driver>(a);
        Frames(2);
        // The target is the first of the two frames run next. Clearing the records beforehand
        // leaves exactly one entry for each of those frames.
        d->goAt = Time::frameCount() + 1;
        d->states.clear();
        d->scales.clear();
        Frames(2);
        // Walk is entered in the frame the parameter was set, its first pose written before LateUpdate.
        EXPECT_EQ(d->states, (std::vector<std::string>{"Walk", "Walk"}));
        ASSERT_EQ(d->scales.size(), 2u);
        EXPECT_FLOAT_EQ(d->scales[0], 0.0f);
        // Walk goes from 0 to 2 in 0.5 s, so one frame after its first pose the scale is 2 / 60 /
        // 0.5 = 0.0667.
        EXPECT_NEAR(d->scales[1], 2.0f * kFrame / 0.5f, 1e-5);
        // The driver holds a plain pointer to the animator, so it goes first. Both must be gone
        // before the second pass, or they would run beside the new pair.
        Object::DestroyImmediate(driverObj);
        Object::DestroyImmediate(obj);
    }
}

TEST_F(AnimatorTest, AnEventMaySwitchOffOrDestroyAnimatorsStillToStep) {
    auto c = std::make_shared<AnimatorController>();
    auto clip = Scale("Grow", 0.0f, 1.0f, 1.0f);
    // Five frames reach 0.0833 s and six reach 0.1 s, so an event at 0.09 falls in the sixth. The
    // clip runs from 0 to 1 in one second, which makes the scale equal to the time played.
    clip->AddEvent(0.09f, "Cut");
    c->AddState("Grow", clip);
    GameObject* first = GameObject::Create("First");
    auto* a = first->AddComponent<Animator>(c);
    GameObject* paused = GameObject::Create("Paused");
    paused->AddComponent<Animator>(c);
    GameObject* doomed = GameObject::Create("Doomed");
    doomed->AddComponent<Animator>(c);
    GameObject* late = GameObject::Create("Late");
    late->SetActive(false);
    late->AddComponent<Animator>(c);
    // The handler runs while the frame is still going through its animators, and it changes that
    // set in three ways: one is disabled, one is destroyed and one is newly enabled. The walk must
    // neither touch the destroyed one nor step the others in this frame.
    a->AddEventHandler("Cut", [&](const AnimationEvent&) {
        paused->SetActive(false);
        Object::DestroyImmediate(doomed);
        late->SetActive(true);
    });
    Frames(6);  // the event fires in the sixth frame, before the others step
    const float before = paused->transform()->localScale().x;
    EXPECT_NEAR(before, 5 * kFrame, 1e-5);
    EXPECT_NEAR(first->transform()->localScale().x, 6 * kFrame, 1e-5);
    EXPECT_FLOAT_EQ(late->transform()->localScale().x, 1.0f);  // switched on: steps from the next frame
    Frames(1);
    EXPECT_FLOAT_EQ(paused->transform()->localScale().x, before);
    EXPECT_NEAR(late->transform()->localScale().x, kFrame, 1e-5);
    EXPECT_NEAR(first->transform()->localScale().x, 7 * kFrame, 1e-5);
}

TEST_F(AnimatorTest, AnEventHandlerMayDestroyItsAnimatorOrSwapItsController) {
    // Two events in one step, so that the walk goes on after the first handler has run.
    auto MakeClipController = [] {
        // A single step of 0.3 s passes both events, at 0.1 and 0.2. The controller's only lasting
        // owner is the animator it is given to, so replacing it there drops the last reference.
        auto clip = Scale("Pop", 0.0f, 1.0f, 0.5f);
        clip->AddEvent(0.1f, "First").AddEvent(0.2f, "Second");
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Pop", clip);
        return c;
    };
    int seconds = 0;
    {
        obj = GameObject::Create("Doomed");
        auto* a = obj->AddComponent<Animator>(MakeClipController());
        a->AddEventHandler("First", [this](const AnimationEvent&) { Object::DestroyImmediate(obj); });
        a->AddEventHandler("Second", [&](const AnimationEvent&) { seconds++; });
        // The plain pointer dangles once the handler has destroyed the object, so only this
        // reference may be asked whether the animator still exists.
        Ref<Animator> ref(a);
        a->Step(0.3f);
        EXPECT_FALSE(ref);
        EXPECT_EQ(seconds, 0);  // the animator went with its object: nothing more of it ran
        Frames(2);
    }
    {
        obj = GameObject::Create("Swapped");
        auto* a = obj->AddComponent<Animator>(MakeClipController());
        auto other = std::make_shared<AnimatorController>();
        other->AddState("Still", nullptr);
        a->AddEventHandler("First", [&](const AnimationEvent&) { a->SetController(other); });
        a->AddEventHandler("Second", [&](const AnimationEvent&) { seconds++; });
        a->Step(0.3f);  // the old controller is freed by the swap, yet its clip's step completes
        // Handlers belong to the animator and not to the controller, so "Second" is still heard
        // after the swap. The old clip has to be kept alive until its events are through.
        EXPECT_EQ(seconds, 1);
        EXPECT_EQ(State(a), "Still");
    }
}

TEST_F(AnimatorTest, UnknownParametersWarnOnceAndDoNothing) {
    Animator* a = Make();
    LogCapture log;
    // Nine bad calls must give three warnings, one for each parameter name and kind of misuse.
    // Without that limit, a wrong name set in an Update would fill the log every frame.
    for (int i = 0; i < 3; ++i) {
        a->SetBool("Hid", true);
        a->SetTrigger("IsShowen");  // a bool, not a trigger
        a->SetFloat("Hide", 2.0f);
    }
    // Reading an unknown bool gives false, and since "Hid" was already reported the count stays at
    // three.
    EXPECT_FALSE(a->GetBool("Hid"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(log.Contains("[Animator] Page: parameter \"Hid\" does not exist"));
    EXPECT_TRUE(log.Contains("[Animator] Page: parameter \"IsShowen\" is a bool, not a trigger"));
    Frames(2);
    EXPECT_EQ(State(a), "Shown");
    a->Play("Nowhere");
    EXPECT_EQ(State(a), "Shown");
    EXPECT_TRUE(log.ContainsSubstring("state \"Nowhere\" does not exist"));
    // No controller at all: every call is a warned no-op.
    auto* bare = GameObject::Create("Bare")->AddComponent<Animator>();
    bare->SetTrigger("Hide");
    Frames(1);
    EXPECT_EQ(bare->GetCurrentAnimatorStateInfo().name, "");
}

// A component of another module with its own animatable property, registered from outside.
struct Fader : Component {
    float alpha = 1.0f;
};

TEST_F(AnimatorTest, CurvesReachDescendantsFlagsAndRegisteredProperties) {
    // Registration lasts for the whole process and a second one for the same name is refused, as
    // the check below shows. The static makes it happen once even if the test is repeated in one
    // run.
    static const bool registered = AnimatedProperties::RegisterComponent<Fader>(
        "TestFader", "alpha", [](const Fader& f) { return f.alpha; }, [](Fader& f, float v) { f.alpha = v; });
    ASSERT_TRUE(registered);
    {
        LogCapture log;
        EXPECT_FALSE(AnimatedProperties::RegisterComponent<Fader>(
            "TestFader", "alpha", [](const Fader&) { return 0.0f; }, [](Fader&, float) {}));
    }
    obj = GameObject::Create("Panel");
    GameObject* title =
        GameObject::Create("Title", GameObject::Create("Frame", obj->transform())->transform());
    auto* fader = obj->AddComponent<Fader>();
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Intro";
    clip->AddCurve("Frame/Title", "Transform", "localPosition.y",
                   {{0.0f, -100.0f, KeyInterpolation::Smooth}, {1.0f, 0.0f}});
    // At 0.25 s this curve is at exactly 0.5, and the object is still expected to be off. At 0.75
    // s it holds its last value of 1 and the object is on.
    clip->AddCurve("Frame/Title", "GameObject", "active", {{0.0f, 0.0f}, {0.5f, 1.0f}});
    clip->AddCurve("", "TestFader", "alpha", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    clip->AddCurve("Frame/Missing", "Transform", "localPosition.x", {{0.0f, 0.0f}});
    clip->AddCurve("", "Transform", "wobble", {{0.0f, 0.0f}});
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Intro", clip);
    // The capture starts before the animator exists, so warnings are counted whether curves are
    // bound on creation or on the first step.
    LogCapture log;
    auto* a = obj->AddComponent<Animator>(c);
    a->Step(0.25f);
    // A quarter of the way along, the smooth stretch has covered 0.15625 of its range, so y is
    // -100 + 15.625 = -84.375.
    EXPECT_NEAR(title->transform()->localPosition().y, -100.0f + 100.0f * 0.15625f, 1e-3);
    EXPECT_FALSE(title->activeSelf());
    EXPECT_FLOAT_EQ(fader->alpha, 0.25f);
    a->Step(0.5f);
    EXPECT_TRUE(title->activeSelf());
    // This brings the total to 1.25 s, past the clip's end at 1 s, and every curve must rest on
    // its last key.
    a->Step(0.5f);
    EXPECT_FLOAT_EQ(title->transform()->localPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(fader->alpha, 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);  // once each for the missing object and property
    EXPECT_TRUE(log.ContainsSubstring("\"Frame/Missing\" Transform.localPosition.x, which is not there"));
    EXPECT_TRUE(log.ContainsSubstring("Transform.wobble, which is not a known property"));
}

TEST_F(AnimatorTest, EulerAngleCurvesTurnPastTheVerticalOnAnyAxis) {
    // Angles read back from a rotation come out in another, equal form past x = 90; a clip must
    // still land where its curves say, one axis or several.
    struct Case {
        bool withY;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.withY ? "x and y" : "x alone");
        auto clip = std::make_shared<AnimationClip>();
        clip->name = "Flip";
        clip->AddCurve("", "Transform", "localEulerAngles.x", {{0.0f, 0.0f}, {1.0f, 180.0f}});
        if (c.withY) clip->AddCurve("", "Transform", "localEulerAngles.y", {{0.0f, 0.0f}, {1.0f, 40.0f}});
        auto controller = std::make_shared<AnimatorController>();
        controller->AddState("Flip", clip);
        obj = GameObject::Create("Lid");
        auto* a = obj->AddComponent<Animator>(controller);
        for (int i = 1; i <= 8; ++i) {
            // Eight steps of 0.125 add up to exactly 1 in binary. At step 6 x is at 135 degrees,
            // well past the vertical, where reading angles back and changing only one of them
            // would go wrong.
            a->Step(0.125f);
            const float t = 0.125f * static_cast<float>(i);
            const glm::quat want = Euler(180.0f * t, c.withY ? 40.0f * t : 0.0f, 0.0f);
            // A quaternion and its negative are the same rotation, so the absolute value of the
            // dot product is compared with 1.
            EXPECT_NEAR(std::fabs(glm::dot(obj->transform()->localRotation(), want)), 1.0f, 1e-4f)
                << "t = " << t;
        }
        Object::DestroyImmediate(obj);
    }
}

TEST_F(AnimatorTest, LoopingEventsFireEveryPassAndReachHandlers) {
    auto walk = std::make_shared<AnimationClip>();
    walk->name = "Walk";
    walk->loop = true;
    // The length is set by hand because the last event is at 0.4, and a pass should last 0.5 s, or
    // 30 frames.
    walk->length = 0.5f;
    walk->AddEvent(0.0f, "Step", "left").AddEvent(0.25f, "Step", "right").AddEvent(0.4f, "Unheard");
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Walk", walk);
    obj = GameObject::Create("Walker");
    auto* a = obj->AddComponent<Animator>(c);
    std::vector<std::string> steps;
    a->AddEventHandler("Step", [&](const AnimationEvent& e) { steps.push_back(e.stringParameter); });
    LogCapture log;
    Frames(65);  // two passes and a little
    // 65 frames are two passes of 30 and 5 more. "left" sits at time 0, so it fires at the start
    // and again on both wraps, while "right" fires once in each full pass. "Unheard" is passed
    // twice as well but warned about once.
    EXPECT_EQ(steps, (std::vector<std::string>{"left", "right", "left", "right", "left"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.ContainsSubstring("animation event \"Unheard\" has no receiver"));
    steps.clear();
    a->Step(10.0f);  // a long hitch fires a few passes, not twenty
    // Ten seconds are 20 passes and would give 40 "Step" events. The bound of 10 allows five
    // passes of two.
    EXPECT_LE(steps.size(), 10u);
}

TEST_F(AnimatorTest, ClonesKeepTheirStateButNotTheOriginalsBindings) {
    Animator* a = Make();
    GameObject* original = obj;
    int calls = 0;
    a->AddEventHandler("OnEndAnimation", [&](const AnimationEvent&) { calls++; });
    a->SetTrigger("Hide");
    Frames(20);
    EXPECT_EQ(calls, 1);
    // The copy is made while the original rests in Hidden, and it can report that state before it
    // belongs to any object.
    auto copy = std::make_unique<Animator>(*a);
    EXPECT_EQ(copy->GetCurrentAnimatorStateInfo().name, "Hidden");
    GameObject* other = GameObject::Create("Copy");
    auto* b = static_cast<Animator*>(other->AddComponent(std::move(copy)));
    // The clip has already ended in the copied state, so it is started again to make the end event
    // fire for the copy.
    b->Play("Hidden");
    LogCapture log;
    Frames(20);
    EXPECT_EQ(calls, 1);  // the copy's end event did not reach the original's handler
    // The new object starts at scale 1, so reaching 0 shows that the copy writes to its own
    // transform and has not kept the binding to the original's.
    EXPECT_FLOAT_EQ(other->transform()->localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(original->transform()->localScale().x, 0.0f);
    EXPECT_TRUE(log.ContainsSubstring("has no receiver"));
}

}  // namespace

/*
 * Checks animation data before anything plays it: how a curve is sampled, how clips and
 * controllers are read from JSON, and which inputs are refused. A malformed input must give a null
 * result and a log message naming the fault, so the refusal tests pair each bad text with a piece
 * of the message expected. Clips can stand alone, come from the assets folder, or sit inside a
 * controller's state, where a clip's failure fails the controller too. The shipped panel assets
 * are loaded as well, since their state and event names must match what the code looks up.
 */
#include <gtest/gtest.h>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/assets/resources.h"
#include "platform/log.h"

namespace {

using namespace engine;
using nlohmann::json;

TEST(AnimationCurveTest, InterpolatesEachStretchByItsFirstKey) {
    AnimationCurveBinding c;
    // A key's interpolation rules the stretch from that key to the next one, so the last key's
    // setting has no stretch to act on.
    c.keys = {{0.0f, 0.0f, KeyInterpolation::Linear},
              {1.0f, 10.0f, KeyInterpolation::Smooth},
              {2.0f, 20.0f, KeyInterpolation::Step},
              {3.0f, 0.0f, KeyInterpolation::Linear}};
    // At 0.25 the linear stretch gives 10 * 0.25 = 2.5, and at 1.25 the smooth one gives 10 + 10 *
    // 0.15625 = 11.5625. The step stretch holds 20 up to 2.99 and gives way to the last key's 0
    // exactly at 3. Times before the first key or after the last take the nearest key's value.
    const std::pair<float, float> cases[] = {
        {-1.0f, 0.0f}, {0.0f, 0.0f},      {0.25f, 2.5f},
        {1.0f, 10.0f}, {1.25f, 11.5625f},  // smoothstep(0.25) = 0.15625
        {1.5f, 15.0f}, {2.5f, 20.0f},     {2.99f, 20.0f},
        {3.0f, 0.0f},  {9.0f, 0.0f},
    };
    for (auto [t, v] : cases) EXPECT_NEAR(c.Evaluate(t), v, 1e-4) << "at " << t;
}

TEST(AnimationClipTest, ReadsTheJsonForm) {
    // No length is given, so it has to come from the content: the last key is at 0.2 and the last
    // event at 0.25, and the later one wins. The curve's "smooth" applies to keys without a
    // setting of their own, as the first key here; the second overrides it with "step".
    auto clip = AnimationClip::FromJson(json::parse(R"({
        "name": "Hide", "loop": false,
        "curves": [ { "path": "Panel/Title", "component": "Transform", "property": "localScale.x",
                      "interpolation": "smooth", "keys": [[0, 1], [0.2, 0, "step"]] } ],
        "events": [ { "time": 0.25, "function": "OnEndAnimation", "string": "s", "float": 1.5, "int": 3 },
                    { "time": 0.1, "function": "PlayNozzle" } ] })"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "Hide");
    EXPECT_FLOAT_EQ(clip->length, 0.25f);  // the last event
    ASSERT_EQ(clip->curves.size(), 1u);
    EXPECT_EQ(clip->curves[0].path, "Panel/Title");
    EXPECT_EQ(clip->curves[0].keys[0].interpolation, KeyInterpolation::Smooth);
    EXPECT_EQ(clip->curves[0].keys[1].interpolation, KeyInterpolation::Step);
    ASSERT_EQ(clip->events.size(), 2u);
    // The JSON lists the event at 0.25 first. Reading sorts them, so the order in the file does
    // not decide the order of firing.
    EXPECT_EQ(clip->events[0].functionName, "PlayNozzle");  // sorted by time
    EXPECT_EQ(clip->events[1].stringParameter, "s");
    EXPECT_FLOAT_EQ(clip->events[1].floatParameter, 1.5f);
    EXPECT_EQ(clip->events[1].intParameter, 3);
}

TEST(AnimationClipTest, RefusesMalformedClipsWithTheFieldAtFault) {
    // Each text has one defect, with the rest of the clip valid as far as the reader needs to get
    // there. Otherwise an earlier check could refuse the clip with another message and the case
    // would test the wrong rule.
    const std::pair<const char*, const char*> cases[] = {
        {R"([1, 2])", "must be a JSON object"},
        {R"({"loop": 1})", "loop must be true or false"},
        {R"({"length": -1})", "length must not be negative"},
        {R"({"curves": {}})", "curves must be an array"},
        {R"({"curves": [{"property": "alpha", "keys": [[0, 1]]}]})", "component is missing"},
        {R"({"curves": [{"component": "C", "property": "p", "keys": []}]})",
         "keys must be a non-empty array"},
        {R"({"curves": [{"component": "C", "property": "p", "keys": [[0]]}]})", "must be [time, value]"},
        {R"({"curves": [{"component": "C", "property": "p", "keys": [[0, "x"]]}]})",
         "value must be a number"},
        {R"({"curves": [{"component": "C", "property": "p", "keys": [[1, 0], [0.5, 1]]}]})", "earlier than"},
        {R"({"curves": [{"component": "C", "property": "p", "keys": [[0, 0, "bouncy"]]}]})",
         "must be linear, smooth or step"},
        {R"({"curves": [{"component": "C", "property": "p", "keys": [[-1, 0]]}]})",
         "time must not be negative"},
        {R"({"curves": [{"component": "C", "property": "p", "keys": [[1e30, 0]]}]})", "out of range"},
        {R"({"events": [{"function": "F"}]})", "time is missing"},
        {R"({"events": [{"time": 0, "function": ""}]})", "function must not be empty"},
        {R"({"events": [{"time": 0, "function": "F", "int": 1.5}]})", "int must be a whole number"},
        // Beyond the signed 64-bit range: would wrap to -1 on a signed read.
        {R"({"events": [{"time": 0, "function": "F", "int": 18446744073709551615}]})",
         "int must be a whole number"},
        {R"({"length": 0.1, "events": [{"time": 0.2, "function": "F"}]})", "shorter than"},
    };
    for (auto [text, why] : cases) {
        // A fresh capture for each case keeps a message logged by an earlier one from satisfying
        // this check.
        LogCapture log;
        EXPECT_FALSE(AnimationClip::FromJson(json::parse(text))) << text;
        EXPECT_TRUE(log.ContainsSubstring(why)) << text << " should say: " << why;
    }
}

TEST(AnimationClipTest, ShippedPanelFadesLoad) {
    // The root folder is shared by all loading in the process, so the test puts the empty root
    // back at its end.
    Resources::SetRoot(TAXI_TEST_ASSET_DIR);
    for (const char* name : {"Animations/PanelShow", "Animations/PanelHide"}) {
        SCOPED_TRACE(name);
        auto clip = AnimationClip::Load(name);
        ASSERT_TRUE(clip);
        EXPECT_FLOAT_EQ(clip->length, 0.25f);
        ASSERT_EQ(clip->curves.size(), 1u);
        EXPECT_EQ(clip->curves[0].component, "CanvasGroup");
        EXPECT_EQ(clip->curves[0].property, "alpha");
    }
    // Hiding ends by telling the page, which then switches itself off.
    auto hide = AnimationClip::Load("Animations/PanelHide");
    ASSERT_EQ(hide->events.size(), 1u);
    EXPECT_EQ(hide->events[0].functionName, "OnEnd");
    EXPECT_FLOAT_EQ(hide->events[0].time, 0.25f);
    auto panel = AnimatorController::Load("Animations/Panel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->FindState("Show"));
    EXPECT_TRUE(panel->FindState("Hide"));
    Resources::SetRoot({});
}

TEST(AnimatorControllerTest, ValidatesReferencesAndTypes) {
    // The transitions are left open as "%s" so that each case can supply its own against the same
    // parameters and states. State A has no clip, while B carries one inline.
    const char* base = R"({"parameters": [{"name": "Hide", "type": "trigger"}, {"name": "On", "type": "bool"},
                                          {"name": "Speed", "type": "float", "default": 2}],
                           "states": [{"name": "A"}, {"name": "B", "speed": 2, "loop": true,
                                       "clip": {"curves": [{"component": "Transform", "property": "localPosition.x",
                                                            "keys": [[0, 0], [1, 1]]}]}}],
                           "transitions": [%s]})";
    auto make = [&](const std::string& transitions) {
        std::string text = base;
        // The two characters of the placeholder are swapped for the list's inner text. The
        // surrounding brackets stay in the base, so several transitions can be given with commas
        // between them.
        text.replace(text.find("%s"), 2, transitions);
        return json::parse(text);
    };
    auto good = AnimatorController::FromJson(make(
        R"({"from": "AnyState", "to": "B", "conditions": [{"parameter": "Hide", "mode": "if"}], "duration": 0.1},
           {"from": "B", "to": "A", "exitTime": 0.5, "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 1}]})"));
    ASSERT_TRUE(good);
    // With no "defaultState" in the JSON, the first state listed becomes the default.
    EXPECT_EQ(good->DefaultState()->name, "A");
    EXPECT_FLOAT_EQ(good->FindParameter("Speed")->defaultFloat, 2.0f);
    ASSERT_TRUE(good->FindState("B")->motion);
    // Looping is set on the state here and not in its inline clip, so the state's own setting has
    // to be enough.
    EXPECT_TRUE(good->FindState("B")->Loops());
    EXPECT_TRUE(good->transitions[1].hasExitTime);

    // "Does not suit" covers a mode that is valid in itself but wrong for the parameter's type: a
    // bool has no "greater", a trigger has no "ifNot", and a float has no "if". A transition with
    // neither condition nor exit time is refused as well.
    const std::pair<std::string, const char*> bad[] = {
        {R"({"from": "A", "to": "C", "conditions": [{"parameter": "On", "mode": "if"}]})", "no state \"C\""},
        {R"({"from": "X", "to": "B", "conditions": [{"parameter": "On", "mode": "if"}]})", "no state \"X\""},
        {R"({"from": "A", "to": "B", "conditions": [{"parameter": "Off", "mode": "if"}]})",
         "no parameter \"Off\""},
        {R"({"from": "A", "to": "B", "conditions": [{"parameter": "On", "mode": "greater"}]})",
         "does not suit"},
        {R"({"from": "A", "to": "B", "conditions": [{"parameter": "Hide", "mode": "ifNot"}]})",
         "does not suit"},
        {R"({"from": "A", "to": "B", "conditions": [{"parameter": "Speed", "mode": "if"}]})",
         "does not suit"},
        {R"({"from": "A", "to": "B"})", "needs a condition or an exit time"},
        {R"({"from": "A", "to": "B", "exitTime": 1, "duration": -1})", "bad duration"},
        {R"({"from": "A", "to": "B", "conditions": [{"parameter": "On", "mode": "maybe"}]})",
         ".mode must be"},
        {R"({"from": "A", "to": "B", "conditions": "On"})", "conditions must be an array"},
        {R"(7)", "must be an object"},
    };
    for (const auto& [t, why] : bad) {
        LogCapture log;
        EXPECT_FALSE(AnimatorController::FromJson(make(t))) << t;
        EXPECT_TRUE(log.ContainsSubstring(why)) << t << " should say: " << why;
    }
    // The two huge defaults test both ends of an int parameter. 18446744073709551615 is beyond
    // even a signed 64-bit number, while -9223372036854775808 fits one but not a 32-bit int, so a
    // check of the JSON type alone would let it through.
    const std::pair<const char*, const char*> badTop[] = {
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "defined twice"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "default state \"B\""},
        {R"({"parameters": [{"name": "P", "type": "colour"}]})", "type must be"},
        {R"({"parameters": [{"name": "P", "type": "bool", "default": 3}]})", "default does not suit"},
        {R"({"parameters": [{"name": "P", "type": "int", "default": 18446744073709551615}]})",
         "default does not suit"},
        {R"({"parameters": [{"name": "P", "type": "int", "default": -9223372036854775808}]})",
         "default does not suit"},
        {R"({"states": [{"name": "A", "clip": 5}]})", "clip must be a path or a clip"},
        {R"({"states": [{"name": "A", "clip": {"loop": "yes"}}]})", "its clip is malformed"},
        {R"({"states": [{"name": "A", "clip": "Animations/NoSuchClip"}]})", "did not load"},
        {R"("text")", "must be a JSON object"},
    };
    for (auto [t, why] : badTop) {
        LogCapture log;
        EXPECT_FALSE(AnimatorController::FromJson(json::parse(t))) << t;
        EXPECT_TRUE(log.ContainsSubstring(why)) << t << " should say: " << why;
    }
}

}  // namespace

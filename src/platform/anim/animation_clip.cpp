/*
 * Samples keyframe curves and builds clips, in code through AddCurve and AddEvent or from JSON
 * through FromJson. FromJson reads the fields with a Reader that remembers the first problem, and
 * hands each accepted curve and event to the same two Add methods, so ordering and length growth
 * work alike on both routes. A length given in the JSON is applied last, once the final key and
 * event times are known. One problem anywhere rejects the whole clip.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/assets/resources.h"
#include "platform/log.h"

namespace engine {

float AnimationCurveBinding::Evaluate(float time, bool stepped) const {
    if (keys.empty()) return 0.0f;
    // Written as a negation so that a NaN time also takes the first value instead of reaching the
    // search.
    if (!(time > keys.front().time)) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than time. The two end checks above ensure that it exists
    // and has a key before it. Where two keys share a time, the later one starts the stretch: with
    // values 5 and 9 both at time 1, the curve runs up to 5 and then jumps to 9 at exactly 1.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    // Sorted keys give a positive span, as a.time <= time < b.time; the test keeps the division
    // from zero if the public keys vector was filled out of order.
    if (span <= 0.0f) return b.value;
    if (stepped) return a.value;
    float u = (time - a.time) / span;
    switch (a.interpolation) {
        case KeyInterpolation::Step:
            return a.value;
        case KeyInterpolation::Smooth:
            // Remaps the fraction so the slope is zero at both ends: a quarter of the way gives
            // 0.0625 * 2.5 = 0.15625, so a curve from 0 to 10 stands at about 1.56 there.
            u = u * u * (3.0f - 2.0f * u);
            break;
        case KeyInterpolation::Linear:
            break;
    }
    return a.value + (b.value - a.value) * u;
}

void ForEachJsonObject(const nlohmann::json& list, const std::string& name, const std::string& problem,
                       const std::function<void(const std::string&)>& fail,
                       const std::function<void(const nlohmann::json&, const std::string&)>& each) {
    // problem must be the same string that fail writes to: it is read again before each element,
    // which is how an error inside each stops the walk.
    for (std::size_t i = 0; problem.empty() && i < list.size(); ++i) {
        const std::string at = name + "[" + std::to_string(i) + "]";
        if (!list[i].is_object()) return fail(at + " must be an object");
        each(list[i], at);
    }
}

bool JsonInt32(const nlohmann::json& v, int& out) {
    // Unsigned is tested first because is_number_integer is true for unsigned values too.
    // 3000000000 is refused here as above INT32_MAX, and 2.0 below as a floating-point number; out
    // is left alone in both cases.
    if (v.is_number_unsigned()) {
        if (v.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX)) return false;
    } else if (!v.is_number_integer()) {
        return false;
    } else if (const long long n = v.get<long long>(); n < INT32_MIN || n > INT32_MAX) {
        return false;
    }
    out = v.get<int>();
    return true;
}

AnimationClip& AnimationClip::AddCurve(std::string path, std::string component, std::string property,
                                       std::vector<Keyframe> keys) {
    // The sort is stable so that keys sharing a time keep the order given, which decides which way
    // the value jumps.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // Must come before keys is moved into the curve. A curve without keys is still added and
    // evaluates to 0.
    if (!keys.empty()) length = std::max(length, keys.back().time);
    curves.push_back({std::move(path), std::move(component), std::move(property), std::move(keys)});
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string functionName, std::string stringParameter,
                                       float floatParameter, int intParameter) {
    AnimationEvent e{time, std::move(functionName), std::move(stringParameter), floatParameter, intParameter};
    // Inserts after any events at the same time, so those stay in the order they were added.
    auto at = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events.insert(at, std::move(e));
    length = std::max(length, time);
    return *this;
}

namespace {

// Collects the first problem found; later checks are skipped once one is found.
struct Reader {
    std::string where;
    std::string problem;

    // Keeps the first reason, as later ones may only follow from it. The result is false in either
    // case, so a check can end with return Fail(...).
    bool Fail(const std::string& why) {
        if (problem.empty()) problem = why;
        return false;
    }
    bool Number(const nlohmann::json& v, const std::string& field, float& out, bool nonNegative = false) {
        if (!v.is_number()) return Fail(field + " must be a number");
        const double d = v.get<double>();
        // Checked as a double, before narrowing, so a value such as 1e300 is reported rather than
        // cast to a float that cannot hold it.
        if (!std::isfinite(d) || std::abs(d) > 1e9) return Fail(field + " is out of range");
        if (nonNegative && d < 0.0) return Fail(field + " must not be negative");
        out = static_cast<float>(d);
        return true;
    }
    bool Text(const nlohmann::json& obj, const char* field, std::string& out, bool required) {
        auto it = obj.find(field);
        // An optional field that is absent counts as success and leaves out at its default. A
        // required one may still be an empty string.
        if (it == obj.end()) return required ? Fail(std::string(field) + " is missing") : true;
        if (!it->is_string()) return Fail(std::string(field) + " must be a string");
        out = it->get<std::string>();
        return true;
    }
    // Reads every object of the array obj[field]; a missing field is empty.
    void List(const nlohmann::json& obj, const char* field,
              const std::function<void(const nlohmann::json&, const std::string&)>& read) {
        auto it = obj.find(field);
        if (it == obj.end() || !problem.empty()) return;
        if (!it->is_array()) {
            Fail(std::string(field) + " must be an array");
            return;
        }
        ForEachJsonObject(
            *it, field, problem, [this](const std::string& why) { Fail(why); }, read);
    }
    bool Interpolation(const nlohmann::json& v, const std::string& field, KeyInterpolation& out) {
        if (!v.is_string()) return Fail(field + " must be linear, smooth or step");
        const auto& s = v.get_ref<const std::string&>();
        if (s == "linear")
            out = KeyInterpolation::Linear;
        else if (s == "smooth")
            out = KeyInterpolation::Smooth;
        else if (s == "step")
            out = KeyInterpolation::Step;
        else
            return Fail(field + " must be linear, smooth or step, not \"" + s + "\"");
        return true;
    }
};

}  // namespace

std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::json& json) {
    Reader r;
    AnimationClip clip;
    // The way out for success and failure alike. The name is read before the other fields so that
    // the log can say which clip is at fault.
    auto done = [&]() -> std::optional<AnimationClip> {
        if (r.problem.empty()) return clip;
        Log::Error("[AnimationClip] ", clip.name.empty() ? std::string("(unnamed)") : clip.name, ": ",
                   r.problem);
        return std::nullopt;
    };
    if (!json.is_object()) {
        r.Fail("a clip must be a JSON object");
        return done();
    }
    r.Text(json, "name", clip.name, false);
    if (auto it = json.find("loop"); it != json.end()) {
        if (!it->is_boolean())
            r.Fail("loop must be true or false");
        else
            clip.loop = it->get<bool>();
    }
    // Negative means no length was given. Number refuses negative values for this field, so a
    // length of 0 in the JSON still counts as given.
    float length = -1.0f;
    if (auto it = json.find("length"); it != json.end()) r.Number(*it, "length", length, true);

    r.List(json, "curves", [&](const nlohmann::json& c, const std::string& at) {
        AnimationCurveBinding curve;
        r.Text(c, "path", curve.path, false);
        r.Text(c, "component", curve.component, true);
        r.Text(c, "property", curve.property, true);
        KeyInterpolation def = KeyInterpolation::Linear;
        if (auto in = c.find("interpolation"); in != c.end())
            r.Interpolation(*in, at + ".interpolation", def);
        auto keys = c.find("keys");
        if (keys == c.end() || !keys->is_array() || keys->empty()) {
            r.Fail(at + ".keys must be a non-empty array");
            return;
        }
        // Stops at the first bad key; the curve is added below only if all its keys were read.
        for (std::size_t k = 0; r.problem.empty() && k < keys->size(); ++k) {
            const nlohmann::json& key = (*keys)[k];
            const std::string kat = at + ".keys[" + std::to_string(k) + "]";
            if (!key.is_array() || key.size() < 2 || key.size() > 3) {
                r.Fail(kat + " must be [time, value] or [time, value, interpolation]");
                break;
            }
            Keyframe f;
            f.interpolation = def;
            r.Number(key[0], kat + " time", f.time, true);
            r.Number(key[1], kat + " value", f.value);
            if (key.size() == 3) r.Interpolation(key[2], kat + " interpolation", f.interpolation);
            // Equal times are allowed and make a jump, but earlier ones are an error here,
            // although AddCurve would sort them. If the time itself could not be read it is still
            // 0 and may fail this test too, but the first message stands.
            if (!curve.keys.empty() && f.time < curve.keys.back().time)
                r.Fail(kat + " is earlier than the key before it");
            curve.keys.push_back(f);
        }
        if (r.problem.empty())
            clip.AddCurve(curve.path, curve.component, curve.property, std::move(curve.keys));
    });
    r.List(json, "events", [&](const nlohmann::json& e, const std::string& at) {
        AnimationEvent ev;
        auto t = e.find("time");
        if (t == e.end())
            r.Fail(at + ".time is missing");
        else
            r.Number(*t, at + ".time", ev.time, true);
        r.Text(e, "function", ev.functionName, true);
        if (r.problem.empty() && ev.functionName.empty()) r.Fail(at + ".function must not be empty");
        r.Text(e, "string", ev.stringParameter, false);
        if (auto f = e.find("float"); f != e.end()) r.Number(*f, at + ".float", ev.floatParameter);
        if (auto n = e.find("int"); n != e.end() && !JsonInt32(*n, ev.intParameter))
            r.Fail(at + ".int must be a whole number");
        // Events may be listed in any order, since AddEvent puts each in its place by time.
        if (r.problem.empty())
            clip.AddEvent(ev.time, ev.functionName, ev.stringParameter, ev.floatParameter, ev.intParameter);
    });
    if (r.problem.empty() && length >= 0.0f) {
        // clip.length now holds the latest key or event time, so this has to follow both lists.
        // With a last key at 0.25, a length of 1 is accepted and extends the clip, while 0.2 is
        // refused.
        if (length < clip.length) r.Fail("length is shorter than its last key or event");
        clip.length = length;
    }
    return done();
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view path) {
    return Resources::Load<AnimationClip>(path);
}

}  // namespace engine

/*
 * Looks fields up in a borrowed JSON object and copies a value out only once its type and range
 * pass, so a rejected one leaves the caller's variable as it was. Find also records the names
 * asked for, and WarnUnknownFields compares the object's keys with that record, so it belongs
 * after the last read.
 */
#include "platform/assets/json_fields.h"

#include <cmath>
#include <sstream>

#include "platform/log.h"

namespace engine {

namespace {

std::string Shown(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

template <class T>
std::string Wanted(const char* what, T min, T max, T lowest, T highest, std::string (*show)(T)) {
    // A bound left at the type's limit is not mentioned: min 0 with max INT_MAX gives "a 32-bit
    // integer of at least 0".
    std::string text = what;
    if (min != lowest && max != highest) return text + " from " + show(min) + " to " + show(max);
    if (min != lowest) return text + " of at least " + show(min);
    if (max != highest) return text + " of at most " + show(max);
    return text;
}

std::string ShownInt(int v) {
    return std::to_string(v);
}

}  // namespace

// Keeps a reference, so the JSON must outlive this reader.
JsonFields::JsonFields(const nlohmann::json& object, std::string owner)
    : object_(object), owner_(std::move(owner)) {
    if (!object_.is_object())
        Log::Error("[", owner_, "] the asset should be a JSON object, not ", object_.type_name());
}

bool JsonFields::IsObject() const {
    return object_.is_object();
}

// Does not record the name, so a field only checked here still counts as unknown.
bool JsonFields::Has(std::string_view name) const {
    return object_.is_object() && object_.find(name) != object_.end();
}

const nlohmann::json* JsonFields::Find(std::string_view name) {
    // Recorded whatever the outcome, so a field rejected for its value is not reported as unknown
    // as well.
    asked_.emplace(name);
    if (!object_.is_object()) return nullptr;
    auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
}

void JsonFields::Reject(std::string_view name, const nlohmann::json& value, const std::string& wanted,
                        const std::string& kept) const {
    Log::Error("[", owner_, "] field \"", name, "\" should be ", wanted, ", not ", value.dump(), "; keeping ",
               kept);
}

bool JsonFields::Int(std::string_view name, int& field, int min, int max) {
    const nlohmann::json* v = Find(name);
    if (!v) return false;
    std::string wanted = Wanted<int>("a 32-bit integer", min, max, INT_MIN, INT_MAX, ShownInt);
    bool fits = false;
    long long n = 0;
    // Tested first because is_number_integer is also true for unsigned values. 3000000000 fails
    // against max here; 5.0 is a float, takes neither branch and is rejected.
    if (v->is_number_unsigned()) {
        auto u = v->get<unsigned long long>();
        // A negative max cast to unsigned would become huge, so max >= 0 has to be checked before
        // the comparison.
        fits = max >= 0 && u <= static_cast<unsigned long long>(max) && static_cast<long long>(u) >= min;
        n = fits ? static_cast<long long>(u) : 0;
    } else if (v->is_number_integer()) {
        n = v->get<long long>();
        fits = n >= min && n <= max;
    }
    if (!fits) {
        Reject(name, *v, wanted, std::to_string(field));
        return false;
    }
    field = static_cast<int>(n);
    return true;
}

bool JsonFields::Float(std::string_view name, float& field, float min, float max) {
    const nlohmann::json* v = Find(name);
    if (!v) return false;
    if (v->is_number()) {
        double d = v->get<double>();
        // Compared as double before narrowing: 1e39 is finite here but beyond float's range.
        if (std::isfinite(d) && d >= static_cast<double>(min) && d <= static_cast<double>(max)) {
            field = static_cast<float>(d);
            return true;
        }
    }
    std::string wanted = Wanted<float>("a number", min, max, -FLT_MAX, FLT_MAX, Shown);
    Reject(name, *v, wanted, Shown(field));
    return false;
}

bool JsonFields::String(std::string_view name, std::string& field) {
    const nlohmann::json* v = Find(name);
    if (!v) return false;
    if (!v->is_string()) {
        Reject(name, *v, "a string", "\"" + field + "\"");
        return false;
    }
    field = v->get<std::string>();
    return true;
}

void JsonFields::WarnUnknownFields() const {
    if (!object_.is_object()) return;
    for (auto it = object_.begin(); it != object_.end(); ++it)
        if (asked_.find(it.key()) == asked_.end())
            Log::Warning("[", owner_, "] unknown field \"", it.key(), "\" ignored");
}

}  // namespace engine

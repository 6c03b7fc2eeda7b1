#pragma once
// Reads a data asset's JSON object field by field. A field that is missing keeps the value the
// asset already holds (its default); a field of the wrong type or out of range is logged with
// the asset's name and keeps it too; fields nobody asked for are reported by WarnUnknownFields.
#include <cfloat>
#include <climits>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

class JsonFields {
  public:
    // owner names the asset in log lines ("GlobalData" gives "[GlobalData] ...").
    JsonFields(const nlohmann::json& object, std::string owner);

    // False (and logged) when the JSON is not an object; the readers then take nothing.
    bool IsObject() const;
    bool Has(std::string_view name) const;

    // Each returns true when the field was present and taken.
    bool Int(std::string_view name, int& field, int min = INT_MIN, int max = INT_MAX);
    bool Float(std::string_view name, float& field, float min = -FLT_MAX, float max = FLT_MAX);
    bool String(std::string_view name, std::string& field);

    // An enum given by member name ("High") or by its number (2).
    template <class E>
    bool Enum(std::string_view name, E& field,
              std::initializer_list<std::pair<std::string_view, E>> members) {
        const nlohmann::json* v = Find(name);
        if (!v) return false;
        if (v->is_string()) {
            const auto& text = v->get_ref<const std::string&>();
            for (const auto& [memberName, member] : members)
                if (memberName == text) return field = member, true;
        } else if (v->is_number_integer()) {
            for (const auto& [memberName, member] : members)
                if (static_cast<long long>(member) == v->get<long long>()) return field = member, true;
        }
        std::string names;
        for (const auto& [memberName, member] : members)
            names += (names.empty() ? "" : ", ") + std::string(memberName);
        Reject(name, *v, "one of " + names, std::to_string(static_cast<long long>(field)));
        return false;
    }

    void WarnUnknownFields() const;

  private:
    const nlohmann::json* Find(std::string_view name);
    void Reject(std::string_view name, const nlohmann::json& value, const std::string& wanted,
                const std::string& kept) const;

    const nlohmann::json& object_;
    std::string owner_;
    std::set<std::string, std::less<>> asked_;
};

}  // namespace engine

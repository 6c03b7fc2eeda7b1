#pragma once
// Reading and writing the pieces the catalogue assets share (prices, colours, flags, lists of
// records). Every reader logs what it refuses, naming the asset, and leaves its target unchanged.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/PurchasePrice.h"
#include "platform/render/material_properties.h"

namespace catalogue_json {

// {"amount": 1000, "currencyType": "Coin"}; the currency may also be given as 0 or 1.
bool ReadPrice(const nlohmann::json& object, std::string_view field, PurchasePrice& out,
               const std::string& owner);
nlohmann::ordered_json PriceToJson(const PurchasePrice& p);

// "#RRGGBB", "#RRGGBBAA", or [r, g, b] / [r, g, b, a] with components in 0..1.
bool ReadColor(const nlohmann::json& object, std::string_view field, engine::Color& out,
               const std::string& owner);
nlohmann::ordered_json ColorToJson(const engine::Color& c);  // "#RRGGBB", with AA when not opaque

// The shortest decimal that reads back as f, so written assets show 0.05 rather than 0.0500000007.
double FloatToJson(float f);

bool ReadBool(const nlohmann::json& object, std::string_view field, bool& out, const std::string& owner);

// The array under `field`, each element read by `readOne`. A missing field leaves `out` empty and
// returns true; a field that is not an array, or an element that readOne refuses, returns false.
template <class T>
bool ReadList(const nlohmann::json& object, std::string_view field, std::vector<T>& out,
              const std::string& owner,
              const std::function<std::optional<T>(const nlohmann::json&)>& readOne);

// Logs a warning for every field of `object` that is not in `known` (a misspelt field would
// otherwise silently keep its default).
void WarnUnknownFields(const nlohmann::json& object, const std::string& owner,
                       std::initializer_list<std::string_view> known);

void LogBadList(const std::string& owner, std::string_view field, const std::string& why);

template <class T>
bool ReadList(const nlohmann::json& object, std::string_view field, std::vector<T>& out,
              const std::string& owner,
              const std::function<std::optional<T>(const nlohmann::json&)>& readOne) {
    out.clear();
    const auto it = object.find(field);
    if (it == object.end()) return true;
    if (!it->is_array()) {
        LogBadList(owner, field, std::string("should be an array, not ") + it->type_name());
        return false;
    }
    std::vector<T> items;
    for (std::size_t i = 0; i < it->size(); ++i) {
        std::optional<T> item = readOne((*it)[i]);
        if (!item) {
            LogBadList(owner, field, "element " + std::to_string(i) + " could not be read");
            return false;
        }
        items.push_back(std::move(*item));
    }
    out = std::move(items);
    return true;
}

}  // namespace catalogue_json

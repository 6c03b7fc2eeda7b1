/*
 * Converts prices, colours and flags between catalogue JSON and their C++ values. Each reader
 * looks up one field and returns false both when it is absent and when its type is wrong, but only
 * the second case is logged, so a missing field quietly keeps the caller's default. Colours pass
 * through a private parser for text or for arrays before the target is assigned.
 */
#include "economy/CatalogueJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/assets/json_fields.h"
#include "platform/log.h"

namespace catalogue_json {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<engine::Color> ParseHex(std::string_view s) {
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return std::nullopt;
    // Alpha starts at 1, so a seven-character string, which fills only three components, comes out
    // opaque. In "#80FF00" the first pair is 8 * 16 + 0 = 128, giving about 0.502.
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The length check above leaves whole pairs after the '#', so s[i + 1] stays inside the
    // string.
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return engine::Color(c[0], c[1], c[2], c[3]);
}

std::optional<engine::Color> ParseArray(const nlohmann::json& v) {
    if (v.size() != 3 && v.size() != 4) return std::nullopt;
    engine::Color c(1.0f);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return std::nullopt;
        const double x = v[i].get<double>();
        // NaN would pass both range comparisons, so it needs the separate finite test.
        if (!std::isfinite(x) || x < 0.0 || x > 1.0) return std::nullopt;
        c[static_cast<int>(i)] = static_cast<float>(x);
    }
    return c;
}

}  // namespace

bool ReadPrice(const nlohmann::json& object, std::string_view field, PurchasePrice& out,
               const std::string& owner) {
    const auto it = object.find(field);
    if (it == object.end()) return false;
    if (!it->is_object()) {
        engine::Log::Error("[", owner, "] field \"", field, "\" should be a price object, not ", it->dump());
        return false;
    }
    engine::JsonFields f(*it, owner);
    // Works on a copy of the caller's price, so a part the field reader leaves alone keeps its
    // earlier value.
    PurchasePrice p = out;
    f.Int("amount", p.amount, 0);
    f.Enum("currencyType", p.currencyType, {{"Coin", CurrencyType::Coin}, {"Gem", CurrencyType::Gem}});
    f.WarnUnknownFields();
    out = p;
    return true;
}

nlohmann::ordered_json PriceToJson(const PurchasePrice& p) {
    return {{"amount", p.amount}, {"currencyType", CurrencyTypeName(p.currencyType)}};
}

bool ReadColor(const nlohmann::json& object, std::string_view field, engine::Color& out,
               const std::string& owner) {
    const auto it = object.find(field);
    if (it == object.end()) return false;
    std::optional<engine::Color> c;
    if (it->is_string()) c = ParseHex(it->get_ref<const std::string&>());
    if (it->is_array()) c = ParseArray(*it);
    // Malformed text, a bad array and any other JSON type all end here with c still empty.
    if (!c) {
        engine::Log::Error("[", owner, "] field \"", field,
                           "\" should be \"#RRGGBB\", \"#RRGGBBAA\" or 3-4 numbers in 0..1, not ", it->dump(),
                           "; keeping the default");
        return false;
    }
    out = *c;
    return true;
}

nlohmann::ordered_json ColorToJson(const engine::Color& c) {
    // Rounding to the nearest byte lets a parsed colour return to the same digits: 128 / 255 * 255
    // gives 128, written as 80.
    auto byte = [](float x) { return static_cast<int>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f)); };
    // Room for '#', eight hex digits and the terminating zero.
    char text[10];
    // Opacity is judged after rounding: an alpha of 0.999 becomes 254.7, then 255, and is written
    // without AA.
    if (byte(c.a) == 255)
        std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    else
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return text;
}

double FloatToJson(float f) {
    // JSON has no NaN or infinity, so these are written as 0.
    if (!std::isfinite(f)) return 0.0;
    char text[32];
    // Tries six to nine significant digits and keeps the first text that converts back to the same
    // float. For 0.05f, six digits already give 0.05; nine are enough for any 32-bit float.
    for (int digits = 6; digits < 10; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(f));
        const double d = std::strtod(text, nullptr);
        if (static_cast<float>(d) == f) return d;
    }
    return static_cast<double>(f);
}

bool ReadBool(const nlohmann::json& object, std::string_view field, bool& out, const std::string& owner) {
    const auto it = object.find(field);
    if (it == object.end()) return false;
    if (!it->is_boolean()) {
        engine::Log::Error("[", owner, "] field \"", field, "\" should be true or false, not ", it->dump(),
                           "; keeping ", out ? "true" : "false");
        return false;
    }
    out = it->get<bool>();
    return true;
}

void WarnUnknownFields(const nlohmann::json& object, const std::string& owner,
                       std::initializer_list<std::string_view> known) {
    // On an array, items() would yield the indexes as keys, and each would be reported as an
    // unknown field.
    if (!object.is_object()) return;
    for (const auto& [key, value] : object.items())
        if (std::find(known.begin(), known.end(), std::string_view(key)) == known.end())
            engine::Log::Warning("[", owner, "] unknown field \"", key, "\" ignored");
}

// Lets the ReadList template report errors without the header including the log.
void LogBadList(const std::string& owner, std::string_view field, const std::string& why) {
    engine::Log::Error("[", owner, "] field \"", field, "\" ", why);
}

}  // namespace catalogue_json

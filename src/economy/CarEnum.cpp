/*
 * Converts car models to and from names and integers, answering values outside the enum with an
 * empty name or nullopt.
 */
#include "economy/CarEnum.h"

#include <array>

namespace {
// Ordered by enum value, which serves directly as the index: Peykan, value 5, is the sixth entry.
constexpr std::array<const char*, kCarEnumCount> kNames = {
    "Dyane",    "Peugeot_504",      "BMW",       "Dodge", "Volks", "Peykan", "Buyuk", "Blazer", "Vanet",
    "FireBird", "FireBird_Special", "Peykan_Fly"};
}

const char* CarEnumName(CarEnum e) {
    const int i = static_cast<int>(e);
    return i >= 0 && i < kCarEnumCount ? kNames[static_cast<std::size_t>(i)] : "";
}

std::optional<CarEnum> CarEnumFromName(std::string_view name) {
    for (int i = 0; i < kCarEnumCount; ++i)
        if (name == kNames[static_cast<std::size_t>(i)]) return static_cast<CarEnum>(i);
    return std::nullopt;
}

std::optional<CarEnum> CarEnumFromInt(int value) {
    if (value < 0 || value >= kCarEnumCount) return std::nullopt;
    return static_cast<CarEnum>(value);
}

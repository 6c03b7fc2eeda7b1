#pragma once
// Identity of a car model. The value is also the record's position in the car catalogue, and the
// member name is what the store keeps for an owned car, so neither may change.
#include <optional>
#include <string_view>

enum class CarEnum {
    Dyane = 0,
    Peugeot_504 = 1,
    BMW = 2,
    Dodge = 3,
    Volks = 4,
    Peykan = 5,
    Buyuk = 6,
    Blazer = 7,
    Vanet = 8,
    FireBird = 9,
    FireBird_Special = 10,
    Peykan_Fly = 11
};
inline constexpr int kCarEnumCount = 12;

// "Peykan"; "" outside the enum.
const char* CarEnumName(CarEnum e);
// Exact member name only (case-sensitive, no numbers).
std::optional<CarEnum> CarEnumFromName(std::string_view name);
// The member with this value, or nullopt.
std::optional<CarEnum> CarEnumFromInt(int value);

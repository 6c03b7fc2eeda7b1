#pragma once
// The six things that wear on a car. The member names are part of stored keys: never rename them.
#include <string_view>

enum class ConsumableType : int {
    Wire = 0,
    Tire = 1,
    Oil = 2,
    Brake = 3,
    Body = 4,
    Gas = 5,
};

inline constexpr int kConsumableTypeCount = 6;

// "Wire", "Tire", ...; empty for a value outside the enum.
std::string_view ConsumableTypeName(ConsumableType type);

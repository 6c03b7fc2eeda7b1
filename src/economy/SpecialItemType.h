#pragma once
// Abilities the player can have; All stands for the three together.
#include <optional>
#include <string_view>

enum class SpecialItemType { GetOutOfCar = 0, HandBrake = 1, ExtraPassenger = 2, All = 3 };

inline const char* SpecialItemTypeName(SpecialItemType t) {
    switch (t) {
        case SpecialItemType::GetOutOfCar:
            return "GetOutOfCar";
        case SpecialItemType::HandBrake:
            return "HandBrake";
        case SpecialItemType::ExtraPassenger:
            return "ExtraPassenger";
        case SpecialItemType::All:
            return "All";
    }
    return "";
}

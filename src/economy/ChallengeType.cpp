/*
 * Translates challenge and reward types to and from their names. Both reverse lookups need an
 * exact match, case included, and give nullopt for other text.
 */
#include "economy/ChallengeType.h"

#include <array>

namespace {
// Each name sits at its enum value: Roll_On_Oil, value 4, is the fifth. If the count grows without
// a new name here, the last entry is an empty string, which an empty input would then match.
constexpr std::array<std::string_view, kChallengeTypeCount> kNames = {"Deliver_Passenger",
                                                                      "Deliver_Passenger_VIP",
                                                                      "Deliver_Passenger_WithTime",
                                                                      "Deliver_Passenger_WithShipment",
                                                                      "Roll_On_Oil",
                                                                      "Hit_Phone",
                                                                      "Hit_TrashCan",
                                                                      "Hit_Lamp",
                                                                      "Hit_Fence",
                                                                      "Crash_Car",
                                                                      "Scare_People",
                                                                      "Use_GasStation_Litter",
                                                                      "Use_Nitro_Second"};
}

std::string_view ChallengeTypeName(ChallengeType t) {
    // The range test keeps a value cast from a bad integer from reading past the table; it gets an
    // empty name.
    const int i = static_cast<int>(t);
    return i >= 0 && i < kChallengeTypeCount ? kNames[static_cast<std::size_t>(i)] : std::string_view{};
}

std::optional<ChallengeType> ChallengeTypeFromName(std::string_view name) {
    for (int i = 0; i < kChallengeTypeCount; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<ChallengeType>(i);
    return std::nullopt;
}

// Whatever is not Gem is named "Coin", so a further reward type needs its own case here or it
// would read back as Coin.
std::string_view RewardTypeName(RewardType t) {
    return t == RewardType::Gem ? "Gem" : "Coin";
}

std::optional<RewardType> RewardTypeFromName(std::string_view name) {
    if (name == "Coin") return RewardType::Coin;
    if (name == "Gem") return RewardType::Gem;
    return std::nullopt;
}

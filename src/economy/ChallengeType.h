#pragma once
// The deeds a day of the daily challenges can ask for. The value is also the index of the deed's
// texts; the member name is what callers and the data asset use.
#include <optional>
#include <string_view>

enum class ChallengeType {
    Deliver_Passenger = 0,
    Deliver_Passenger_VIP = 1,
    Deliver_Passenger_WithTime = 2,
    Deliver_Passenger_WithShipment = 3,
    Roll_On_Oil = 4,
    Hit_Phone = 5,
    Hit_TrashCan = 6,
    Hit_Lamp = 7,
    Hit_Fence = 8,
    Crash_Car = 9,
    Scare_People = 10,
    Use_GasStation_Litter = 11,
    Use_Nitro_Second = 12,
};

inline constexpr int kChallengeTypeCount = 13;

std::string_view ChallengeTypeName(ChallengeType t);
std::optional<ChallengeType> ChallengeTypeFromName(std::string_view name);

enum class RewardType { Coin = 0, Gem = 1 };

std::string_view RewardTypeName(RewardType t);
std::optional<RewardType> RewardTypeFromName(std::string_view name);

struct Reward {
    RewardType Type = RewardType::Coin;
    int Amount = 0;
};

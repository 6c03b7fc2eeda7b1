/*
 * Turns a dialogue line into its voice key by using the enum value as an index into a table of
 * names. Each table must therefore keep the order of its enum, and a value beyond the table gives
 * an empty view.
 */
#include "core/DialogueEnums.h"

#include <array>

namespace DialogueEnums {

std::string_view NameOf(DriverDialogue line) {
    static constexpr std::array<std::string_view, 21> kNames = {
        "CapacityFull",   "CarCrash",   "DoorLocked", "EngineSmoke", "ExitCar",     "Fine",
        "HandbrakeLock",  "HitObjects", "ItemFound",  "KnockItems",  "LoadLuggage", "LowFuel",
        "Nitro",          "OutOfFuel",  "Pickup",     "PoliceChase", "RadCheragh",  "Refuel",
        "RightPassenger", "SeePolice",  "SeeSavak"};
    // A negative value becomes a huge unsigned one, so the single upper bound check covers both
    // ends.
    const auto i = static_cast<std::size_t>(line);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::string_view NameOf(NpcDialogue line) {
    static constexpr std::array<std::string_view, 11> kNames = {
        "AimCarHit", "ArriveThanks", "BlockCar",   "BoardTaxi", "CharterTaxi", "ForceDrop",
        "HasCargo",  "HitHisCar",    "MidwayExit", "Rush",      "TaxiRequest"};
    const auto i = static_cast<std::size_t>(line);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

}  // namespace DialogueEnums

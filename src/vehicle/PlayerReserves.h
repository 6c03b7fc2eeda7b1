#pragma once
// The player's two reserves, which belong to the player rather than to a car: the fuel reserve in
// litres that refills a dry tank, and the nitro store in seconds. This class owns their stored keys
// and defaults; the shop pages' Fuel and Nitro properties, the car, the gauge and the gifts all go
// through it. Values that cannot be a reserve (NaN, infinities, negatives, absurdly large) are
// refused with a warning: NaN gives the default, the rest are clamped into 0..kMax.
#include <string_view>

class PlayerReserves {
  public:
    PlayerReserves() = delete;

    static constexpr std::string_view kFuelKey = "FuelValue";
    static constexpr float kFuelDefault = 0;  // litres
    static constexpr std::string_view kNitroKey = "NitroValue";
    static constexpr float kNitroDefault = 65;  // seconds: what a new player starts with
    // No pack or gift comes near this; it keeps the read-outs' int conversions well in range.
    static constexpr float kMax = 1'000'000;

    static float Fuel();
    static void SetFuel(float litres);
    static void AddFuel(float litres);

    static float Nitro();
    static void SetNitro(float seconds);
    static void AddNitro(float seconds);

    // The value as a reserve may hold it (see above); `what` names the reserve in the warning.
    static float Checked(float value, float fallback, std::string_view what);
};

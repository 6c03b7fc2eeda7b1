/*
 * Every read and write of the two stored reserves passes through Checked, so a bad stored value is
 * corrected for the caller on each read, though the read itself does not rewrite it.
 */
#include "vehicle/PlayerReserves.h"

#include <cmath>

#include "core/PlayerSave.h"
#include "platform/log.h"

// NaN is tested first because it fails both range comparisons and would otherwise be returned
// unchanged.
float PlayerReserves::Checked(float value, float fallback, std::string_view what) {
    if (std::isnan(value)) {
        engine::Log::Warning("[PlayerReserves] ", what, " is not a number; using ", fallback);
        return fallback;
    }
    if (value < 0) {
        engine::Log::Warning("[PlayerReserves] ", what, " ", value, " is negative; using 0");
        return 0;
    }
    if (value > kMax) {
        engine::Log::Warning("[PlayerReserves] ", what, " ", value, " is beyond ", kMax, "; using ", kMax);
        return kMax;
    }
    return value;
}

float PlayerReserves::Fuel() {
    return Checked(PlayerSave::GetFloat(kFuelKey, kFuelDefault), kFuelDefault, kFuelKey);
}

void PlayerReserves::SetFuel(float litres) {
    // A bad write keeps what is stored rather than turning it into the default.
    PlayerSave::SetFloat(kFuelKey, Checked(litres, Fuel(), kFuelKey));
}

// A negative amount takes fuel away and stops at 0: 5 plus -8 stores 0, with a warning.
void PlayerReserves::AddFuel(float litres) {
    SetFuel(Fuel() + litres);
}

float PlayerReserves::Nitro() {
    return Checked(PlayerSave::GetFloat(kNitroKey, kNitroDefault), kNitroDefault, kNitroKey);
}

void PlayerReserves::SetNitro(float seconds) {
    PlayerSave::SetFloat(kNitroKey, Checked(seconds, Nitro(), kNitroKey));
}

void PlayerReserves::AddNitro(float seconds) {
    SetNitro(Nitro() + seconds);
}

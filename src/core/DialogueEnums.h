#pragma once
// The lines the driver and the people of the city can say. The names are the keys of the voice assets,
// spelled exactly as the members are.
#include <string_view>

namespace DialogueEnums {

enum class DriverDialogue {
    CapacityFull = 0,
    CarCrash = 1,
    DoorLocked = 2,
    EngineSmoke = 3,
    ExitCar = 4,
    Fine = 5,
    HandbrakeLock = 6,
    HitObjects = 7,
    ItemFound = 8,
    KnockItems = 9,
    LoadLuggage = 10,
    LowFuel = 11,
    Nitro = 12,
    OutOfFuel = 13,
    Pickup = 14,
    PoliceChase = 15,
    RadCheragh = 16,
    Refuel = 17,
    RightPassenger = 18,
    SeePolice = 19,
    SeeSavak = 20,
};

enum class NpcDialogue {
    AimCarHit = 0,
    ArriveThanks = 1,
    BlockCar = 2,
    BoardTaxi = 3,
    CharterTaxi = 4,
    ForceDrop = 5,
    HasCargo = 6,
    HitHisCar = 7,
    MidwayExit = 8,
    Rush = 9,
    TaxiRequest = 10,
};

std::string_view NameOf(DriverDialogue line);
std::string_view NameOf(NpcDialogue line);

}  // namespace DialogueEnums

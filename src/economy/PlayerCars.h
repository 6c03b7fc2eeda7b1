#pragma once
// The garage: the owned cars, each an instance with its own id (model name, "_", 32 hex digits), and
// which of them is current. "" stands for "none" in ids.
//
// Stored: "PlayerCars_AllKeys" (ids joined with ";"), "PlayerCar_" + id (the CarEnum member name),
// "PlayerCar_Current", all through PlayerSave.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "economy/CarEnum.h"

class DataBase_Car;

class PlayerCars {
  public:
    PlayerCars() = delete;

    // A new owned car of that model; not selected. "" (logged) for a value outside CarEnum.
    static std::string AddNewCar(CarEnum e);
    // Only an owned id is selected; anything else is ignored.
    static void SelectCar(const std::string& carId);
    // The current car; an empty garage first gets the default car. A missing or stale current id,
    // or a current car whose model the catalogue does not have, falls back to the newest car that
    // can be driven (else a new default car), which is then selected; nothing owned is deleted.
    static std::string GetCurrentCar();
    static const DataBase_Car* GetCurrentCarModel();
    static std::optional<CarEnum> GetCarEnum(const std::string& carId);
    // Owned cars in the order they were added; ids whose model cannot be read, or that the
    // catalogue has no record for, are left out (and stay stored).
    static std::vector<std::pair<std::string, CarEnum>> GetAllCars();
    static void EnsureDefaultCarExists();
    static void DeleteCar(const std::string& carId);
    // Forgets the loaded set, so the next use reads the store again (tests, a new store).
    static void ReloadFromStore();

    static bool IsOwned(const std::string& carId);
    // "<member name>_<32 lowercase hex digits>".
    static std::string NewCarId(CarEnum e);
};

#pragma once
// The car catalogue, asset "Databases/CarDatabase": one record per CarEnum member, in CarEnum order.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/CarEnum.h"
#include "economy/DataBase_Car.h"

class CarDatabase {
  public:
    static constexpr const char* kAssetPath = "Databases/CarDatabase";

    std::vector<DataBase_Car> cars;

    // The loaded catalogue, or nullptr with "CarDatabase asset not found in Resources folder!"; the
    // next call tries again. The pointer stays valid at least until the next call.
    static const CarDatabase* Instance();
    // The record at e's position, or nullptr with the warning "CarEnum index out of range.".
    const DataBase_Car* GetCarByEnum(CarEnum e) const;

    // nullopt (logged) when the JSON is not an object, "cars" is not an array, or a record is unusable.
    static std::optional<CarDatabase> FromJson(const nlohmann::json& json);
    nlohmann::ordered_json ToJson() const;

    // Every way the catalogue breaks its rules, one line each; empty when it keeps them all:
    // records in CarEnum order, at least one body and one window preset per car, preset names
    // "<carName>-BodyPresets<i>" / "<carName>-WindowPresets<i>", and the preset prices of
    // ApplyPresetRule.
    std::vector<std::string> Validate() const;

    // The editing step run whenever the catalogue is edited: gives a car without presets one
    // default preset of each kind, then names and prices every preset by the rule. Body preset 0
    // is free, 1..n-3 cost i x 1000 coins and the last two (from index 1 on) 50 gems each; window
    // preset 0 is free and i costs i x 1000 coins.
    void ApplyPresetRule();
    // The editing command that gives every car the eight wear values of the first car.
    void CopyWearValuesFromFirstCar();

    static std::string BodyPresetName(const std::string& carName, int index);
    static std::string WindowPresetName(const std::string& carName, int index);
    static PurchasePrice BodyPresetPrice(int index, int count);
    static PurchasePrice WindowPresetPrice(int index);
};

/*
 * Reads the car catalogue from JSON, writes it back, finds a record by its position, and works out
 * the names and prices of colour presets. Reading is all or nothing: one unusable record rejects
 * the whole catalogue, while a misplaced record or an unknown field only logs a warning. The
 * static name and price functions are the single source of the preset rule. ApplyPresetRule writes
 * their results into the presets and Validate compares against them, so a change to the rule
 * reaches both.
 */
#include "economy/CarDatabase.h"

#include <memory>

#include "platform/assets/resources.h"
#include "platform/log.h"

namespace {
constexpr const char* kOwner = "CarDatabase";
// Price in gems of each body preset near the end of the list; kCoinStep below is the number of
// coins added per index.
constexpr int kGemPresetPrice = 50;
constexpr int kCoinStep = 1000;

std::string PriceText(const PurchasePrice& p) {
    return std::to_string(p.amount) + " " + CurrencyTypeName(p.currencyType);
}
}  // namespace

const CarDatabase* CarDatabase::Instance() {
    const CarDatabase* kept = engine::Resources::LoadKept<CarDatabase>(kAssetPath);
    if (!kept) engine::Log::Error("CarDatabase asset not found in Resources folder!");
    return kept;
}

const DataBase_Car* CarDatabase::GetCarByEnum(CarEnum e) const {
    const int i = static_cast<int>(e);
    // The bounds are tested on the signed int, because a negative value cast to size_t would
    // become a huge index. With 12 records, 11 is accepted and 12 gives nullptr.
    if (i < 0 || i >= static_cast<int>(cars.size())) {
        engine::Log::Warning("CarEnum index out of range.");
        return nullptr;
    }
    // The pointer refers into the vector itself, so adding or removing records can leave it
    // dangling.
    return &cars[static_cast<std::size_t>(i)];
}

std::optional<CarDatabase> CarDatabase::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        engine::Log::Error("[", kOwner, "] the asset should be a JSON object, not ", json.type_name());
        return std::nullopt;
    }
    const auto it = json.find("cars");
    if (it == json.end() || !it->is_array()) {
        engine::Log::Error("[", kOwner, "] field \"cars\" should be an array of car records");
        return std::nullopt;
    }
    // Records gather in a local catalogue, so an early return never hands the caller a half-filled
    // one.
    CarDatabase db;
    for (std::size_t i = 0; i < it->size(); ++i) {
        std::optional<DataBase_Car> car = DataBase_Car::FromJson((*it)[i], kOwner);
        if (!car) {
            engine::Log::Error("[", kOwner, "] car record ", i, " is unusable");
            return std::nullopt;
        }
        db.cars.push_back(std::move(*car));
    }
    // Lookups go by position, so a record out of place would sell one car as another.
    for (std::size_t i = 0; i < db.cars.size(); ++i)
        if (static_cast<std::size_t>(db.cars[i].carEnum) != i)
            engine::Log::Warning("[", kOwner, "] record ", i, " is ", CarEnumName(db.cars[i].carEnum),
                                 " but lookups by CarEnum go by position");
    for (const auto& [key, value] : json.items())
        if (key != "cars") engine::Log::Warning("[", kOwner, "] unknown field \"", key, "\" ignored");
    return db;
}

nlohmann::ordered_json CarDatabase::ToJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const DataBase_Car& c : cars) list.push_back(c.ToJson());
    // The inner pair starts with a string, so nlohmann builds an object with the one field "cars"
    // rather than a nested array.
    return {{"cars", list}};
}

std::string CarDatabase::BodyPresetName(const std::string& carName, int index) {
    return carName + "-BodyPresets" + std::to_string(index);
}

std::string CarDatabase::WindowPresetName(const std::string& carName, int index) {
    return carName + "-WindowPresets" + std::to_string(index);
}

PurchasePrice CarDatabase::BodyPresetPrice(int index, int count) {
    // The free case is tested first, so it wins in short lists: with count 2 the gem range would
    // start at index 0, yet index 0 stays free and index 1 costs 50 gems. With count 6, indexes 1
    // to 3 cost 1000 to 3000 coins, and 4 and 5 cost gems.
    if (index <= 0) return {0, CurrencyType::Coin};
    if (index >= count - 2) return {kGemPresetPrice, CurrencyType::Gem};
    return {index * kCoinStep, CurrencyType::Coin};
}

// Needs no count, since window presets have no gem range: index 3 costs 3000 coins however long
// the list is.
PurchasePrice CarDatabase::WindowPresetPrice(int index) {
    if (index <= 0) return {0, CurrencyType::Coin};
    return {index * kCoinStep, CurrencyType::Coin};
}

void CarDatabase::ApplyPresetRule() {
    for (DataBase_Car& car : cars) {
        // Defaults are added before the sizes are taken below, so a new preset is also named and
        // priced; as index 0 it is free.
        if (car.bodyColorPresets.empty()) car.bodyColorPresets.emplace_back();
        if (car.windowColorPresets.empty()) car.windowColorPresets.emplace_back();
        const int nBody = static_cast<int>(car.bodyColorPresets.size());
        for (int i = 0; i < nBody; ++i) {
            BodyColorPreset& p = car.bodyColorPresets[static_cast<std::size_t>(i)];
            // Name and price are overwritten whatever they held, and both follow the current
            // position. Lengthening a list moves the gem range too: going from 5 body presets to 6
            // turns index 3 from 50 gems into 3000 coins.
            p.name = BodyPresetName(car.carName, i);
            p.Price = BodyPresetPrice(i, nBody);
        }
        const int nWindow = static_cast<int>(car.windowColorPresets.size());
        for (int i = 0; i < nWindow; ++i) {
            WindowColorPreset& p = car.windowColorPresets[static_cast<std::size_t>(i)];
            p.name = WindowPresetName(car.carName, i);
            p.Price = WindowPresetPrice(i);
        }
    }
}

void CarDatabase::CopyWearValuesFromFirstCar() {
    if (cars.empty()) return;
    // The loop also visits the first car, which simply gets its own values back. A further wear
    // value would need its own line in the loop, or the cars would keep differing in it.
    const DataBase_Car first = cars.front();
    for (DataBase_Car& c : cars) {
        c.Wire_UseRate_PerMeter = first.Wire_UseRate_PerMeter;
        c.Wire_MaxSpeed_Rate = first.Wire_MaxSpeed_Rate;
        c.Tire_UseRate_PerMeter = first.Tire_UseRate_PerMeter;
        c.Tire_MaxSpeed_Rate = first.Tire_MaxSpeed_Rate;
        c.Brake_UseRate_PerMeter = first.Brake_UseRate_PerMeter;
        c.Brake_BrakeTime_Rate = first.Brake_BrakeTime_Rate;
        c.Oil_UseRate_PerMeter = first.Oil_UseRate_PerMeter;
        c.Oil_MaxSpeed_Rate = first.Oil_MaxSpeed_Rate;
    }
}

// Checks carry on after a problem is found, so one call reports them all and nothing is corrected
// here.
std::vector<std::string> CarDatabase::Validate() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const DataBase_Car& car = cars[i];
        const std::string who = "car " + std::to_string(i) + " (" + car.carName + ")";
        // For a record at position 12 or beyond, CarEnumName has no name to give, so the expected
        // part of the message is empty.
        if (static_cast<std::size_t>(car.carEnum) != i)
            out.push_back(who + ": carEnum is " + CarEnumName(car.carEnum) + ", expected " +
                          CarEnumName(static_cast<CarEnum>(i)));
        if (car.bodyColorPresets.empty()) out.push_back(who + ": no body colour preset");
        if (car.windowColorPresets.empty()) out.push_back(who + ": no window colour preset");
        // A car without presets gets only the lines above, as the loops below then have nothing to
        // visit.
        const int nBody = static_cast<int>(car.bodyColorPresets.size());
        for (int k = 0; k < nBody; ++k) {
            const BodyColorPreset& p = car.bodyColorPresets[static_cast<std::size_t>(k)];
            const std::string name = BodyPresetName(car.carName, k);
            if (p.name != name)
                out.push_back(who + ": body preset " + std::to_string(k) + " is named \"" + p.name +
                              "\", expected \"" + name + "\"");
            // The count is passed along because the gem range is measured from the end of the
            // list.
            const PurchasePrice price = BodyPresetPrice(k, nBody);
            if (!(p.Price == price))
                out.push_back(who + ": body preset " + std::to_string(k) + " costs " + PriceText(p.Price) +
                              ", expected " + PriceText(price));
        }
        const int nWindow = static_cast<int>(car.windowColorPresets.size());
        for (int k = 0; k < nWindow; ++k) {
            const WindowColorPreset& p = car.windowColorPresets[static_cast<std::size_t>(k)];
            const std::string name = WindowPresetName(car.carName, k);
            if (p.name != name)
                out.push_back(who + ": window preset " + std::to_string(k) + " is named \"" + p.name +
                              "\", expected \"" + name + "\"");
            const PurchasePrice price = WindowPresetPrice(k);
            if (!(p.Price == price))
                out.push_back(who + ": window preset " + std::to_string(k) + " costs " + PriceText(p.Price) +
                              ", expected " + PriceText(price));
        }
    }
    return out;
}

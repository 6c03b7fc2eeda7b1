#include "economy/PlayerCars.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "core/GlobalData.h"
#include "core/PlayerSave.h"
#include "economy/CarDatabase.h"
#include "platform/log.h"
#include "platform/store/settings_store.h"

namespace {

constexpr const char* kAllKeys = "PlayerCars_AllKeys";
constexpr const char* kCurrent = "PlayerCar_Current";
constexpr const char* kCarPrefix = "PlayerCar_";

struct CarSet {
    std::vector<std::string> ids;   // insertion order, no duplicates
    std::string text;               // the stored list the ids were read from
    std::uint64_t storeSerial = 0;  // 0: not loaded
};

CarSet& Set() {
    static CarSet set;
    // Read again when the store is another one (a test, a new profile) or its list was changed
    // behind our back (progress deleted), so the garage never disagrees with the store.
    const std::uint64_t serial = engine::SettingsStore::Current().Serial();
    std::string text = PlayerSave::GetString(kAllKeys, "");
    if (set.storeSerial != serial || set.text != text) {
        set.ids.clear();
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find(';', start), text.size());
            std::string piece = text.substr(start, end - start);
            if (!piece.empty() && std::find(set.ids.begin(), set.ids.end(), piece) == set.ids.end())
                set.ids.push_back(std::move(piece));
            start = end + 1;
        }
        set.text = std::move(text);
        set.storeSerial = serial;
    }
    return set;
}

// A model the player can drive: a CarEnum member that the catalogue has a record for. Without a
// catalogue at all every member counts, since nothing better can be picked.
// Checked by position rather than through GetCarByEnum, whose warning would repeat on every
// look at a garage that holds such a car.
bool IsDrivable(CarEnum e, const CarDatabase* db) {
    return !db || static_cast<std::size_t>(e) < db->cars.size();
}

// The model a new player gets: FirstDefaultCar of GlobalData, or the first car when that is none.
CarEnum DefaultModel() {
    int first = GlobalData{}.FirstDefaultCar;
    if (const GlobalData* g = GlobalData::Instance()) first = g->FirstDefaultCar;
    if (std::optional<CarEnum> e = CarEnumFromInt(first)) return *e;
    // A car stored under no model name would be skipped everywhere: the player would own nothing.
    engine::Log::Error("[PlayerCars] FirstDefaultCar ", first, " is no car; giving ",
                       CarEnumName(CarEnum::Dyane));
    return CarEnum::Dyane;
}

void SaveSet(CarSet& set) {
    std::string text;
    for (std::size_t i = 0; i < set.ids.size(); ++i) text += (i ? ";" : "") + set.ids[i];
    PlayerSave::SetString(kAllKeys, text);
    set.text = std::move(text);
}

}  // namespace

std::string PlayerCars::NewCarId(CarEnum e) {
    // Ids must stay unique across runs and devices' restores, so they come from the system's
    // entropy rather than the game's seedable stream.
    static std::random_device device;
    static std::mt19937_64 gen((static_cast<std::uint64_t>(device()) << 32) ^
                               static_cast<std::uint64_t>(device()));
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id = std::string(CarEnumName(e)) + "_";
    for (int half = 0; half < 2; ++half) {
        std::uint64_t bits = gen() ^ (static_cast<std::uint64_t>(device()) << 32);
        for (int i = 0; i < 16; ++i, bits >>= 4) id += kHex[bits & 0xF];
    }
    return id;
}

bool PlayerCars::IsOwned(const std::string& carId) {
    if (carId.empty()) return false;
    const CarSet& set = Set();
    return std::find(set.ids.begin(), set.ids.end(), carId) != set.ids.end();
}

std::string PlayerCars::AddNewCar(CarEnum e) {
    if (!CarEnumFromInt(static_cast<int>(e))) {
        // Stored under no model name, the car would be skipped everywhere yet fill a garage slot.
        engine::Log::Error("[PlayerCars] ", static_cast<int>(e), " is no car model; nothing added");
        return "";
    }
    const std::string id = NewCarId(e);
    PlayerSave::SetString(kCarPrefix + id, CarEnumName(e));
    CarSet& set = Set();
    if (std::find(set.ids.begin(), set.ids.end(), id) == set.ids.end()) {
        set.ids.push_back(id);
        SaveSet(set);
    }
    return id;
}

void PlayerCars::SelectCar(const std::string& carId) {
    if (!IsOwned(carId)) return;
    PlayerSave::SetString(kCurrent, carId);
}

std::string PlayerCars::GetCurrentCar() {
    EnsureDefaultCarExists();
    const std::string current = PlayerSave::GetString(kCurrent, "");
    const bool owned = IsOwned(current);
    const CarDatabase* db = CarDatabase::Instance();
    std::optional<CarEnum> model = owned ? GetCarEnum(current) : std::nullopt;
    if (owned && model && IsDrivable(*model, db)) return current;

    // A stale id, or an owned car whose model a later catalogue renamed or dropped: drive the
    // newest car that can be driven, else a new default car. The car that cannot be driven stays
    // owned, its rows untouched, should its model come back.
    std::string fallback;
    const CarSet& set = Set();
    for (auto it = set.ids.rbegin(); it != set.ids.rend() && fallback.empty(); ++it)
        if ((model = GetCarEnum(*it)) && IsDrivable(*model, db)) fallback = *it;
    if (fallback.empty()) {
        const CarEnum e = DefaultModel();
        fallback = AddNewCar(e);
        engine::Log::Warning("[PlayerCars] no owned car can be driven; added a new ", CarEnumName(e));
    }
    if (owned)
        engine::Log::Warning("[PlayerCars] current car \"", current, "\" has the model \"",
                             PlayerSave::GetString(kCarPrefix + current, ""),
                             "\", which the catalogue does not have; driving \"", fallback, "\" instead");
    SelectCar(fallback);
    return fallback;
}

const DataBase_Car* PlayerCars::GetCurrentCarModel() {
    const std::optional<CarEnum> e = GetCarEnum(GetCurrentCar());
    if (!e) return nullptr;
    const CarDatabase* db = CarDatabase::Instance();
    return db ? db->GetCarByEnum(*e) : nullptr;
}

std::optional<CarEnum> PlayerCars::GetCarEnum(const std::string& carId) {
    if (carId.empty()) return std::nullopt;
    return CarEnumFromName(PlayerSave::GetString(kCarPrefix + carId, ""));
}

std::vector<std::pair<std::string, CarEnum>> PlayerCars::GetAllCars() {
    EnsureDefaultCarExists();
    std::vector<std::pair<std::string, CarEnum>> out;
    const CarDatabase* db = CarDatabase::Instance();
    for (const std::string& id : Set().ids)
        if (std::optional<CarEnum> e = GetCarEnum(id); e && IsDrivable(*e, db)) out.emplace_back(id, *e);
    return out;
}

void PlayerCars::EnsureDefaultCarExists() {
    if (!Set().ids.empty()) return;
    AddNewCar(DefaultModel());
}

void PlayerCars::DeleteCar(const std::string& carId) {
    PlayerSave::DeleteKey(kCarPrefix + carId);
    CarSet& set = Set();
    const auto it = std::find(set.ids.begin(), set.ids.end(), carId);
    if (it == set.ids.end()) return;
    set.ids.erase(it);
    SaveSet(set);
}

void PlayerCars::ReloadFromStore() {
    Set().storeSerial = 0;
}

#include "vehicle/CarConsumablesSettings.h"

#include <string>

#include "core/PlayerSave.h"
#include "platform/log.h"

std::string_view ConsumableTypeName(ConsumableType type) {
    switch (type) {
        case ConsumableType::Wire:
            return "Wire";
        case ConsumableType::Tire:
            return "Tire";
        case ConsumableType::Oil:
            return "Oil";
        case ConsumableType::Brake:
            return "Brake";
        case ConsumableType::Body:
            return "Body";
        case ConsumableType::Gas:
            return "Gas";
    }
    return {};
}

CarConsumablesSettings CarConsumablesSettings::Clone(std::string nameofCloneCar) const {
    CarConsumablesSettings copy(*this);
    copy.carName = std::move(nameofCloneCar);
    return copy;
}

void CarConsumablesSettings::ChangeConsumable(ConsumableType type, float value) {
    switch (type) {
        case ConsumableType::Wire:
            wire = value;
            break;
        case ConsumableType::Tire:
            tire = value;
            break;
        case ConsumableType::Oil:
            oil = value;
            break;
        case ConsumableType::Brake:
            brake = value;
            break;
        case ConsumableType::Body:
            body = value;
            break;
        case ConsumableType::Gas:
            gas = value;
            return;
        default:
            return;
    }
    engine::Log::Info(ConsumableTypeName(type), "==> ", value);
}

float CarConsumablesSettings::GetConsumable(ConsumableType type) const {
    switch (type) {
        case ConsumableType::Wire:
            return wire;
        case ConsumableType::Tire:
            return tire;
        case ConsumableType::Oil:
            return oil;
        case ConsumableType::Brake:
            return brake;
        case ConsumableType::Body:
            return body;
        case ConsumableType::Gas:
            return gas;
    }
    return 0;
}

void CarConsumablesSettings::Save() const {
    for (int i = 0; i < kConsumableTypeCount; ++i) {
        auto type = static_cast<ConsumableType>(i);
        PlayerSave::SetFloat(CachedKey(type), GetConsumable(type));
    }
}

void CarConsumablesSettings::Load() {
    for (int i = 0; i < kConsumableTypeCount; ++i) {
        auto type = static_cast<ConsumableType>(i);
        // A condition outside 0..1 would reach the speed and smoke formulas as it stands.
        ChangeConsumable(
            type, PlayerSave::GetFloatInRange(Key(type), 1.0f, 0.0f, 1.0f, PlayerSave::OutOfRange::Clamp));
    }
}

std::string CarConsumablesSettings::Key(ConsumableType type) const {
    return "Car_" + carName + "_" + std::string(ConsumableTypeName(type));
}

const std::string& CarConsumablesSettings::CachedKey(ConsumableType type) const {
    // carName is public and may be changed after construction, so the cache follows it.
    if (!keysBuilt_ || keysFor_ != carName) {
        for (int i = 0; i < kConsumableTypeCount; ++i)
            keys_[static_cast<std::size_t>(i)] = Key(static_cast<ConsumableType>(i));
        keysFor_ = carName;
        keysBuilt_ = true;
    }
    return keys_[static_cast<std::size_t>(type)];
}

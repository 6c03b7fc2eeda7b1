#pragma once
// A car root with its controller and tank, the wallet and the time service: what the drive's screens
// talk to, without a car model or physics.
#include <memory>
#include <string>
#include <vector>

#include "core/TimeService.h"
#include "economy/DataBase_Car.h"
#include "economy/EconomyTestSupport.h"
#include "economy/WalletTestScene.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "vehicle/CarConsumablesSettings.h"
#include "vehicle/CarController.h"
#include "vehicle/Fuel.h"

namespace drivetest {

struct DriveScene {
    static constexpr float kAcc = 20;  // full throttle: a full 100 L tank lasts 300 s

    econtest::StoreScope scope;
    econtest::WalletScene wallet;
    TimeService* time = nullptr;
    engine::GameObject* car = nullptr;
    CarController* controller = nullptr;
    Fuel* fuel = nullptr;
    DataBase_Car data;
    CarConsumablesSettings record{"Peykan_7"};

    DriveScene() {
        time = engine::GameObject::Create("TimeService")->AddComponent<TimeService>();
        data.accSpeed = kAcc;
        car = engine::GameObject::Create("PlayerCar");
        controller = car->AddComponent<CarController>();
        controller->_carData = &data;
        fuel = car->AddComponent<Fuel>();
        controller->_fuel = fuel;
    }
    float StoredGas() const { return scope.store->GetFloat(record.Key(ConsumableType::Gas), -1.0f); }
};

}  // namespace drivetest

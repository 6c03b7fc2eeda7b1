/*
 * Pages through the car catalogue by enum value and sells the model shown. carShop holds the
 * position; Step moves it and ShowTempCar redraws the name, price and stage from its record. A
 * purchase goes to the wallet in the price's currency, and only the wallet's answer adds the car,
 * selects it and tells the stage and the listeners.
 */
#include "menus/UI_Store_Car.h"

#include "core/MathHelper.h"
#include "economy/CarDatabase.h"
#include "economy/CoinSystem.h"
#include "economy/PlayerCars.h"
#include "menus/CarShower.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/ui/text.h"

namespace Menu {

void UI_Store_Car::Activate() {
    UIPanel::Activate();
    ShowTempCar();
}

void UI_Store_Car::ShowTempCar() {
    const CarDatabase* db = CarDatabase::Instance();
    const DataBase_Car* record = db ? db->GetCarByEnum(carShop) : nullptr;
    if (!record) return;  // the catalogue said why
    if (_carName) _carName->SetText(record->persianName);
    if (_carPrice) _carPrice->SetText(MathHelper::GetStringWithComma(record->Price.amount));
    const bool gem = record->Price.currencyType == CurrencyType::Gem;
    if (_coinObj) _coinObj->SetActive(!gem);
    if (_gemObj) _gemObj->SetActive(gem);
    if (_carShower) _carShower->ShowDatabaseCar(carShop);
}

void UI_Store_Car::Step(int by) {
    const CarDatabase* db = CarDatabase::Instance();
    const int count = db ? static_cast<int>(db->cars.size()) : 0;
    if (count <= 0) return;
    // Wraps at both ends: with 4 cars, a step of 1 from 3 gives 4 % 4 = 0, and -1 from 0 gives 3.
    const int next = ((static_cast<int>(carShop) + by) % count + count) % count;
    // A number with no matching enum value leaves the model shown unchanged.
    if (const std::optional<CarEnum> e = CarEnumFromInt(next)) carShop = *e;
    ShowTempCar();
}

void UI_Store_Car::OnRightClick() {
    Step(1);
}

void UI_Store_Car::OnLeftClick() {
    Step(-1);
}

void UI_Store_Car::OnShopClick() {
    const CarDatabase* db = CarDatabase::Instance();
    const DataBase_Car* record = db ? db->GetCarByEnum(carShop) : nullptr;
    if (!record) return;
    CoinSystem* wallet = CoinSystem::Instance();
    if (!wallet) {
        engine::Log::Warning("[UI_Store_Car] no wallet to pay for the car with");
        return;
    }
    engine::Ref<UI_Store_Car> self(this);
    // Copied because carShop may have moved on by the time the wallet answers; the car paid for is
    // the one added.
    const CarEnum bought = carShop;
    auto onPaid = [self, bought](bool paid) {
        UI_Store_Car* store = self.get();
        // A refused payment, or a page that no longer exists, ends here with no car added.
        if (!paid || !store) return;
        const std::string id = PlayerCars::AddNewCar(bought);
        if (id.empty()) return;  // logged by the garage
        // Needs the id AddNewCar returned, since the same model can be owned more than once.
        PlayerCars::SelectCar(id);
        if (store->_carShower) store->_carShower->OnCarPurchased();
        store->OnPurchaseCar.Raise();
    };
    if (record->Price.currencyType == CurrencyType::Gem)
        wallet->UseGem(record->Price.amount, true, onPaid);
    else
        wallet->UseCoin(record->Price.amount, true, onPaid);
}

}  // namespace Menu

/*
 * Runs one page of colour presets for the car picked in the helper, with presets, prices and
 * ownership supplied by virtual methods. Activate resolves the car, loads its presets, hooks up
 * the buttons and draws them. A click equips an owned preset, or buys and equips a new one, then
 * redraws the car and the buttons. ready_ blocks drawing and clicks until a catalogue record has
 * been loaded.
 */
#include "menus/UI_CustomizeCar_ColorPage.h"

#include <algorithm>

#include "economy/CarDatabase.h"
#include "economy/CoinSystem.h"
#include "economy/PlayerCars.h"
#include "menus/CarShower.h"
#include "menus/PlayerCarHelper.h"
#include "menus/UI_CustomizeCar_ColorButton.h"
#include "platform/log.h"

namespace Menu {

void UI_CustomizeCar_ColorPage::Activate() {
    UIPanel::Activate();
    // Activating twice without closing would otherwise hook each button up twice and handle one
    // click two times.
    Unsubscribe();
    // Cleared first so that a bad index or a car without a record leaves the page inert instead of
    // working on the last car.
    ready_ = false;
    const auto cars = PlayerCars::GetAllCars();
    const int index = helper ? helper->tempCarIndex : -1;
    if (index < 0 || index >= static_cast<int>(cars.size())) {
        engine::Log::Warning("Player car index out of range.");
        for (UI_CustomizeCar_ColorButton* b : buttons)
            if (b) b->Deactive();
        return;
    }
    // tempCarIndex counts in the order of GetAllCars, which is also the order
    // PlayerCarHelper::Reset lists the ids in.
    carId = cars[static_cast<std::size_t>(index)].first;
    carEnum = cars[static_cast<std::size_t>(index)].second;
    const CarDatabase* db = CarDatabase::Instance();
    const DataBase_Car* record = db ? db->GetCarByEnum(carEnum) : nullptr;
    const int count = record ? LoadColors(*record) : 0;
    if (!record) engine::Log::Error("[UI_CustomizeCar] no catalogue record for ", CarEnumName(carEnum));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        UI_CustomizeCar_ColorButton* b = buttons[i];
        if (!b) continue;
        clicks_.emplace_back(b->OnClickEvent.Subscribe([this](int id) { OnColorClick(id); }));
        if (static_cast<int>(i) < count)
            b->Active();
        else
            b->Deactive();
    }
    ready_ = record != nullptr;
    // The stage shows the car being customised, so every change is seen on it (no respawn when it
    // already stands there).
    if (shower) shower->ShowPlayerCarByIndex(index);
    Refresh();
}

void UI_CustomizeCar_ColorPage::Deactivate() {
    Unsubscribe();
    UIPanel::Deactivate();
}

void UI_CustomizeCar_ColorPage::DeactivateInstant() {
    Unsubscribe();
    UIPanel::DeactivateInstant();
}

void UI_CustomizeCar_ColorPage::Unsubscribe() {
    clicks_.clear();
}

void UI_CustomizeCar_ColorPage::Refresh() {
    if (!ready_) return;
    const int equipped = Equipped(carId);
    // Presets beyond the number of buttons are not shown: 12 presets on 10 buttons draw the first
    // 10.
    const int shown = std::min(ColorCount(), static_cast<int>(buttons.size()));
    for (int i = 0; i < shown; ++i) {
        UI_CustomizeCar_ColorButton* b = buttons[static_cast<std::size_t>(i)];
        if (!b) continue;
        const PurchasePrice price = PriceOf(i);
        // A free preset counts as owned without any unlock being stored.
        const bool owned = price.IsFree() || IsUnlocked(carId, i);
        const auto [a, c] = SwatchOf(i);
        b->Refresh(i, equipped == i, owned, price, a, c);
    }
}

void UI_CustomizeCar_ColorPage::OnColorClick(int colorId) {
    if (!ready_) return;
    if (colorId < 0 || colorId >= ColorCount()) {
        engine::Log::Warning("[UI_CustomizeCar] no preset ", colorId, " for ", carId);
        return;
    }
    const PurchasePrice price = PriceOf(colorId);
    if (price.IsFree() || IsUnlocked(carId, colorId)) {
        Equip(carId, colorId);
    } else if (CoinSystem* wallet = CoinSystem::Instance()) {
        // The wallet answers at once; the id is taken now so the purchase lands on this car whatever
        // happens to the page.
        auto bought = [this, id = carId, colorId](bool ok) {
            if (!ok) return;
            Unlock(id, colorId);
            Equip(id, colorId);
        };
        if (price.currencyType == CurrencyType::Gem)
            wallet->UseGem(price.amount, true, bought);
        else
            wallet->UseCoin(price.amount, true, bought);
    } else {
        engine::Log::Warning("[UI_CustomizeCar] no wallet; preset ", colorId, " not bought");
    }
    // Also runs after a refused purchase, when there is no new paint to show; after a paid one it
    // relies on the wallet having answered already.
    RefreshPreview();
    Refresh();
}

void UI_CustomizeCar_ColorPage::RefreshPreview() {
    if (shower) shower->RefreshCurrentCar(IsWindow());
}

}  // namespace Menu

/*
 * Browses the owned cars through the selection kept in the helper. A step moves tempCarIndex, and
 * ShowTempCar draws that car on the stage, in the counter and on the panel. Submitting selects the
 * car's id in PlayerCars and copies the index to currentPlayerCarIndex; going back copies it the
 * other way, so the two agree again after either.
 */
#include "menus/UI_SelectCar.h"

#include "economy/PlayerCars.h"
#include "menus/CarShower.h"
#include "menus/PlayerCarHelper.h"
#include "menus/UI_CarPanel.h"
#include "platform/log.h"
#include "platform/ui/text.h"

namespace Menu {

std::string UI_SelectCar::CounterText() const {
    if (!helper) return {};
    return std::to_string(helper->tempCarIndex + 1) + "/" + std::to_string(helper->playerCarIds.size());
}

void UI_SelectCar::UpdateCounter() {
    if (_counterText) _counterText->SetText(CounterText());
}

void UI_SelectCar::Activate() {
    UIPanel::Activate();
    // Filled here as well because ShowTempCar returns before its own refresh when the index is out
    // of range or there is no stage.
    if (_panel) _panel->Refresh(_carShower ? _carShower->GetCurrentModel() : nullptr);
    UpdateCounter();
    ShowTempCar();
}

void UI_SelectCar::ShowTempCar() {
    if (!helper) return;
    const int count = static_cast<int>(helper->playerCarIds.size());
    if (helper->tempCarIndex < 0 || helper->tempCarIndex >= count) return;
    UpdateCounter();
    if (!_carShower) {
        engine::Log::Warning("[UI_SelectCar] no garage stage to show the car on");
        return;
    }
    _carShower->ShowPlayerCarByIndex(helper->tempCarIndex);
    // Must follow the stage change: the panel reads whichever model the stage holds now.
    if (_panel) _panel->Refresh(_carShower->GetCurrentModel());
}

void UI_SelectCar::Step(int by) {
    if (!helper || helper->playerCarIds.empty()) return;
    const int count = static_cast<int>(helper->playerCarIds.size());
    // Adding count keeps a step below zero in range: with 5 cars, index 0 and step -1 give (-1 +
    // 5) % 5 = 4.
    helper->tempCarIndex = ((helper->tempCarIndex + by) % count + count) % count;
    ShowTempCar();
}

void UI_SelectCar::OnRightClick() {
    Step(1);
}

void UI_SelectCar::OnLeftClick() {
    Step(-1);
}

void UI_SelectCar::OnSubmitClick() {
    if (!helper) return;
    const int index = helper->tempCarIndex;
    if (index < 0 || index >= static_cast<int>(helper->playerCarIds.size())) return;
    const std::string& id = helper->playerCarIds[static_cast<std::size_t>(index)];
    PlayerCars::SelectCar(id);
    if (_carShower) _carShower->ShowPlayerCarByIndex(index);
    // Set before the event, so listeners already find the new current car.
    helper->currentPlayerCarIndex = index;
    OnSubmitClickEvent.Raise();
}

void UI_SelectCar::OnBackClick() {
    if (helper) {
        helper->tempCarIndex = helper->currentPlayerCarIndex;
        ShowTempCar();
    }
    UIPanel::OnBackClick();
}

void UI_SelectCar::OnCustomizeCarClick() {
    OnCustomizeClickEvent.Raise();
}

}  // namespace Menu

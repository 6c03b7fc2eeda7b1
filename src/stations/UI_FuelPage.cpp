#include "stations/UI_FuelPage.h"

#include <utility>

#include "core/PlayerSave.h"
#include "platform/object/game_object.h"
#include "platform/object/singleton.h"

float UI_FuelPage::Fuel() {
    return PlayerSave::GetFloat("FuelValue", 0.0f);
}

void UI_FuelPage::SetFuel(float value) {
    PlayerSave::SetFloat("FuelValue", value);
}

void UI_FuelPage::Awake() {
    engine::ClaimSingleton(instance_, this);
}

void UI_FuelPage::OnDestroy() {
    engine::ReleaseSingleton(instance_, this);
}

void UI_FuelPage::Show(std::function<void()> onClose) {
    _onClose = std::move(onClose);
    Show();
}

void UI_FuelPage::Show() {
    isShow = true;
    if (PanelObj) PanelObj->SetActive(true);
}

void UI_FuelPage::Hide() {
    if (!isShow) return;
    isShow = false;
    OnHideAnimationComplete();
}

void UI_FuelPage::OnHideAnimationComplete() {
    if (auto close = std::exchange(_onClose, nullptr)) close();
    if (PanelObj) PanelObj->SetActive(false);
}

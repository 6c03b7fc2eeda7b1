#include "stations/UI_NitroPage.h"

#include <utility>

#include "core/PlayerSave.h"
#include "platform/object/game_object.h"
#include "platform/object/singleton.h"

float UI_NitroPage::Nitro() {
    return PlayerSave::GetFloat("NitroValue", 65.0f);
}

void UI_NitroPage::SetNitro(float value) {
    PlayerSave::SetFloat("NitroValue", value);
}

void UI_NitroPage::Awake() {
    engine::ClaimSingleton(instance_, this);
}

void UI_NitroPage::OnDestroy() {
    engine::ReleaseSingleton(instance_, this);
}

void UI_NitroPage::Show(std::function<void()> onClose) {
    _onClose = std::move(onClose);
    Show();
}

void UI_NitroPage::Show() {
    isShow = true;
    if (PanelObj) PanelObj->SetActive(true);
}

void UI_NitroPage::Hide() {
    if (!isShow) return;
    isShow = false;
    OnHideAnimationComplete();
}

void UI_NitroPage::OnHideAnimationComplete() {
    if (auto close = std::exchange(_onClose, nullptr)) close();
    if (PanelObj) PanelObj->SetActive(false);
}

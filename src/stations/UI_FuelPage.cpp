#include "stations/UI_FuelPage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/PlayerSave.h"
#include "economy/CoinSystem.h"
#include "menus/ConfettiSpawner.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/singleton.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "stations/UI_FuelPageButton.h"
#include "vehicle/PlainNumber.h"

float UI_FuelPage::Fuel() {
    return PlayerSave::GetFloat("FuelValue", 0.0f);
}

void UI_FuelPage::SetFuel(float value) {
    PlayerSave::SetFloat("FuelValue", value);
}

void UI_FuelPage::Awake() {
    if (!engine::ClaimSingleton(instance_, this)) return;
    if (!isShopPopulated) PopulateShop();
    if (PanelObj) PanelObj->SetActive(false);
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
    if (valueText) valueText->SetText(PlainNumber(Fuel()));
    if (PanelObj) PanelObj->SetActive(true);
    // Shown again while still closing: the page comes back instead of finishing its close.
    if (animatorPanel && animatorPanel->HasParameter(HIDE_TRIGGER)) animatorPanel->ResetTrigger(HIDE_TRIGGER);
    if (animatorPanel && animatorPanel->HasState("Show")) animatorPanel->Play("Show");
}

void UI_FuelPage::Hide() {
    if (!isShow) return;
    isShow = false;
    if (animatorPanel && animatorPanel->isActiveAndEnabled() && animatorPanel->HasParameter(HIDE_TRIGGER))
        animatorPanel->SetTrigger(HIDE_TRIGGER);
    else
        OnHideAnimationComplete();  // nothing to animate: closed at once
}

void UI_FuelPage::OnHideAnimationComplete() {
    // A stray end event after the page was shown again must not close it.
    if (isShow) return;
    if (auto close = std::exchange(_onClose, nullptr)) close();
    if (PanelObj) PanelObj->SetActive(false);
}

void UI_FuelPage::PopulateShop() {
    if (!packButtonContainer) {
        engine::Log::Warning("[UI_FuelPage] No pack button container.");
        return;
    }
    // Taken off the container first: destruction waits for the end of the frame.
    const std::vector<engine::Transform*> old = packButtonContainer->children();
    for (engine::Transform* child : old) {
        child->SetParent(nullptr, false);
        engine::Object::Destroy(child->gameObject());
    }
    const float first = (static_cast<float>(nitroPacks.size()) - 1) * 0.5f * packSpacing;
    for (std::size_t i = 0; i < nitroPacks.size(); ++i) {
        const NitroPack& pack = nitroPacks[i];
        engine::GameObject* go = engine::Templates::Instantiate(packButtonPrefab, packButtonContainer);
        if (!go) continue;
        go->SetName("Pack" + std::to_string(i));
        if (packSpacing != 0)
            if (auto* rt = go->GetComponent<engine::RectTransform>())
                rt->anchoredPosition.x = first - static_cast<float>(i) * packSpacing;  // right to left
        auto* b = go->GetComponent<UI_FuelPageButton>();
        if (!b) {
            engine::Log::Warning("[UI_FuelPage] Pack button template ", packButtonPrefab,
                                 " has no UI_FuelPageButton.");
            continue;
        }
        b->Initialize(pack);
        if (b->button)
            b->button->onClick.Subscribe([page = engine::Ref<UI_FuelPage>(this),
                                          button = engine::Ref<engine::Button>(b->button), pack] {
                if (UI_FuelPage* p = page.get()) p->OnPackClicked(pack, button.get());
            });
    }
    isShopPopulated = true;
}

void UI_FuelPage::OnPackClicked(const NitroPack& pack, engine::Button* button) {
    CoinSystem* wallet = CoinSystem::Instance();
    if (!wallet) {
        engine::Log::Warning("[UI_FuelPage] No wallet.");
        return;
    }
    wallet->UseGem(pack.price, true, [this, pack, button = engine::Ref<engine::Button>(button)](bool ok) {
        if (!ok) return;
        SetFuel(Fuel() + pack.amount);
        if (valueText) valueText->SetText(PlainNumber(Fuel()));
        ConfettiSpawner* confetti = ConfettiSpawner::Instance();
        engine::Button* b = button.get();
        auto* rt = b ? b->GetComponent<engine::RectTransform>() : nullptr;
        if (confetti && rt) {
            const int count =
                std::min(static_cast<int>(std::floor(std::max(pack.amount, 0.0f))), kMaxConfetti);
            confetti->SpawnConfetti(rt->ScreenCenter(), count, ConfettiIcon);
        }
    });
}

void UI_FuelPage_AnimationEvent::OnEnd() {
    if (UI_FuelPage* page = UI_FuelPage::Instance()) page->OnHideAnimationComplete();
}

bool UI_FuelPage_AnimationEvent::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName != "OnEnd") return false;
    OnEnd();
    return true;
}

/*
 * Runs a reserve's pop-up from filling it with pack buttons to crediting a purchase. PopulateShop
 * builds the buttons from nitroPacks, a click reaches OnPackClicked, and the wallet's answer
 * decides whether the reserve grows. Show and Hide steer the panel through isShow; the hide clip's
 * end event, or Hide itself when nothing can be animated, leads to OnHideAnimationComplete, which
 * runs the close action. Traits supplies the pack type, the amount field and the reserve.
 */
#pragma once
// Member definitions of ReserveShopPage; included only by the pages' own .cpp files, which
// instantiate it explicitly.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/NumberFormat.h"
#include "economy/CoinSystem.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/singleton.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "stations/ReserveShopPage.h"

template <class Derived, class Traits>
void ReserveShopPage<Derived, Traits>::Awake() {
    // A page that fails to claim the instance stops here, with its shop unfilled and its panel as
    // the scene set it.
    if (!this->ClaimInstance()) return;
    if (!isShopPopulated) PopulateShop();
    if (PanelObj) PanelObj->SetActive(false);
}

template <class Derived, class Traits>
void ReserveShopPage<Derived, Traits>::OnDestroy() {
    this->ReleaseInstance();
}

template <class Derived, class Traits>
void ReserveShopPage<Derived, Traits>::Show(std::function<void()> onClose) {
    // Kept until the hide completes; the plain Show() leaves an earlier action in place.
    _onClose = std::move(onClose);
    Show();
}

template <class Derived, class Traits>
void ReserveShopPage<Derived, Traits>::Show() {
    isShow = true;
    if (valueText) valueText->SetText(NumberFormat::Amount(Stored()));
    if (PanelObj) PanelObj->SetActive(true);
    // Shown again while still closing: the page comes back instead of finishing its close.
    if (animatorPanel && animatorPanel->HasParameter(HIDE_TRIGGER)) animatorPanel->ResetTrigger(HIDE_TRIGGER);
    if (animatorPanel && animatorPanel->HasState("Show")) animatorPanel->Play("Show");
}

template <class Derived, class Traits>
void ReserveShopPage<Derived, Traits>::Hide() {
    if (!isShow) return;
    // Cleared before either branch, because OnHideAnimationComplete refuses to close a page that
    // still counts as shown.
    isShow = false;
    if (animatorPanel && animatorPanel->isActiveAndEnabled() && animatorPanel->HasParameter(HIDE_TRIGGER))
        animatorPanel->SetTrigger(HIDE_TRIGGER);
    else
        OnHideAnimationComplete();  // nothing to animate: closed at once
}

template <class Derived, class Traits>
void ReserveShopPage<Derived, Traits>::OnHideAnimationComplete() {
    // A stray end event after the page was shown again must not close it.
    if (isShow) return;
    // Emptied before it is called, so a repeated end event finds no action left to run.
    if (auto close = std::exchange(_onClose, nullptr)) close();
    if (PanelObj) PanelObj->SetActive(false);
}

template <class Derived, class Traits>
void ReserveShopPage<Derived, Traits>::PopulateShop() {
    using PackButton = typename Traits::PackButton;
    if (!packButtonContainer) {
        engine::Log::Warning(Traits::kNames.logTag, " No pack button container.");
        return;
    }
    // Taken off the container first: destruction waits for the end of the frame.
    const std::vector<engine::Transform*> old = packButtonContainer->children();
    // The loop walks a copy, because detaching a child changes the container's own list.
    for (engine::Transform* child : old) {
        child->SetParent(nullptr, false);
        engine::Object::Destroy(child->gameObject());
    }
    // Centres the row on x = 0: three packs 200 units apart give first = (3 - 1) * 0.5 * 200 =
    // 200, so the buttons stand at 200, 0 and -200.
    const float first = (static_cast<float>(nitroPacks.size()) - 1) * 0.5f * packSpacing;
    for (std::size_t i = 0; i < nitroPacks.size(); ++i) {
        const NitroPack& pack = nitroPacks[i];
        engine::GameObject* go = engine::Templates::Instantiate(packButtonPrefab, packButtonContainer);
        if (!go) continue;
        go->SetName("Pack" + std::to_string(i));
        if (packSpacing != 0)
            if (auto* rt = go->GetComponent<engine::RectTransform>())
                rt->anchoredPosition.x = first - static_cast<float>(i) * packSpacing;  // right to left
        auto* b = go->GetComponent<PackButton>();
        if (!b) {
            engine::Log::Warning(Traits::kNames.logTag, " Pack button template ", packButtonPrefab,
                                 " has no ", Traits::kNames.packButtonName, ".");
            continue;
        }
        b->Initialize(pack);
        // The click handler carries its own copy of the pack, so a later change to nitroPacks does
        // not reach this button until the shop is populated again. The page is looked up on each
        // click, as it may be gone by then.
        if (b->button)
            b->button->onClick
                .Subscribe([page = engine::Ref<Derived>(Self()),
                            button = engine::Ref<engine::Button>(b->button), pack] {
                    if (Derived* p = page.get()) p->OnPackClicked(pack, button.get());
                })
                .Release();  // the pack button's own wiring: goes with the button
    }
    isShopPopulated = true;
}

template <class Derived, class Traits>
void ReserveShopPage<Derived, Traits>::OnPackClicked(const NitroPack& pack, engine::Button* button) {
    CoinSystem* wallet = CoinSystem::Instance();
    if (!wallet) {
        engine::Log::Warning(Traits::kNames.logTag, " No wallet.");
        return;
    }
    wallet->UseGem(pack.price, true, [this, pack, button = engine::Ref<engine::Button>(button)](bool ok) {
        if (!ok) return;
        const float amount = pack.*Traits::kAmount;
        SetStored(Stored() + amount);
        if (valueText) valueText->SetText(NumberFormat::Amount(Stored()));
        // If the button is gone when the wallet answers, the pack is still credited, only without
        // confetti.
        engine::Button* b = button.get();
        auto* rt = b ? b->GetComponent<engine::RectTransform>() : nullptr;
        if (spawnConfetti && rt) {
            // One piece per whole unit, from 0 up to kMaxConfetti: 50.7 gives 50, 250 gives 100
            // and 0.5 gives 0.
            const int count = std::min(static_cast<int>(std::floor(std::max(amount, 0.0f))), kMaxConfetti);
            spawnConfetti(rt->ScreenCenter(), count, ConfettiIcon);
        }
    });
}

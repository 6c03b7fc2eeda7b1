#include "menus/UI_Main.h"

#include "core/MessageBox.h"
#include "economy/CurrencyShop.h"
#include "menus/ComingSoon.h"
#include "platform/log.h"
#include "platform/object/game_object.h"

namespace Menu {

void UI_Main::Activate() {
    UIPanel::Activate();
    // TODO(promotion): show the button and ShowBanner() once the promotion system is ready, and pay
    // its OnRewardCoin through AddCoin; the promotion system does not exist yet.
    if (promotionButton) promotionButton->SetActive(false);
}

void UI_Main::Deactivate() {
    UIPanel::Deactivate();
}

void UI_Main::OnPlayGameClick() {
    OnPlayClick_Event.Raise();
}

void UI_Main::OnStoryModeClick() {
    if (MessageBox* box = MessageBox::Instance()) box->ShowMessage(kStoryModeText, "");
}

void UI_Main::OnStoreClick() {
    if (CurrencyShop* shop = CurrencyShop::Instance()) {
        shop->ShowTab(CurrencyShop::Tab::Coin);
    } else {
        engine::Log::Warning("[UI_Main] No currency shop.");
    }
}

void UI_Main::OnSelectCarClick() {
    OnSelectCarClick_Event.Raise();
}

void UI_Main::OnShopClick() {
    OnShopClick_Event.Raise();
}

// The nitro and fuel pages come later; until then the buttons say so.
void UI_Main::OnNitroClick() {
    ShowComingSoon();
}

void UI_Main::OnFuelClick() {
    ShowComingSoon();
}

}  // namespace Menu

#include "menus/UI_Main.h"

#include "core/MessageBox.h"
#include "economy/CurrencyShop.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "stations/UI_FuelPage.h"
#include "stations/UI_NitroPage.h"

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

// From the menu the pages open without a close action: the game is not running behind them.
void UI_Main::OnNitroClick() {
    if (UI_NitroPage* page = UI_NitroPage::Instance())
        page->Show();
    else
        engine::Log::Warning("[UI_Main] No nitro page.");
}

void UI_Main::OnFuelClick() {
    if (UI_FuelPage* page = UI_FuelPage::Instance())
        page->Show();
    else
        engine::Log::Warning("[UI_Main] No fuel page.");
}

}  // namespace Menu

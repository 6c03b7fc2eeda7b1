/*
 * Opens and closes the shop window and switches its pages. ShowTab activates the window, tells the
 * tab buttons which page is current, shows that page and then brings its content up to date, from
 * CurrencyDB for packs and chests or through the page's own Refresh for free rewards. Start hides
 * the window unless ShowTab has already run.
 */
#include "economy/CurrencyShop.h"

#include "economy/CurrencyDB.h"
#include "economy/CurrencyShop_FreeTab.h"
#include "economy/CurrencyShop_TabButton.h"
#include "economy/UI_CurrencyShop_Item.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/singleton.h"

void CurrencyShop::Awake() {
    ClaimInstance();
}

void CurrencyShop::Start() {
    // A page asked for in the first frame (a purchase at start-up) must stay open.
    if (!openedBeforeStart_) WindowObject()->SetActive(false);
}

void CurrencyShop::OnDestroy() {
    ReleaseInstance();
}

engine::GameObject* CurrencyShop::WindowObject() const {
    return Window ? Window : gameObject();
}

bool CurrencyShop::IsOpen() const {
    // Also false when the window itself is active but an object above it is not.
    return WindowObject()->activeInHierarchy();
}

void CurrencyShop::ShowTab(Tab t) {
    openedBeforeStart_ = true;
    WindowObject()->SetActive(true);
    _currentTab = t;
    for (CurrencyShop_TabButton* b : TabButtons)
        if (b) b->Refresh(t);
    if (CoinTab) CoinTab->SetActive(t == Tab::Coin);
    if (ChestTab) ChestTab->SetActive(t == Tab::Chest);
    if (FreeTab) FreeTab->SetActive(t == Tab::Free);
    // Tab values and database types are separate numbers (Tab::Chest is 3, kChestType is 2), so
    // they are paired here and must not be cast.
    if (t == Tab::Coin) Fill(CoinTab_ItemButtons, CurrencyDB::kCoinPackType);
    if (t == Tab::Chest) Fill(ChestTab_ItemButtons, CurrencyDB::kChestType);
    if (t == Tab::Free && FreeTab)
        if (auto* page = FreeTab->GetComponent<CurrencyShop_FreeTab>()) page->Refresh();
}

void CurrencyShop::OnCloseClick() {
    WindowObject()->SetActive(false);
}

void CurrencyShop::Fill(const std::vector<UI_CurrencyShop_Item*>& items, int type) {
    const CurrencyDB* db = CurrencyDB::Instance();
    if (!db) return;
    const std::vector<CurrencyBuyPack>& rows = type == CurrencyDB::kCoinPackType ? db->CoinPacks : db->Chests;
    // With 6 buttons and 4 rows the last two buttons are hidden; with 4 buttons and 6 rows the
    // last two rows are not shown.
    if (items.size() != rows.size())
        engine::Log::Warning("[CurrencyShop] ", items.size(), " item buttons for ", rows.size(), " rows");
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        // A button without a row would sell nothing; it is hidden rather than left with old text.
        items[i]->gameObject()->SetActive(i < rows.size());
        if (i < rows.size()) items[i]->Init(type, static_cast<int>(i), rows[i]);
    }
}

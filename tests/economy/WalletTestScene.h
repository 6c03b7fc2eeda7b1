/*
 * Builds a canvas with a wallet bar and a currency shop, and hands tests plain pointers to the
 * pieces. The constructor works from parents to children and wires a component's fields once the
 * objects they point to exist. Tests then act on wallet and shop and read the outcome through the
 * label and pop-up helpers. The struct destroys none of the objects it creates, so their lifetime
 * is up to the engine's scene.
 */
#pragma once
// The wallet's top bar, its pop-up pool and the currency shop, built the way the scene wires them.
#include <string>
#include <vector>

#include "economy/CoinSystem.h"
#include "economy/CoinSystem_AddNumber.h"
#include "economy/CurrencyShop.h"
#include "economy/CurrencyShop_TabButton.h"
#include "economy/UI_CurrencyShop_Item.h"
#include "platform/object/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace econtest {

// Each object gets a RectTransform here, which is why callers can fetch one with GetComponent and
// use it unchecked. Only the two end points pass a position; the others share the default.
inline engine::GameObject* UiObject(const char* name, engine::Transform* parent, glm::vec2 at = {0, 0}) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->Place({0.5f, 0.5f}, at, {40, 20});
    return o;
}

// Keeps its own lists of pop-ups, tabs and items beside those given to the components, so tests
// can reach them in creation order. A count of zero leaves the matching list empty.
struct WalletScene {
    engine::GameObject* canvas = nullptr;
    CoinSystem* wallet = nullptr;
    std::vector<CoinSystem_AddNumber*> popUps;
    CurrencyShop* shop = nullptr;
    std::vector<CurrencyShop_TabButton*> tabs;
    std::vector<UI_CurrencyShop_Item*> coinItems, chestItems;

    explicit WalletScene(int popUpCount = 4, int coinItemCount = 5, int chestItemCount = 3) {
        // The root has no parent and does not go through UiObject, so its RectTransform is added
        // by hand.
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        engine::Transform* root = canvas->transform();

        engine::GameObject* bar = UiObject("TopBar", root);
        auto* coinText = UiObject("CoinText", bar->transform())->AddComponent<engine::Text>();
        auto* gemText = UiObject("GemText", bar->transform())->AddComponent<engine::Text>();
        // The two end points mirror each other at x -300 and 300 on the same height, so the sign
        // of x alone tells the coin side from the gem side.
        auto* coinEnd =
            UiObject("CoinEnd", bar->transform(), {-300, 320})->GetComponent<engine::RectTransform>();
        auto* gemEnd =
            UiObject("GemEnd", bar->transform(), {300, 320})->GetComponent<engine::RectTransform>();
        for (int i = 0; i < popUpCount; ++i) {
            engine::GameObject* o = UiObject("PopUp", bar->transform());
            auto* n = o->AddComponent<CoinSystem_AddNumber>();
            n->MyRect = o->GetComponent<engine::RectTransform>();
            n->MyText = o->AddComponent<engine::Text>();
            // A pop-up starts inactive, which is what Showing() takes as idle; it is switched off
            // only after its fields are wired.
            o->SetActive(false);
            popUps.push_back(n);
        }
        // Added once the labels, end points and pool exist, since the fields below point at them.
        wallet = bar->AddComponent<CoinSystem>();
        wallet->CoinText = coinText;
        wallet->GemText = gemText;
        wallet->CoinBoardEndTransform = coinEnd;
        wallet->GemBoardEndTransform = gemEnd;
        // CoinPos and the coin end point are the same transform, so moving one moves the other.
        wallet->CoinPos = coinEnd;
        wallet->AddNumbers = popUps;
        wallet->RefreshSizes();  // the labels were wired after Awake

        engine::GameObject* window = UiObject("CurrencyShop", root);
        shop = window->AddComponent<CurrencyShop>();
        // These three are the pages. The buttons that switch between them are separate objects,
        // made under the "Tabs" row below.
        shop->CoinTab = UiObject("CoinTab", window->transform());
        shop->ChestTab = UiObject("ChestTab", window->transform());
        shop->FreeTab = UiObject("FreeTab", window->transform());
        engine::GameObject* tabRow = UiObject("Tabs", window->transform());
        // The order here fixes the index in tabs: 0 is Coin, 1 is Chest and 2 is Free.
        for (CurrencyShop::Tab t :
             {CurrencyShop::Tab::Coin, CurrencyShop::Tab::Chest, CurrencyShop::Tab::Free}) {
            engine::GameObject* o = UiObject("Tab", tabRow->transform());
            auto* b = o->AddComponent<CurrencyShop_TabButton>();
            b->MyTab = t;
            b->MyRect = o->GetComponent<engine::RectTransform>();
            b->MyImage = o->AddComponent<engine::UiImage>();
            // The two colours differ clearly, so a test can tell from the image which tab is
            // selected.
            b->NormalColor = {0.5f, 0.5f, 0.5f, 1.0f};
            b->SelectedColor = {1.0f, 0.8f, 0.2f, 1.0f};
            tabs.push_back(b);
        }
        shop->TabButtons = tabs;
        // Appends to out in creation order and parents each item to its page, so the page must
        // exist before the call. The Free page gets no items.
        auto makeItems = [](int n, engine::GameObject* page, std::vector<UI_CurrencyShop_Item*>& out) {
            for (int i = 0; i < n; ++i) {
                engine::GameObject* o = UiObject("Item", page->transform());
                auto* item = o->AddComponent<UI_CurrencyShop_Item>();
                item->AmountText = UiObject("Amount", o->transform())->AddComponent<engine::Text>();
                item->PriceText = UiObject("Price", o->transform())->AddComponent<engine::Text>();
                item->CoinValueObj = UiObject("CoinIcon", o->transform());
                item->GemValueObj = UiObject("GemIcon", o->transform());
                out.push_back(item);
            }
        };
        makeItems(coinItemCount, shop->CoinTab, coinItems);
        makeItems(chestItemCount, shop->ChestTab, chestItems);
        // Handed over only after makeItems has filled the lists.
        shop->CoinTab_ItemButtons = coinItems;
        shop->ChestTab_ItemButtons = chestItems;
    }

    // These read the text on the labels and not the stored balance, so they show what the player
    // would see.
    std::string CoinLabel() const { return wallet->CoinText->text(); }
    std::string GemLabel() const { return wallet->GemText->text(); }
    // Goes by the object's own active flag, not that of its parents, and returns the pop-ups in
    // pool order.
    std::vector<CoinSystem_AddNumber*> Showing() const {
        std::vector<CoinSystem_AddNumber*> out;
        for (CoinSystem_AddNumber* n : popUps)
            if (n->gameObject()->activeSelf()) out.push_back(n);
        return out;
    }
};

}  // namespace econtest

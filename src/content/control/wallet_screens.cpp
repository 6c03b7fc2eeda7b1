// The coin and gem boards at the top centre, their change pop-ups, the currency shop window and the
// flying-coins layer.
#include <string>

#include "content/audio/ui_sounds.h"
#include "content/control/ads.h"
#include "content/control/control_parts.h"
#include "content/ui/bind.h"
#include "content/ui/ui_kit.h"
#include "economy/CoinSystem.h"
#include "economy/CoinSystem_AddNumber.h"
#include "economy/CoinVisualizer.h"
#include "economy/CoinVisualizer_Coin.h"
#include "economy/CurrencyDB.h"
#include "economy/CurrencyShop.h"
#include "economy/CurrencyShop_TabButton.h"
#include "economy/TestCoin.h"
#include "economy/UI_CurrencyShop_Item.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/gamepad_focus.h"
#include "platform/ui/rect_transform.h"

namespace content::control {

namespace {

using engine::Button;
using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using namespace content::ui;

engine::Text* Board(GameObject* bar, const char* name, float x, bool gem, Button** button,
                    RectTransform** endRect) {
    GameObject* board = Rect(bar, name, {0.5f, 1.0f}, {x, -44}, {250, 66});
    RoundedImage(board, palette::kCream);
    *button = board->AddComponent<Button>();
    // Icon on the right end of the board, number to its left, as Persian reads.
    if (gem)
        GemIcon(board, "Icon", {1.0f, 0.5f}, {-34, 0}, 60);
    else
        CoinIcon(board, "Icon", {1.0f, 0.5f}, {-34, 0}, 56);
    engine::Text* value = Label(board, "Value", "0", 36, palette::kInk, TextAnchor::MiddleCenter,
                                {0.5f, 0.5f}, {-24, 0}, {170, 60});
    *endRect = Rect(board, "PopupPoint", {0.5f, 0.0f}, {0, -30}, {10, 10})->GetComponent<RectTransform>();
    return value;
}

// Drawing order of the wallet's layers: the boards, the flying coins over them, the currency shop,
// and the change pop-ups over the shop.
constexpr int kTopBarCanvasOrder = 30;
constexpr int kFlyingCoinsCanvasOrder = 35;
constexpr int kShopCanvasOrder = 40;
constexpr int kPopUpCanvasOrder = 45;

void BuildTopBar() {
    GameObject* canvas = MakeCanvas("TopBarCanvas", kTopBarCanvasOrder);
    // The boards stay up over the drive, where a pad drives; the menu's store button opens the same shop.
    canvas->AddComponent<engine::GamepadFocusSkip>();
    GameObject* bar = Fill(canvas, "TopBar");
    bar->AddComponent<engine::CanvasGroup>()->blocksRaycasts = true;
    auto* coins = bar->AddComponent<CoinSystem>();
    auto* anim = bar->AddComponent<engine::Animator>();
    if (auto c = engine::AnimatorController::Load("Animations/TopBar")) anim->SetController(c);
    coins->BaseAnimator = anim;

    Button* coinButton = nullptr;
    Button* gemButton = nullptr;
    RectTransform* coinEnd = nullptr;
    RectTransform* gemEnd = nullptr;
    coins->CoinText = Board(bar, "CoinBoard", 140, false, &coinButton, &coinEnd);
    coins->GemText = Board(bar, "GemBoard", -140, true, &gemButton, &gemEnd);
    coins->CoinBoardEndTransform = coinEnd;
    coins->GemBoardEndTransform = gemEnd;
    coins->CoinPos = bar->transform()->Find("CoinBoard/Icon")->gameObject()->GetComponent<RectTransform>();
    OnClick(coinButton, coins, [](CoinSystem& c) { c.OnClickCoinBoard(); });
    OnClick(gemButton, coins, [](CoinSystem& c) { c.OnClickCoinBoard(); });

    auto* sfx = bar->AddComponent<engine::AudioSource>();
    sfx->clip = audio::CoinClip();
    sfx->playOnAwake = false;
    sfx->outputAudioMixerGroup = audio::SfxGroup();
    coins->Sfx = sfx;

    // Four pop-ups: one each for coins in, coins out, gems in, gems out can show at once. They have a
    // layer of their own over the currency shop, so a purchase there shows its change at once; the
    // layer never takes a touch, so a pop-up is never in the way of the shop's buttons.
    GameObject* popCanvas = MakeCanvas("WalletPopUpCanvas", kPopUpCanvasOrder);
    popCanvas->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    GameObject* popLayer = Fill(popCanvas, "PopUps");
    for (int i = 0; i < 4; ++i) {
        GameObject* pop =
            Rect(popLayer, ("AddNumber" + std::to_string(i)).c_str(), {0.5f, 1.0f}, {0, -110}, {220, 52});
        auto* n = pop->AddComponent<CoinSystem_AddNumber>();
        n->MyRect = pop->GetComponent<RectTransform>();
        n->MyText = FillLabel(pop, "", 38, {0, 1, 0, 1});
        pop->SetActive(false);
        coins->AddNumbers.push_back(n);
    }
}

UI_CurrencyShop_Item* ShopItem(GameObject* page, int index, glm::vec2 pos, bool chest) {
    GameObject* card = Rect(page, ("Item" + std::to_string(index)).c_str(), {0.5f, 0.5f}, pos, {200, 250});
    RoundedImage(card, palette::kWhite);
    auto* item = card->AddComponent<UI_CurrencyShop_Item>();
    // Top to bottom: the picture of what is bought (a heap of coins or a chest), what it is, the price.
    GameObject* art = Rect(card, "Art", {0.5f, 1.0f}, {0, -18}, {130, 104});
    if (chest) {
        RoundedImage(art, {0.55f, 0.32f, 0.14f, 1.0f});
        FlatImage(Rect(art, "Band", {0.5f, 0.5f}, {0, 8}, {120, 12}), palette::kGold);
        FlatImage(Rect(art, "Lock", {0.5f, 0.5f}, {0, -6}, {22, 26}), palette::kGold);
    } else {
        const int coinsShown = 1 + index;  // bigger packs show bigger heaps
        for (int c = 0; c < coinsShown && c < 5; ++c)
            CoinIcon(art, "Coin", {0.5f, 0.0f},
                     {static_cast<float>((c % 3) - 1) * 30.0f, 28.0f + (c / 3) * 26.0f}, 50);
    }
    item->AmountText = Label(card, "Amount", "", 32, palette::kInk, TextAnchor::MiddleCenter, {0.5f, 0.5f},
                             {0, -22}, {190, 46});
    ButtonStyle s;
    s.face = palette::kTeal;
    s.fontSize = 32;
    Button* buy = MakeButton(card, "BuyButton", "", {0.5f, 0.0f}, {0, 14}, {170, 60}, s);
    item->PriceText = Label(buy->gameObject(), "Price", "", 32, palette::kWhite, TextAnchor::MiddleCenter,
                            {0.5f, 0.5f}, {-18, 0}, {110, 56});
    item->CoinValueObj = CoinIcon(buy->gameObject(), "CoinIcon", {1.0f, 0.5f}, {-28, 0}, 36);
    item->GemValueObj = GemIcon(buy->gameObject(), "GemIcon", {1.0f, 0.5f}, {-28, 0}, 40);
    OnClick(buy, item, [](UI_CurrencyShop_Item& i) { i.OnClick(); });
    return item;
}

void BuildCurrencyShop() {
    GameObject* canvas = MakeCanvas("CurrencyShopCanvas", kShopCanvasOrder);
    GameObject* window = Fill(canvas, "CurrencyShop");
    auto* shop = window->AddComponent<CurrencyShop>();
    FlatImage(Fill(window, "Shade"), palette::kShade);  // also catches taps meant for what is behind

    GameObject* frame = TitledCard(window, "Frame", {0, -20}, {1120, 500}, Fa("فروشگاه"), {360, 76}, 44);
    ButtonStyle close;
    close.face = {0.75f, 0.20f, 0.15f, 1.0f};
    close.fontSize = 40;
    OnClick(MakeButton(frame, "CloseButton", "\xC3\x97", {0.0f, 1.0f}, {20, -20}, {76, 76}, close), shop,
            [](CurrencyShop& s) { s.OnCloseClick(); });

    struct TabDef {
        const char* name;
        const char* text;
        CurrencyShop::Tab tab;
    };
    const TabDef tabs[] = {{"CoinTabButton", "سکه", CurrencyShop::Tab::Coin},
                           {"ChestTabButton", "صندوق", CurrencyShop::Tab::Chest},
                           {"FreeTabButton", "رایگان", CurrencyShop::Tab::Free}};
    float x = 330;
    for (const TabDef& t : tabs) {
        ButtonStyle s;
        s.face = palette::kWhite;
        s.textColor = palette::kInk;
        s.fontSize = 32;
        Button* b = MakeButton(frame, t.name, Fa(t.text), {0.5f, 1.0f}, {x, -96}, {200, 66}, s);
        auto* tb = b->gameObject()->AddComponent<CurrencyShop_TabButton>();
        tb->MyRect = b->gameObject()->GetComponent<RectTransform>();
        tb->MyTab = t.tab;
        tb->MyImage = b->gameObject()->GetComponent<engine::UiImage>();
        tb->NormalColor = palette::kCreamDark;
        tb->SelectedColor = palette::kOrange;
        // The tab listens to its own button.
        shop->TabButtons.push_back(tb);
        x -= 230;
    }

    // Pages fill the frame under the tabs; items run right to left in table order.
    auto page = [&](const char* name) { return Rect(frame, name, {0.5f, 0.0f}, {0, 24}, {1080, 300}); };
    GameObject* coinPage = page("CoinTab");
    GameObject* chestPage = page("ChestTab");
    GameObject* freePage = page("FreeTab");
    shop->CoinTab = coinPage;
    shop->ChestTab = chestPage;
    shop->FreeTab = freePage;

    const CurrencyDB* db = CurrencyDB::Instance();
    const std::size_t coinCount = db ? db->CoinPacks.size() : 0;
    const std::size_t chestCount = db ? db->Chests.size() : 0;
    for (std::size_t i = 0; i < coinCount; ++i) {
        const float px = (static_cast<float>(coinCount - 1) * 0.5f - static_cast<float>(i)) * 212.0f;
        shop->CoinTab_ItemButtons.push_back(ShopItem(coinPage, static_cast<int>(i), {px, 0}, false));
    }
    for (std::size_t i = 0; i < chestCount; ++i) {
        const float px = (static_cast<float>(chestCount - 1) * 0.5f - static_cast<float>(i)) * 240.0f;
        shop->ChestTab_ItemButtons.push_back(ShopItem(chestPage, static_cast<int>(i), {px, 0}, true));
    }
    BuildFreePage(freePage);
}

void BuildFlyingCoins(engine::Transform* testPoint) {
    GameObject* canvas = MakeCanvas("CoinVisualizerCanvas", kFlyingCoinsCanvasOrder);
    auto* vis = canvas->AddComponent<CoinVisualizer>();
    vis->MyCanvas = canvas->GetComponent<engine::Canvas>();
    vis->SpawnDelay = 0.05f;
    vis->MoveDuration = 0.7f;
    // The development test: M flies a burst of coins from the garage stage to the coin board.
    auto* test = canvas->AddComponent<TestCoin>();
    test->TestPoint = testPoint;
    for (int i = 0; i < 24; ++i) {
        GameObject* coin = CoinIcon(canvas, "FlyingCoin", {0.5f, 0.5f}, {0, 0}, 44);
        auto* c = coin->AddComponent<CoinVisualizer_Coin>();
        c->MyRectTransform = coin->GetComponent<RectTransform>();
        auto* a = coin->AddComponent<engine::AudioSource>();
        a->clip = audio::CoinClip();
        a->volume = 0.35f;
        a->playOnAwake = false;
        a->outputAudioMixerGroup = audio::SfxGroup();
        c->MyAudio = a;
        coin->SetActive(false);
        vis->Coins.push_back(c);
    }
}

}  // namespace

void BuildWalletScreens(engine::Transform* testPoint) {
    BuildTopBar();
    BuildCurrencyShop();
    BuildFlyingCoins(testPoint);
}

}  // namespace content::control

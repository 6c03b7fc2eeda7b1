/*
 * Runs the menu as a state machine in which one MenuState decides the visible panels and the
 * camera view. Awake prepares the shared car helper and the gift contents, and Init then shows the
 * first state and connects the panels' click events. From there clicks and the back key lead to
 * SetState, which swaps panels and tells the camera. Gifts take a separate path that leaves the
 * state alone and pays into the wallet and the reserves. Awake has to come before Init, because
 * the click handlers use the helper without checking it.
 */
#include "core/Base.h"

#include "core/GameCore.h"
#include "core/MessageBox.h"
#include "core/PlayerSave.h"
#include "core/UIGroup.h"
#include "core/UIPanel.h"
#include "economy/CoinSystem.h"
#include "economy/CurrencyShop.h"
#include "menus/CarShower.h"
#include "menus/PlayerCarHelper.h"
#include "menus/UI_BodyColor.h"
#include "menus/UI_CustomizeCar.h"
#include "menus/UI_Main.h"
#include "menus/UI_SelectCar.h"
#include "menus/UI_Store_Car.h"
#include "menus/UI_Store_Console.h"
#include "menus/UI_Store_Driver.h"
#include "menus/UI_Store_Musics.h"
#include "menus/UI_Store_SpecialItems.h"
#include "menus/UI_WindowColor.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/singleton.h"
#include "platform/time.h"
#include "stations/UI_FuelPage.h"
#include "stations/UI_NitroPage.h"
#include "vehicle/PlayerReserves.h"

namespace Menu {

Base::Base() = default;
Base::~Base() = default;

void Base::Awake() {
    // The time scale is global, so a pause or slow motion left by an earlier scene would otherwise
    // carry over into the menu.
    engine::Time::SetTimeScale(1.0f);
    PublishInstance();
    // A helper assigned before Awake is kept; one is made only when there is none.
    if (!playerCarHelper) playerCarHelper = std::make_unique<PlayerCarHelper>();
    HandHelperToPanels();
    LoadGiftBundles();
    // TODO(gifts): subscribe OnGiftCollected to the gift service's collected event once it exists.
}

// Copies the bundle contents once and answers from the flag afterwards. A failed read leaves the
// flag false, so the next call tries again; that is how a bundle gift can still succeed when the
// asset was not there in Awake.
bool Base::LoadGiftBundles() {
    if (giftBundlesLoaded_) return true;
    const GiftBundles* data = GiftBundles::Instance();
    if (!data) return false;
    smallGift = data->Small;
    largeGift = data->Large;
    giftBundlesLoaded_ = true;
    return true;
}

// The panels get a plain pointer while this object keeps ownership. Whoever replaces
// playerCarHelper must call this again, or the panels go on pointing at the deleted one.
void Base::HandHelperToPanels() {
    PlayerCarHelper* helper = playerCarHelper.get();
    if (ui_selectCar) ui_selectCar->helper = helper;
    if (ui_customizeCar) ui_customizeCar->helper = helper;
    if (ui_bodyColor) ui_bodyColor->helper = helper;
    if (ui_windowColor) ui_windowColor->helper = helper;
}

void Base::OnDestroy() {
    ReleaseInstance();
}

void Base::Update() {
    // Sends the current state to the camera again without changing the state.
    if (engine::Input::GetKeyDown("Q")) SetCamViewToCurrent();
    if (engine::Input::GetBackKeyDown()) OnBackKey();
}

// Gives null both for a panel that was never wired and for a number outside the enum, so callers
// have to expect null.
UIPanel* Base::PanelOf(MenuState state) const {
    switch (state) {
        case MenuState::Splash:
            return ui_splash;
        case MenuState::Main:
            return ui_main;
        case MenuState::CarSelect:
            return ui_selectCar;
        case MenuState::CarSelect_Customize:
            return ui_customizeCar;
        case MenuState::CarSelect_Customize_BodyColor:
            return ui_bodyColor;
        case MenuState::CarSelect_Customize_WindowColor:
            return ui_windowColor;
        case MenuState::Store_Car:
            return ui_store_car;
        case MenuState::Store_Driver:
            return ui_store_driver;
        case MenuState::Store_SpecialItem:
            return ui_store_specialItems;
        case MenuState::Store_Musics:
            return ui_store_musics;
    }
    return nullptr;
}

void Base::SetState(MenuState value) {
    // Recorded even when value equals the current state, in which case PreviousState and State
    // become the same.
    _previusState = _state;
    _state = value;
    switch (value) {
        case MenuState::Splash:
        case MenuState::Main:
        case MenuState::CarSelect:
        case MenuState::CarSelect_Customize:
        case MenuState::CarSelect_Customize_BodyColor:
        case MenuState::CarSelect_Customize_WindowColor:
            if (ui_store_console) ui_store_console->Deactivate();
            if (uiGroup) uiGroup->ShowPanel(PanelOf(value));
            break;
        case MenuState::Store_Car:
        case MenuState::Store_Driver:
        case MenuState::Store_SpecialItem:
        case MenuState::Store_Musics:
            if (uiGroup) {
                // A store state needs two panels: the console with its tabs first, then the page
                // that belongs to the state.
                uiGroup->ShowPanel(ui_store_console);
                uiGroup->ShowPanel(PanelOf(value));
            }
            if (ui_store_console) ui_store_console->SetCurrent(value);
            break;
    }
    // This has to come after _state is assigned, because the camera is told the number held there.
    SetCamViewToCurrent();
}

// Shows the player's car and the first state before connecting any clicks. On a first call
// PreviousState is Splash afterwards, whatever startState is, since _state begins as Splash. A
// missing car shower or wallet is logged and the menu still opens.
void Base::Init(MenuState startState) {
    // Panels wired after the menu woke get the shared selection too.
    HandHelperToPanels();
    if (_carShower) {
        _carShower->ShowPlayerCurrentCar();
    } else {
        engine::Log::Warning("[Base] No car shower.");
    }
    SetState(startState);
    WireEvents();
    if (CoinSystem* wallet = CoinSystem::Instance()) {
        wallet->SetState(VisibilityState::IsShowen);
    } else {
        engine::Log::Warning("[Base] No wallet to show.");
    }
    // LoadGraphic is virtual, so a derived menu's version is the one that runs, half a second
    // after Init.
    Invoke([this] { LoadGraphic(); }, kLoadGraphicDelay);
}

// Connects each panel that is present and passes over the null ones, so a panel wired later stays
// deaf until this runs again. The handles are kept in subscriptions_ and cleared first, so that a
// second Init does not leave two handlers on one click.
void Base::WireEvents() {
    subscriptions_.clear();
    // Builds a handler that moves to a fixed state. The state is captured by value because the
    // parameter is gone by the time the click arrives.
    auto go = [this](MenuState s) { return [this, s] { SetState(s); }; };
    if (ui_splash) subscriptions_.emplace_back(ui_splash->OnBackClickEvent.Subscribe(go(MenuState::Main)));
    if (ui_main) {
        subscriptions_.emplace_back(ui_main->OnBackClickEvent.Subscribe(go(MenuState::Splash)));
        subscriptions_.emplace_back(ui_main->OnPlayClick_Event.Subscribe([] {
            if (GameCore* core = GameCore::Instance()) {
                core->StartGame();
            } else {
                engine::Log::Warning("[Base] No GameCore to start the drive.");
            }
        }));
        subscriptions_.emplace_back(ui_main->OnSelectCarClick_Event.Subscribe([this] {
            // The selection is reset before the state changes, so the car page opens on a fresh
            // helper rather than on what was left from the last visit.
            playerCarHelper->Reset();
            SetState(MenuState::CarSelect);
        }));
        subscriptions_.emplace_back(ui_main->OnShopClick_Event.Subscribe(go(MenuState::Store_Car)));
    }
    if (ui_selectCar) {
        subscriptions_.emplace_back(ui_selectCar->OnBackClickEvent.Subscribe(go(MenuState::Main)));
        subscriptions_.emplace_back(ui_selectCar->OnSubmitClickEvent.Subscribe(go(MenuState::Main)));
        subscriptions_.emplace_back(
            ui_selectCar->OnCustomizeClickEvent.Subscribe(go(MenuState::CarSelect_Customize)));
    }
    if (ui_customizeCar) {
        subscriptions_.emplace_back(ui_customizeCar->OnBackClickEvent.Subscribe(go(MenuState::CarSelect)));
        subscriptions_.emplace_back(
            ui_customizeCar->OnCustomizeTypeClickEvent.Subscribe([this](CarCustomizeType t) {
                switch (t) {
                    case CarCustomizeType::BodyColor:
                        SetState(MenuState::CarSelect_Customize_BodyColor);
                        break;
                    case CarCustomizeType::WindowColor:
                        SetState(MenuState::CarSelect_Customize_WindowColor);
                        break;
                }
            }));
    }
    if (ui_bodyColor)
        subscriptions_.emplace_back(
            ui_bodyColor->OnBackClickEvent.Subscribe(go(MenuState::CarSelect_Customize)));
    if (ui_windowColor)
        subscriptions_.emplace_back(
            ui_windowColor->OnBackClickEvent.Subscribe(go(MenuState::CarSelect_Customize)));
    if (ui_store_console) {
        subscriptions_.emplace_back(ui_store_console->OnBackClickEvent.Subscribe([this] {
            // The preview goes back to the player's current car before the main page appears.
            if (_carShower) _carShower->ShowPlayerCurrentCar();
            SetState(MenuState::Main);
        }));
        // The tabs share one handler and each passes its own target state, so a new tab needs only
        // an entry in _buttons.
        for (UI_Store_Console_Button* tab : ui_store_console->_buttons)
            if (tab)
                subscriptions_.emplace_back(
                    tab->OnClickEvent.Subscribe([this](MenuState ms) { Store_Console_Button_OnClick(ms); }));
    }
    if (ui_store_car) {
        subscriptions_.emplace_back(ui_store_car->OnPurchaseCar.Subscribe([this] {
            // The helper and the preview are both brought up to date before the car page opens, so
            // the page does not start from the selection held before the purchase.
            playerCarHelper->Reset();
            if (_carShower) _carShower->ShowPlayerCurrentCar();
            SetState(MenuState::CarSelect);
        }));
    }
}

void Base::Delete() {
    if (_carShower) _carShower->Clear();
    engine::Object::Destroy(gameObject());
}

void Base::Store_Console_Button_OnClick(MenuState ms) {
    // A click on the open tab is dropped here. Passing it on would make PreviousState equal to the
    // current page: a second Store_Car click would lose the Main recorded before it.
    if (ms == _state) return;
    SetState(ms);
}

void Base::SetCamView(int index) {
    if (_camSysView) _camSysView(index);
}

void Base::SetCamViewToCurrent() {
    // _camSys may be empty, and calling an empty std::function throws, hence the test. The camera
    // depends on the numeric values of MenuState, so reordering that enum changes the views.
    if (_camSys) _camSys(static_cast<int>(_state));
}

// Grants a gift whole or not at all: the category, the wallet and the bundle contents are all
// checked before the first amount is added. For coins and gems, item is the amount, so category
// 1200 with item 500 adds 500 coins. For the bundles item is ignored, and 1204 adds the four
// amounts in smallGift.
void Base::OnGiftCollected(int category, int item, const std::string& code) {
    (void)code;  // the code itself grants nothing; the service has already checked it
    const bool known = category == kGiftCoins || category == kGiftGems || category == kGiftSmallBundle ||
                       category == kGiftLargeBundle;
    if (!known) return;
    CoinSystem* wallet = CoinSystem::Instance();
    // Without the wallet a gift would be lost in part; refuse it whole and say so.
    if (!wallet) {
        engine::Log::Error("[Base] No wallet; gift ", category, " not granted.");
        return;
    }
    switch (category) {
        case kGiftCoins:
            wallet->AddCoin(item, false);
            break;
        case kGiftGems:
            wallet->AddGem(item);
            break;
        case kGiftSmallBundle:
        case kGiftLargeBundle: {
            // Unknown contents would grant nothing and lose the gift: refuse it and say so.
            if (!LoadGiftBundles()) {
                engine::Log::Error("[Base] Gift bundles unreadable; gift ", category, " not granted.");
                return;
            }
            const GiftBundle& bundle = category == kGiftSmallBundle ? smallGift : largeGift;
            wallet->AddCoin(bundle.coins, false);
            wallet->AddGem(bundle.gems);
            PlayerReserves::AddFuel(bundle.fuel);
            PlayerReserves::AddNitro(bundle.nitro);
            break;
        }
        default:
            break;
    }
}

// Each press handles one layer and returns. The order of the tests decides which layer wins when
// several are open: message box, currency shop, fuel page, nitro page, then the menu page itself.
void Base::OnBackKey() {
    // What is drawn over the menu closes first, the top one only, as its own close button would.
    if (MessageBox* box = MessageBox::Instance(); box && box->gameObject()->activeSelf()) {
        // A visible No button means the box asks a question, and back answers it with No, so the
        // key never confirms anything. Without that button, OK is the way to close it.
        const bool asking = box->NoButtonObj && box->NoButtonObj->activeSelf();
        if (asking)
            box->OnNoClick();
        else
            box->OnOkClick();
        return;
    }
    if (CurrencyShop* shop = CurrencyShop::Instance(); shop && shop->IsOpen()) {
        shop->OnCloseClick();
        return;
    }
    if (UI_FuelPage* fuel = UI_FuelPage::Instance(); fuel && fuel->isShow) {
        fuel->Hide();
        return;
    }
    if (UI_NitroPage* nitro = UI_NitroPage::Instance(); nitro && nitro->isShow) {
        nitro->Hide();
        return;
    }
    switch (_state) {
        case MenuState::Splash:
            // Nothing behind the splash: leaving the game is the system's business, never a stray key's.
            return;
        case MenuState::Store_Car:
        case MenuState::Store_Driver:
        case MenuState::Store_SpecialItem:
        case MenuState::Store_Musics:
            // The console's arrow is the way out of every store page.
            if (ui_store_console) ui_store_console->OnBackClick();
            return;
        default:
            // Going through the panel instead of calling SetState leaves the choice of the next
            // page to the panel's own back handling.
            if (UIPanel* panel = PanelOf(_state)) panel->OnBackClick();
            return;
    }
}

}  // namespace Menu

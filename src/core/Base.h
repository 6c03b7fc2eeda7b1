#pragma once
// The garage menu: its state machine, the panels of each state and the menu's reactions to them.
// It lives until the drive starts, when the opening sequence deletes it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GiftBundles.h"
#include "core/MenuState.h"
#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/object/singleton.h"

class UIGroup;
class UIPanel;

namespace Menu {

class CarShower;
class PlayerCarHelper;
class UI_Main;
class UI_SelectCar;
class UI_CustomizeCar;
class UI_BodyColor;
class UI_WindowColor;
class UI_Store_Console;
class UI_Store_Car;
class UI_Store_Driver;
class UI_Store_SpecialItems;
class UI_Store_Musics;

class Base : public engine::Component, public engine::Singleton<Base> {
  public:
    static constexpr int kGiftCoins = 1200;
    static constexpr int kGiftGems = 1201;
    static constexpr int kGiftSmallBundle = 1204;
    static constexpr int kGiftLargeBundle = 1205;
    static constexpr float kLoadGraphicDelay = 0.5f;

    // The menu camera; told the state (as its number) on every state change. Empty until the camera
    // exists.
    std::function<void(int)> _camSys;
    // The menu camera's explicit view index, for SetCamView.
    std::function<void(int)> _camSysView;
    CarShower* _carShower = nullptr;
    UIGroup* uiGroup = nullptr;
    UIPanel* ui_splash = nullptr;
    UI_Main* ui_main = nullptr;
    UI_SelectCar* ui_selectCar = nullptr;
    UI_CustomizeCar* ui_customizeCar = nullptr;
    UI_BodyColor* ui_bodyColor = nullptr;
    UI_WindowColor* ui_windowColor = nullptr;
    UI_Store_Console* ui_store_console = nullptr;
    UI_Store_Car* ui_store_car = nullptr;
    UI_Store_Driver* ui_store_driver = nullptr;
    UI_Store_SpecialItems* ui_store_specialItems = nullptr;
    UI_Store_Musics* ui_store_musics = nullptr;
    // The selection the four car panels share; made when the menu is created.
    std::unique_ptr<PlayerCarHelper> playerCarHelper;
    // What the small (1204) and large (1205) gift bundles grant; read from GiftBundles when the menu
    // is created. Until that asset has been read, bundle gifts are refused whole.
    GiftBundle smallGift;
    GiftBundle largeGift;

    Base();
    ~Base() override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    CarShower* GetCarShower() const { return _carShower; }
    MenuState State() const { return _state; }
    void SetState(MenuState value);
    MenuState PreviousState() const { return _previusState; }

    void Init(MenuState startState);
    // Clears the garage preview and destroys the menu object.
    void Delete();
    void Store_Console_Button_OnClick(MenuState ms);
    void SetCamView(int index);
    void SetCamViewToCurrent();
    virtual void LoadGraphic() {}
    void OnGiftCollected(int category, int item, const std::string& code);
    // Escape or the phone's back button: closes what is open over the menu, else goes back a page
    // the way the page's own back arrow does. On the splash it does nothing.
    void OnBackKey();

  private:
    void WireEvents();
    void HandHelperToPanels();
    UIPanel* PanelOf(MenuState state) const;
    bool LoadGiftBundles();

    MenuState _previusState = MenuState::Splash;
    MenuState _state = MenuState::Splash;
    bool giftBundlesLoaded_ = false;
    std::vector<engine::ScopedSubscription> subscriptions_;
};

}  // namespace Menu

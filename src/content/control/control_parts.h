#pragma once
// The pieces of the "Control" scene, each built by its own scene step.
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/object/game_object.h"

class UIPanel;
class TutorialPage;
namespace Menu {
class UI_Settings;
}
namespace engine {
class Transform;
class ParticleSystem;
}  // namespace engine
namespace Menu {
class Base;
class CarShower;
class UI_SelectCar;
class UI_Store_Car;
class Cam;
class UI_Store_Driver;
class UI_Store_Musics;
class UI_Store_SpecialItems;
}  // namespace Menu

namespace content::control {

// The garage stage where the current car stands in the menu, and the menu camera looking at it.
struct Garage {
    engine::Transform* stage = nullptr;
    Menu::CarShower* shower = nullptr;
    engine::ParticleSystem* startParticle = nullptr;
};
Garage BuildGarage(engine::Transform* stagePoint);

// The menu camera on the garage's camera with a viewpoint per menu state (turntables under the car
// views), told every state by the menu; the driver stand on the stage; the drive's billboard taps.
inline constexpr const char* kDriverStandName = "DriverStand";
Menu::Cam* BuildMenuCam(const Garage& garage);
// The run report's "menu_camera" (the view it is on or gliding to, its position and field of view;
// null without the menu camera) and "billboards" (each poster's material, where its middle is on the
// current drive camera's screen in pixels from the bottom-left, and whether it is in view there; null
// outside a drive).
nlohmann::json MenuCamReport();

// The top bar with the coin and gem boards, the currency shop window and the flying coins (whose
// development test fires from testPoint).
void BuildWalletScreens(engine::Transform* testPoint);

// The menu canvas with its panels and the menu component that runs them.
void BuildMenuScreens(Menu::CarShower* shower);
// The customisation screens on the menu canvas: the choice of body paint or window tint and the two
// colour pages, handed to `base` (whose car shower they repaint).
void BuildPaintScreens(engine::GameObject* canvas, Menu::Base* base);

// The settings page (volumes, picture quality, version) with its credits roll, hidden, over `canvas`.
Menu::UI_Settings* BuildSettingsScreens(engine::GameObject* canvas);
// The menu's music (kept for the run) and the drive's radio.
void BuildMusicPlayers();

// The car selection screen ("SelectCar") and the car store page ("StoreCar") on the menu canvas,
// both showing their cars on the garage stage.
Menu::UI_SelectCar* BuildSelectCarScreen(engine::GameObject* canvas, Menu::CarShower* shower);
Menu::UI_Store_Car* BuildStoreCarScreen(engine::GameObject* canvas, Menu::CarShower* shower);
// The run report's "garage": owned models in order, the current model, driver and horn, the radio
// tracks available, the stored volumes and quality tier, and the selection screen's gauges by part
// name while it is up (else null). Null outside the city's scene.
nlohmann::json GarageReport();

// The driver, special-item and music-and-horn store pages on the menu canvas, each drawn over the store
// console. The driver figures stand at the stage's "DriverStand" (made beside the car when the stage has
// none); without a stage the page shows its labels and no figure.
Menu::UI_Store_Driver* BuildStoreDriverPage(engine::GameObject* canvas, engine::Transform* stage);
Menu::UI_Store_SpecialItems* BuildStoreSpecialItemsPage(engine::GameObject* canvas);
Menu::UI_Store_Musics* BuildStoreMusicsPage(engine::GameObject* canvas);

struct PlayScreens {
    std::vector<engine::GameObject*> gameplayCanvases;
    engine::GameObject* loadingObj = nullptr;
    TutorialPage* passengerTutorial = nullptr;
    TutorialPage* repairTutorial = nullptr;  // for the car controller
    TutorialPage* gasTutorial = nullptr;     // for the fuel gauge
};
// The gameplay canvas (controls, fuel gauge, pause), the tutorial pages, the opening overlay, the drive's
// pages (empty tank, fuel and nitro shops with their confetti icons, confetti) and the message box.
PlayScreens BuildPlayScreens();

}  // namespace content::control

#pragma once
// The pieces of the "Control" scene, each built by its own scene step.
#include <vector>

#include "platform/object/game_object.h"

class UIPanel;
class TutorialPage;
namespace engine {
class Transform;
class ParticleSystem;
}  // namespace engine
namespace Menu {
class CarShower;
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

// The top bar with the coin and gem boards, the currency shop window and the flying coins (whose
// development test fires from testPoint).
void BuildWalletScreens(engine::Transform* testPoint);

// The menu canvas with its panels and the menu component that runs them.
void BuildMenuScreens(Menu::CarShower* shower);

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

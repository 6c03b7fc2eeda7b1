#include "content/game_content.h"

#include "content/cars/car_lineup_scene.h"
#include "content/cars/car_models.h"
#include "content/city/CityViewScene.h"
#include "content/control/control_scene.h"
#include "content/demo/demo_scene.h"
#include "content/loading/loading_scene.h"
#include "core/Base.h"
#include "core/GameCore.h"
#include "core/MenuState.h"
#include "core/UIGroup.h"
#include "core/UIPanel.h"
#include "economy/CoinSystem.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/time.h"
#include "platform/ui/canvas_group.h"

namespace content {

void RegisterGameContent(const ContentOptions& options) {
    engine::SceneManager::Register(kLoadingScene, BuildLoadingScene);
    const ControlOptions control{options.autoPlay};
    engine::SceneManager::Register(kControlScene,
                                   [control](engine::SceneBuilder& b) { BuildControlScene(b, control); });
    engine::SceneManager::Register(kDemoScene, BuildDemoScene);
    RegisterCityViewScene();
    RegisterCarTemplates();
    RegisterCarLineupScene();
}

nlohmann::json ReportGameState() {
    nlohmann::json j = nlohmann::json::object();
    Menu::Base* base = Menu::Base::Instance();
    j["menu_state"] = base ? nlohmann::json(Menu::MenuStateName(base->State())) : nlohmann::json(nullptr);
    GameCore* core = GameCore::Instance();
    j["is_game_started"] = core && core->IsGameStarted();
    j["coins"] = CoinSystem::Coin();
    j["gems"] = CoinSystem::Gem();
    j["time_scale"] = engine::Time::timeScale();
    return j;
}

bool MenuIsInteractive() {
    Menu::Base* base = Menu::Base::Instance();
    if (!base || !base->uiGroup) return false;
    UIPanel* panel = base->uiGroup->currentPanel();
    if (!panel || !panel->gameObject()->activeInHierarchy() || !panel->canvasGroup) return false;
    return panel->canvasGroup->alpha >= 1.0f && panel->canvasGroup->interactable;
}

}  // namespace content

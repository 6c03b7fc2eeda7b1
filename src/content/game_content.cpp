#include "content/game_content.h"

#include <cmath>

#include <glm/glm.hpp>

#include "cameras/CamDirector.h"
#include "cameras/CamSys.h"
#include "cameras/CamUnit.h"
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
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "platform/time.h"
#include "platform/ui/canvas_group.h"
#include "vehicle/CarConsumablesSettings.h"
#include "vehicle/CarController.h"
#include "vehicle/CarModel.h"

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
    j["car"] = nullptr;
    j["camera"] = nullptr;
    const CarController* car = CarController::Instance();
    if (car && car->isInited && car->_transform) {
        const glm::vec3 p = car->GetPos();
        const glm::vec3 f = car->_transform->forward();
        float heading = glm::degrees(std::atan2(f.x, f.z));
        if (heading < 0) heading += 360.0f;
        nlohmann::json wear = nullptr;
        if (const CarConsumablesSettings* w = car->_carModel ? car->_carModel->GetSettings() : nullptr)
            wear = {{"wire", w->wire},   {"tire", w->tire}, {"oil", w->oil},
                    {"brake", w->brake}, {"body", w->body}, {"gas", w->gas}};
        nlohmann::json camera = nullptr;
        if (const CamUnit* unit = CamDirector::Current()) {
            const glm::vec3 c = unit->transform()->position();
            camera = {{"name", unit->gameObject()->name()}, {"position", {c.x, c.y, c.z}}};
            if (const engine::Camera* cam = unit->Cam()) camera["fov"] = cam->fieldOfView;
            if (const CamSys* follow = unit->GetComponent<CamSys>()) camera["shake"] = follow->shakeTimer();
        }
        j["camera"] = camera;
        j["car"] = {{"id", car->_carID},  {"position", {p.x, p.y, p.z}},
                    {"heading", heading}, {"speed", car->currentSpeed},
                    {"wear", wear},       {"nitro", CarController::currentNitro()}};
    }
    return j;
}

bool DriveIsReady() {
    const CarController* car = CarController::Instance();
    return car && car->isInited && !car->isBlocked();
}

void PilotBenchDrive(long long frame) {
    CarController* car = CarController::Instance();
    if (!car) return;
    // 60 frames a second: 4 s straight, 1.5 s left, 4 s straight, 1.5 s right, and round again.
    const long long phase = frame % 660;
    car->Acc(true);
    car->Left(phase >= 240 && phase < 330);
    car->Right(phase >= 570);
}

bool MenuIsInteractive() {
    Menu::Base* base = Menu::Base::Instance();
    if (!base || !base->uiGroup) return false;
    UIPanel* panel = base->uiGroup->currentPanel();
    if (!panel || !panel->gameObject()->activeInHierarchy() || !panel->canvasGroup) return false;
    return panel->canvasGroup->alpha >= 1.0f && panel->canvasGroup->interactable;
}

}  // namespace content

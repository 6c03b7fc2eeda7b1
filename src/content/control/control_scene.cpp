#include "content/control/control_scene.h"

#include <algorithm>
#include <memory>

#include "content/audio/ui_sounds.h"
#include "content/challenges/challenge_place.h"
#include "content/city/LaneNetwork.h"
#include "content/city/city_builder.h"
#include "content/city/city_stations.h"
#include "content/city/lane_paths.h"
#include "content/city/traffic_lights.h"
#include "content/control/ads.h"
#include "content/control/attract.h"
#include "content/control/control_parts.h"
#include "content/control/follow_camera.h"
#include "content/control/player_car.h"
#include "content/control/station_screens.h"
#include "content/map/map_screens.h"
#include "content/quality_profiles.h"
#include "content/taxi/fares.h"
#include "content/taxi/passenger_hud.h"
#include "content/traffic/traffic_cars.h"
#include "core/AudioCore.h"
#include "core/GameCore.h"
#include "core/NecessaryInfo.h"
#include "core/QualityManager.h"
#include "core/QualityProfile.h"
#include "core/TutorialManager.h"
#include "navigation/Autopilot.h"
#include "navigation/Neshan.h"
#include "navigation/RouteGuide.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/render/render_settings.h"
#include "platform/ui/event_system.h"
#include "traffic/IntersectionController.h"
#include "vehicle/CarController.h"
#include "vehicle/Fuel.h"
#include "vehicle/FuelUI.h"
#include "vehicle/UI_EmptyFuel.h"

namespace content {

namespace {

using engine::GameObject;

void BuildLight() {
    // Warm late afternoon: the sun low in the west, a soft haze (the quality profile sets its distances).
    engine::Lighting& l = GameObject::Create("Lighting")->AddComponent<engine::SceneLighting>()->lighting;
    l.sunDirection = glm::normalize(glm::vec3(0.75f, -0.45f, 0.2f));
    l.sunColor = {1.0f, 0.88f, 0.70f};
    l.ambientLight = {0.42f, 0.40f, 0.38f};
    l.fogColor = {0.86f, 0.80f, 0.70f, 1.0f};
    // The loader turned fog on with the profile's distances, but a scene starts from its own light and
    // air, so the city takes the same distances from the stored tier's profile.
    l.fog = true;
    l.fogStartDistance = 100.0f;
    l.fogEndDistance = 300.0f;
    const auto profiles = LoadQualityProfiles();
    const int tier = QualityManager::Saved();
    if (tier >= 0 && tier < static_cast<int>(profiles.size()) && profiles[static_cast<std::size_t>(tier)]) {
        l.fogStartDistance = profiles[static_cast<std::size_t>(tier)]->StartFog;
        l.fogEndDistance = profiles[static_cast<std::size_t>(tier)]->EndFog;
    }
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
}

// The taxi waits in front of the garage on the boulevard's near carriageway, in the right-hand lane,
// facing west. Without a garage or a boulevard in the plan it waits at the city's first street.
GameObject* BuildCarAndCamera(const GameObject* city) {
    glm::vec3 start{0.0f};
    float yaw = 270.0f;
    if (const CityLayout* plan = CityLayoutOf(city)) {
        const CityBlock* garage = plan->GarageBlock();
        const CityStreet& street = plan->EastWest(garage ? garage->iz : 0);
        const float x = garage ? garage->rect.Centre().x : street.from.x + 20.0f;
        // Half-way across the near carriageway's outer lane, between the median (or centre line) and
        // the kerb.
        const float inner = 0.5f * street.medianWidth, outer = 0.5f * street.width;
        start = {x, 0.0f, street.centre + inner + 0.6f * (outer - inner)};
    }
    GameObject* car = control::BuildPlayerCar(start, yaw);
    engine::Transform* motor = car->transform()->Find("Motor");
    control::BuildFollowCamera(car->transform(),
                               motor ? motor->gameObject()->GetComponent<engine::BoxCollider>() : nullptr);
    return car;
}

void BuildServices() {
    GameObject* go = GameObject::Create("Services");
    auto* audio = go->AddComponent<AudioCore>();
    audio->BaseAudioMixer = audio::GameMixer();
    auto* quality = go->AddComponent<QualityManager>();
    quality->profiles = LoadQualityProfiles();
    go->AddComponent<NecessaryInfo>();
    go->AddComponent<TutorialManager>();
    control::BuildMusicPlayers();
}

}  // namespace

void BuildControlScene(engine::SceneBuilder& b, const ControlOptions& options) {
    // Held by the steps below: each runs in its own frame of an asynchronous load.
    auto city = std::make_shared<GameObject*>(nullptr);
    auto lanes = std::make_shared<LaneNetwork>();
    auto garage = std::make_shared<control::Garage>();
    b.Step("light", BuildLight);
    // Weaker phones get plainer buildings: the stored tier picks how much facade detail is modelled.
    CityOptions cityOptions;
    cityOptions.detail = std::clamp(QualityManager::Saved(), 0, 2);
    AddCityBuildSteps(b, cityOptions, city.get());
    // The lanes the traffic drives, and the route search over the same lanes.
    b.Step("lanes", [city, lanes] {
        if (const CityLayout* plan = *city ? CityLayoutOf(*city) : nullptr) {
            *lanes = LoadOrBuildLaneNetwork(*plan);
            BuildLanePaths(*lanes, (*city)->transform());
        }
        GameObject* nav = GameObject::Create("Neshan");
        nav->AddComponent<Neshan>();
        nav->AddComponent<RouteGuide>();
    });
    b.Step("garage", [city, garage] { *garage = control::BuildGarage(GarageStageOf(*city)); });
    b.Step("wallet", [garage] { control::BuildWalletScreens(garage->stage); });
    b.Step("menu", [garage] { control::BuildMenuScreens(garage->shower); });
    b.Step("menu camera", [garage] { control::BuildMenuCam(*garage); });
    auto car = std::make_shared<GameObject*>(nullptr);
    b.Step("car", [city, car] { *car = BuildCarAndCamera(*city); });
    b.Step("lights", [city] { BuildDriveTrafficLights(*city); });
    // Computer cars on every lane path built so far; without paths the traffic stays empty.
    b.Step("traffic", [] { BuildTrafficSystem(); });
    auto gameplayCanvas = std::make_shared<GameObject*>(nullptr);
    b.Step("core", [city, garage, car, options, gameplayCanvas] {
        BuildServices();
        control::PlayScreens play = control::BuildPlayScreens();
        // The gauge reads the tank of the car built a step earlier and shows the fuel tutorial when it
        // first runs low; the car shows the repair tutorial when its body first smokes.
        Fuel* tank = *car ? (*car)->GetComponent<Fuel>() : nullptr;
        for (GameObject* canvas : play.gameplayCanvases)
            for (FuelUI* gauge : canvas->GetComponentsInChildren<FuelUI>(true)) {
                if (tank) gauge->fuelScript = tank;
                gauge->GasTutorial = play.gasTutorial;
            }
        if (CarController* controller = *car ? (*car)->GetComponent<CarController>() : nullptr)
            controller->RepairTutorial = play.repairTutorial;
        GameObject* coreGo = GameObject::Create("GameCore");
        auto* core = coreGo->AddComponent<GameCore>();
        core->AutoPlay = options.autoPlay;
        core->_gamePlayCanvases = play.gameplayCanvases;
        core->LoadingObj = play.loadingObj;
        core->PassengerTutorial = play.passengerTutorial;
        *gameplayCanvas = play.gameplayCanvases.empty() ? nullptr : play.gameplayCanvases.front();
        core->_startGameParticle = garage->startParticle;
        if (*city)
            if (engine::Transform* streets = (*city)->transform()->Find(kCityStreetsName))
                core->Ground = streets;
    });
    // The ads: the daily cap, the manager and our house-ad back-end, once NecessaryInfo is there.
    b.Step("ads", [] { control::BuildAds(); });
    // Walkers, waiting fares and the taxi meter, once the car, its camera and the drive's canvas exist.
    b.Step("fares", [city, lanes, car, gameplayCanvas] {
        CarController* controller = *car ? (*car)->GetComponent<CarController>() : nullptr;
        GameObject* camera = GameObject::Find(control::kFollowCameraName);
        // The strip of who is aboard on the drive's canvas, and the gem fare's offer panel.
        const taxi::PassengerHud hud =
            *gameplayCanvas ? taxi::BuildPassengerHud(*gameplayCanvas) : taxi::PassengerHud{};
        BuildFares(*city, *lanes, controller, camera ? camera->transform() : nullptr, *gameplayCanvas,
                   hud.adPanel);
    });
    // The minimap and the map button on the drive's canvas, the full map over it, and the route line.
    b.Step("map", [city, car, gameplayCanvas] {
        const CityLayout* plan = *city ? CityLayoutOf(*city) : nullptr;
        if (!plan || !*car || !*gameplayCanvas) return;
        map::BuildMapScreens(*plan, (*city)->transform()->position(), *gameplayCanvas, (*car)->transform(),
                             GarageStageOf(*city));
    });
    // The gas stations' pump page and the low-fuel marker that points to the nearest station.
    b.Step("stations",
           [city, car, gameplayCanvas] { control::BuildStationScreens(*city, *car, *gameplayCanvas); });
    // The daily challenges: the manager (kept across loads), the alert on the drive's canvas, the panel
    // and the marked bay at the square that opens it.
    b.Step("challenges",
           [city, gameplayCanvas] { challenges::BuildDailyChallenges(*city, *gameplayCanvas); });
    // The autopilot presses the car's buttons, heeds the boulevard's signals and buys the emergency
    // refill from the empty-tank page. It rides on the route guide's object, made early in the load.
    // Always there, switched on for --autopilot and by the attract mode.
    b.Step("autopilot", [city, car, options] {
        GameObject* nav = GameObject::Find("Neshan");
        auto* pilot = nav ? nav->AddComponent<Autopilot>() : nullptr;
        if (!pilot) return;
        pilot->SetEnabled(options.autopilot);
        pilot->car = *car ? (*car)->GetComponent<CarController>() : nullptr;
        if (GameObject* lights = GameObject::Find(kTrafficLightsName))
            pilot->intersections = lights->GetComponentsInChildren<IntersectionController>(true);
        if (GameObject* page = GameObject::Find("EmptyFuelCanvas"))
            pilot->emptyFuelPage = page->GetComponent<UI_EmptyFuel>();
        // It fills up at the city's gas stations: in over the entry driveway, out over the exit one.
        for (const StationPlace& s : CityStationPlaces(*city))
            if (s.kind == StationPlace::Kind::GasStation)
                pilot->gasStations.push_back({s.entry, s.service, s.exit});
    });
    // The attract mode behind the splash screen: the same autopilot, on a copy of the progress.
    if (!options.autoPlay)
        b.Step("attract", [options, car] {
            auto* attract = GameObject::Create("AttractMode")->AddComponent<control::AttractMode>();
            attract->idleSeconds = control::AttractTuning::Get().idleSeconds;
            attract->startAtOnce = options.attract;
            attract->card = control::BuildAttractCard();
            // Components wake when the scene does: the ones built earlier are found by name.
            if (GameObject* coreGo = GameObject::Find("GameCore"))
                if (auto* core = coreGo->GetComponent<GameCore>())
                    attract->tutorials = {core->PassengerTutorial};
            if (CarController* c = *car ? (*car)->GetComponent<CarController>() : nullptr)
                attract->tutorials.push_back(c->RepairTutorial);
            GameObject* nav = GameObject::Find("Neshan");
            engine::Ref<Autopilot> pilot(nav ? nav->GetComponent<Autopilot>() : nullptr);
            attract->setAutopilot = [pilot](bool on) {
                if (Autopilot* p = pilot.get()) p->SetEnabled(on);
            };
        });
}

}  // namespace content

/*
 * Connects the game's content to the program that runs it. RegisterGameContent ties scene names to
 * their builders at the start; after that, DriveIsReady and MenuIsInteractive tell when a drive or
 * the menu can take input, PilotBenchDrive steers the car frame by frame, and ReportGameState
 * takes a JSON snapshot of the running game. They reach the game through its global instances,
 * which may be absent depending on the scene, so these are tested before use. Only PilotBenchDrive
 * keeps state of its own between calls.
 */
#include "content/game_content.h"
#include "content/control/ads.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "cameras/CamDirector.h"
#include "cameras/CamSys.h"
#include "cameras/CamUnit.h"
#include "content/cars/car_lineup_scene.h"
#include "content/cars/car_models.h"
#include "content/city/CityViewScene.h"
#include "content/city/LaneViewScene.h"
#include "content/city/city_builder.h"
#include "content/city/traffic_lights.h"
#include "content/control/control_parts.h"
#include "content/control/control_scene.h"
#include "content/control/paint_screens.h"
#include "content/control/station_screens.h"
#include "content/demo/demo_scene.h"
#include "content/loading/loading_scene.h"
#include "content/people/figures.h"
#include "content/taxi/PassengerPointsScene.h"
#include "content/traffic/traffic_view_scene.h"
#include "core/Base.h"
#include "core/GameCore.h"
#include "core/MenuState.h"
#include "core/UIGroup.h"
#include "core/UIPanel.h"
#include "economy/CoinSystem.h"
#include "economy/DailyChallengeManager.h"
#include "economy/DataBase_Car.h"
#include "economy/DriverDatabase.h"
#include "economy/UtilityDatabase.h"
#include "menus/RadioPlayer.h"
#include "menus/UI_Settings.h"
#include "navigation/Autopilot.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/slider.h"
#include "street/PedestrianArea.h"
#include "street/PedestrianPawn.h"
#include "street/PedestrianPool.h"
#include "taxi/ArrowTargetPointer.h"
#include "taxi/CarPassengerSystem.h"
#include "taxi/Passenger.h"
#include "taxi/PassengerManager.h"
#include "taxi/PassengerProfile.h"
#include "traffic/RedLightRecord.h"
#include "traffic/TrafficSystem.h"
#include "vehicle/CarConsumablesSettings.h"
#include "vehicle/CarController.h"
#include "vehicle/CarHorn.h"
#include "vehicle/CarModel.h"

namespace content {

// Registering stores a builder under a name, so this has to run before a scene is loaded by that
// name.
void RegisterGameContent(const ContentOptions& options) {
    engine::SceneManager::Register(kLoadingScene, BuildLoadingScene);
    // Autopilot implies the first flag: with autopilot alone set, the first two values are both
    // true.
    const ControlOptions control{options.autoPlay || options.autopilot, options.autopilot, options.attract};
    // The options are captured by value, since the builder can run long after this function and
    // its locals are gone.
    engine::SceneManager::Register(kControlScene,
                                   [control](engine::SceneBuilder& b) { BuildControlScene(b, control); });
    engine::SceneManager::Register(kDemoScene, BuildDemoScene);
    RegisterCityViewScene();
    RegisterLaneViewScene();
    RegisterPassengerPointsScenes();
    RegisterTrafficViewScenes();
    RegisterFiguresScene();
    RegisterCarTemplates();
    RegisterCarLineupScene();
}

namespace {

// Missing parts show up in two ways: the owned drivers and the playlist stay empty arrays, while
// the horn and the horn button become null. An empty list therefore does not tell a missing
// database from one with nothing owned.
nlohmann::json StoresReport() {
    nlohmann::json owned = nlohmann::json::array(), playlist = nlohmann::json::array();
    if (const DriverDatabase* drivers = DriverDatabase::Instance())
        for (const DataBase_Driver& d : drivers->drivers)
            if (d.IsAvailble()) owned.push_back(d.name);
    nlohmann::json horn = nullptr;
    if (const UtilityDatabase* utility = UtilityDatabase::Instance()) {
        for (const MusicItem& m : utility->musicItems)
            if (m.IsAvailable()) playlist.push_back(m.name);
        if (const HornItem* h = utility->GetCurrentHorn()) horn = h->name;
    }
    nlohmann::json button = nullptr;
    // Stays null unless the object, its CarHorn and the horn's source all exist. A source without
    // a clip still gives an entry, with a null clip.
    if (engine::GameObject* go = engine::GameObject::Find("HornButton"))
        if (const CarHorn* carHorn = go->GetComponent<CarHorn>(); carHorn && carHorn->Source)
            button = {{"clip", carHorn->Source->clip ? nlohmann::json(carHorn->Source->clip->name())
                                                     : nlohmann::json(nullptr)},
                      {"playing", carHorn->Source->isPlaying()}};
    return {{"driver", DriverDatabase::Current()},
            {"drivers_owned", owned},
            {"horn", horn},
            {"playlist", playlist},
            {"horn_button", button}};
}

}  // namespace

// Builds the snapshot section by section and can be called in any scene. Most optional sections
// are set to null first and filled only if their system exists, so a reader finds the key either
// way and can take null as "not here now".
nlohmann::json ReportGameState() {
    nlohmann::json j = nlohmann::json::object();
    Menu::Base* base = Menu::Base::Instance();
    // Both arms are wrapped in json because the two sides of ?: need one common type, and a name
    // and nullptr have none that would do. The same wrapping recurs below.
    j["menu_state"] = base ? nlohmann::json(Menu::MenuStateName(base->State())) : nlohmann::json(nullptr);
    GameCore* core = GameCore::Instance();
    // Without a GameCore this gives false, not null.
    j["is_game_started"] = core && core->IsGameStarted();
    j["coins"] = CoinSystem::Coin();
    j["gems"] = CoinSystem::Gem();
    j["time_scale"] = engine::Time::timeScale();
    // The radio: whether a drive switched it on, and the catalogue name of the track on air.
    const RadioPlayer* radio = RadioPlayer::Instance();
    j["radio"] = radio ? nlohmann::json{{"active", radio->IsActive()}, {"track", radio->CurrentTrack()}}
                       : nlohmann::json(nullptr);
    // The settings page as the player sees it: shown or not, the three sliders, the greyed-out tier.
    j["settings"] = nullptr;
    if (const Menu::UI_Settings* settings = Menu::UI_Settings::Instance()) {
        nlohmann::json disabled = nlohmann::json::array();
        // Lists positions in GraphicButtons, not names: if only the third button is greyed out,
        // the result is [2]. Empty slots are skipped but still count towards the position.
        for (std::size_t i = 0; i < settings->GraphicButtons.size(); ++i)
            if (settings->GraphicButtons[i] && !settings->GraphicButtons[i]->interactable)
                disabled.push_back(i);
        const auto value = [](const engine::Slider* s) {
            return s ? nlohmann::json(s->value()) : nlohmann::json(nullptr);
        };
        j["settings"] = {{"shown", settings->obj && settings->obj->activeInHierarchy()},
                         {"music", value(settings->musicSlider)},
                         {"sfx", value(settings->sfxSlider)},
                         {"dialogue", value(settings->dialogueSlider)},
                         {"disabled_tiers", disabled}};
    }
    j["car"] = nullptr;
    j["camera"] = nullptr;
    const CarController* car = CarController::Instance();
    // The camera is filled in here too, so until the car is set up both sections stay null, even
    // if a camera is already active.
    if (car && car->isInited && car->_transform) {
        const glm::vec3 p = car->GetPos();
        const glm::vec3 f = car->_transform->forward();
        // Taking x before z makes this a compass-style angle: 0 along +z and 90 along +x. atan2
        // gives negative values for the other half, so facing -x yields -90, which the next line
        // turns into 270.
        float heading = glm::degrees(std::atan2(f.x, f.z));
        if (heading < 0) heading += 360.0f;
        nlohmann::json wear = nullptr;
        // A car without a model or without settings reports null wear, and the rest of its entry
        // is still written.
        if (const CarConsumablesSettings* w = car->_carModel ? car->_carModel->GetSettings() : nullptr)
            wear = {{"wire", w->wire},   {"tire", w->tire}, {"oil", w->oil},
                    {"brake", w->brake}, {"body", w->body}, {"gas", w->gas}};
        nlohmann::json camera = nullptr;
        if (const CamUnit* unit = CamDirector::Current()) {
            const glm::vec3 c = unit->transform()->position();
            camera = {{"name", unit->gameObject()->name()}, {"position", {c.x, c.y, c.z}}};
            // The fov and shake keys are added only when the unit has the matching component, so a
            // reader must expect them to be missing rather than null.
            if (const engine::Camera* cam = unit->Cam()) camera["fov"] = cam->fieldOfView;
            if (const CamSys* follow = unit->GetComponent<CamSys>()) camera["shake"] = follow->shakeTimer();
        }
        j["camera"] = camera;
        // held_by_passenger: a fare walking to or from the door holds the car still.
        // model and acc_speed: the catalogue model the drive built, and its wear-reduced top speed value.
        j["car"] = {{"id", car->_carID},
                    {"model", car->_carData ? nlohmann::json(CarEnumName(car->_carData->carEnum))
                                            : nlohmann::json(nullptr)},
                    {"acc_speed", car->accSpeed()},
                    {"position", {p.x, p.y, p.z}},
                    {"heading", heading},
                    {"speed", car->currentSpeed},
                    {"wear", wear},
                    {"nitro", CarController::currentNitro()},
                    {"held_by_passenger", car->isBlockByPassenger()}};
    }
    // Computer cars: those driving (or lying wrecked) and every car the pool holds.
    j["stations"] = control::StationsReport();
    j["paint"] = control::PaintReport();
    j["garage"] = control::GarageReport();
    j["traffic"] = nullptr;
    // The red light count and the lit intersections do not come from the traffic system, yet they
    // are reported only while it exists.
    if (const TrafficSystem* traffic = TrafficSystem::Instance())
        j["traffic"] = {{"active", traffic->ActiveCount()},
                        {"target", traffic->TargetCount()},
                        {"pooled", traffic->carPool.size()},
                        {"red_runs", RedLightRecord::Count()},
                        {"lights", LitIntersectionCount()}};
    // Fares: those waiting in the street (waiting_list: profile and where each stands), those aboard in
    // boarding order (aboard_list: profile, still walking to the door, trip seconds counted and
    // allowed), those set down or put out still standing where they left (exiting), the profiles drawn
    // this drive (drawn), and what the on-screen arrow points at (arrow: shown, target; null without an
    // arrow).
    j["passengers"] = nullptr;
    if (const CarPassengerSystem* meter = CarPassengerSystem::Instance) {
        const auto& aboard = meter->GetPassengers();
        const auto vec = [](glm::vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); };
        const auto profileName = [](const Passenger* p) {
            return p->profile ? nlohmann::json(p->profile->name) : nlohmann::json(nullptr);
        };
        // Without a PassengerManager these three stay 0 and the waiting list stays empty; those
        // aboard are still reported, as they come from the meter.
        int waiting = 0, exiting = 0, drawn = 0;
        nlohmann::json waitingList = nlohmann::json::array(), aboardList = nlohmann::json::array();
        if (const PassengerManager* manager = PassengerManager::Instance) {
            drawn = manager->spawnCount;
            for (const Passenger* p : manager->activePassengers) {
                if (!p) continue;
                // Counted before the idle test below, which would otherwise skip passengers on
                // their way out. The bool adds 1 or 0.
                exiting += p->IsExiting();
                // Being idle is not enough to count as waiting: a passenger already on the meter's
                // list is reported among those aboard, and without the search could appear in both
                // lists.
                if (!p->IsIdle() || std::find(aboard.begin(), aboard.end(), p) != aboard.end()) continue;
                ++waiting;
                waitingList.push_back(
                    {{"profile", profileName(p)}, {"position", vec(p->transform()->position())}});
            }
        }
        for (const Passenger* p : aboard)
            aboardList.push_back({{"profile", profileName(p)},
                                  {"boarding", p->IsBoarding()},
                                  {"time_in_car", p->timeInCar},
                                  {"time_allowed", p->estimatedTimeToReach}});
        nlohmann::json destination = nullptr;
        // Stays null until there is an active passenger and that passenger has a destination.
        if (const Passenger* active = meter->GetActivePassenger(); active && active->destination)
            destination = vec(active->destination->position());
        nlohmann::json arrow = nullptr;  // the scene has none
        if (const ArrowTargetPointer* pointer = meter->arrow) {
            arrow = {{"shown", false}, {"target", nullptr}};
            // Tests the whole chain of parents, so an arrow under a switched-off parent counts as
            // not shown. The target is reported independently, and may be set while the arrow is
            // hidden.
            arrow["shown"] = pointer->arrow && pointer->arrow->gameObject()->activeInHierarchy();
            if (pointer->target) arrow["target"] = vec(pointer->target->position());
        }
        j["passengers"] = {{"waiting", waiting},
                           {"waiting_list", waitingList},
                           {"aboard", aboard.size()},
                           {"aboard_list", aboardList},
                           {"exiting", exiting},
                           {"drawn", drawn},
                           {"delivered", meter->deliveredCount},
                           {"earned", {{"coins", meter->earnedCoins}, {"gems", meter->earnedGems}}},
                           {"active_destination", destination},
                           {"arrow", arrow}};
    }
    // The autopilot's fares delivered, stuck recoveries and metres driven.
    j["autopilot"] = nullptr;
    // The distance test keeps the figures in the report after the autopilot is switched off,
    // provided it has driven; one that is off and has not moved leaves the section null.
    if (const Autopilot* pilot = Autopilot::Instance();
        pilot && (pilot->enabled() || pilot->distance() > 0.0f))
        j["autopilot"] = {{"fares", pilot->fares()},
                          {"stuck", pilot->stuck()},
                          {"distance", pilot->distance()},
                          {"refuels", pilot->refuels()}};
    // Today's daily challenge: the day of the series, its deed, the deeds counted and needed.
    j["challenge"] = nullptr;
    if (const DailyChallengeManager* challenges = DailyChallengeManager::Instance()) {
        const DailyChallengeDay* day = challenges->GetCurrentDay();
        // With no current day only the type turns null; index, progress and goal are still asked
        // of the manager.
        j["challenge"] = {{"day", challenges->GetCurrentDayIndex()},
                          {"type", day ? nlohmann::json(std::string(ChallengeTypeName(day->ChallengeType)))
                                       : nlohmann::json(nullptr)},
                          {"progress", challenges->GetCurrentProgress()},
                          {"goal", challenges->GetCurrentRequired()}};
    }
    // Ads watched to the end this run, and how many of them paid a reward.
    j["ads"] = nullptr;
    if (const control::AdCounter* ads = control::AdCounter::Instance)
        j["ads"] = {{"shown", ads->shown}, {"rewarded", ads->rewarded}};
    // The stores: the chosen driver and those owned, the chosen horn, the tracks on the radio's playlist,
    // and the drive's horn button (the clip it plays, whether it sounds now).
    j["stores"] = StoresReport();
    j["walkers"] = nullptr;
    // Walkers out now, those running from the car, and those standing outside their area's outline.
    if (const PedestrianPool* walkers = PedestrianPool::Instance()) {
        int fleeing = 0, outside = 0;
        for (const PedestrianPawn* w : walkers->All()) {
            // A walker needs an area for the outline test below, so one without it is left out of
            // both counts, as are inactive ones.
            if (!w || !w->area || !w->gameObject()->activeInHierarchy()) continue;
            fleeing += w->isAvoiding;
            outside += !w->area->IsInsidePolygon(w->transform()->position());
        }
        // The active figure comes from the pool's own bookkeeping, not from the loop: a capacity
        // of 40 with 28 idle gives 12. It can differ from the number of walkers the loop examined.
        j["walkers"] = {{"active", walkers->Capacity() - walkers->IdleCount()},
                        {"fleeing", fleeing},
                        {"outside_area", outside}};
    }
    // Merges the menu camera's keys into the top level. A key that already exists is overwritten,
    // so this report's names must stay distinct from those above.
    j.update(control::MenuCamReport());
    return j;
}

// True once the car exists, has finished its setup and nothing blocks it. It can turn false again
// during a drive, when the car becomes blocked.
bool DriveIsReady() {
    const CarController* car = CarController::Instance();
    return car && car->isInited && !car->isBlocked();
}

// Call it once a frame with a rising frame number, starting from 0 when the car is already there.
// The route is planned on frame 0 alone, and a call without a car returns before reaching that.
void PilotBenchDrive(long long frame) {
    CarController* car = CarController::Instance();
    if (!car || !car->_transform) return;
    // Laps round the two blocks west of the garage, through four intersections: full throttle on the
    // straights, steering on the spot (throttle off, which tightens the turn) when the next corner is
    // well off the nose.
    static std::vector<glm::vec2> route;
    static std::size_t next = 0;
    // The route and the corner index are static and outlive a drive, so a new run has to drop the
    // old ones before it looks for a city.
    if (frame == 0) {
        route.clear();
        next = 0;
        const engine::GameObject* city = engine::GameObject::Find(kCityRootName);
        const CityLayout* plan = city ? CityLayoutOf(city) : nullptr;
        const CityBlock* garage = plan ? plan->GarageBlock() : nullptr;
        // The route uses the street indices one below the garage's in both directions, so a garage
        // in the first row or column would give -1. The route then stays empty and the car weaves
        // instead.
        if (garage && garage->ix >= 1 && garage->iz >= 1) {
            const auto at = [plan](int ns, int ew) {
                // The second component holds world z, not height; the code below pairs it with p.z
                // and the z parts of the car's axes.
                return glm::vec2(plan->NorthSouth(ns).centre, plan->EastWest(ew).centre);
            };
            const int west = garage->ix - 1, east = garage->ix + 1, north = garage->iz,
                      south = garage->iz - 1;
            // Corners in driving order, forming a loop two street steps wide and one deep. With
            // the garage at 3, 2 they are (2, 2), (2, 1), (4, 1) and (4, 2), and then round again.
            route = {at(west, north), at(west, south), at(east, south), at(east, north)};
        }
    }
    const glm::vec3 p = car->GetPos();
    bool steerOnly = false, left = false, right = false;
    if (!route.empty()) {
        glm::vec2 to = route[next] - glm::vec2(p.x, p.z);
        // A corner counts as reached from 9 units away, so the turn begins before the car is on
        // top of it. The vector is taken again at once, so this frame already steers for the next
        // corner, and the normalise below is kept away from a zero length.
        if (glm::length(to) < 9.0f) {
            next = (next + 1) % route.size();
            to = route[next] - glm::vec2(p.x, p.z);
        }
        const glm::vec3 f = car->_transform->forward(), r = car->_transform->right();
        const glm::vec2 dir = glm::normalize(to);
        // On level ground these are the cosine and sine of the angle to the corner. A corner 10
        // degrees to the right gives about 0.98 and 0.17, so throttle stays on while steering
        // right; one at 90 degrees gives 0 and 1, so the car only steers.
        const float ahead = glm::dot(dir, glm::vec2(f.x, f.z)), side = glm::dot(dir, glm::vec2(r.x, r.z));
        steerOnly = ahead < 0.94f;  // more than about 20 degrees off
        // The band between -0.05 and 0.05, about 3 degrees each way, steers neither way and stops
        // the car from twitching left and right on a straight.
        right = side > 0.05f;
        left = side < -0.05f;
    } else {
        // No plan to follow: straight on with a weave every few seconds.
        const long long phase = frame % 660;
        left = phase >= 240 && phase < 330;
        right = phase >= 570;
    }
    // All three controls are set on each call, including to false, so a turn held in the last
    // frame is let go when it is no longer wanted.
    car->Acc(!steerOnly);
    car->Left(left);
    car->Right(right);
}

// True only when the current panel is on screen, fully opaque and accepting input. Requiring full
// alpha makes a caller wait out a fade, when the panel is already active but not yet settled.
bool MenuIsInteractive() {
    Menu::Base* base = Menu::Base::Instance();
    if (!base || !base->uiGroup) return false;
    UIPanel* panel = base->uiGroup->currentPanel();
    if (!panel || !panel->gameObject()->activeInHierarchy() || !panel->canvasGroup) return false;
    return panel->canvasGroup->alpha >= 1.0f && panel->canvasGroup->interactable;
}

}  // namespace content

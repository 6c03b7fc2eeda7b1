/*
 * Assembles the fares for a drive scene and, on request, moves the car beside one. BuildFares
 * reads the tuning, builds the figure pool, walkers and inactive templates, fills the
 * PassengerManager before waking it, and then sets up the CarPassengerSystem with the drop-off
 * template and the arrow. PlaceCarAt works afterwards through the current car, meter and manager
 * instances, and takes the lane beside a fare or drop-off from the current nav graph.
 */
#include "content/taxi/fares.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/challenges/challenge_place.h"
#include "content/city/CityLayout.h"
#include "content/city/city_builder.h"
#include "content/people/figures.h"
#include "content/people/pedestrian_areas.h"
#include "content/taxi/passenger_callout.h"
#include "content/taxi/passenger_points.h"
#include "content/taxi/passenger_visuals.h"
#include "core/GameCore.h"
#include "navigation/Neshan.h"
#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/nav/nav_graph.h"
#include "platform/nav/nav_system.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/sprite_renderer.h"
#include "street/PedestrianPool.h"
#include "street/PeopleRandom.h"
#include "taxi/ArrowTargetPointer.h"
#include "taxi/CarPassengerSystem.h"
#include "taxi/Destination.h"
#include "taxi/Passenger.h"
#include "taxi/PassengerManager.h"
#include "taxi/PassengerProfile.h"
#include "vehicle/CarController.h"

namespace content {

using engine::GameObject;

// Gives nullopt only when the JSON is not an object. The tables below pair each field name with a
// pointer into t, so a new number needs a row there as well as its member.
std::optional<FareTuning> FareTuning::FromJson(const nlohmann::json& json) {
    engine::JsonFields f(json, "FareTuning");
    if (!f.IsObject()) return std::nullopt;
    FareTuning t;
    constexpr float kBig = 10000.0f;
    const std::pair<const char*, float*> floats[] = {
        {"pickUpRange", &t.pickUpRange},
        {"dropRange", &t.dropRange},
        {"spawnRadius", &t.spawnRadius},
        {"crowdness", &t.crowdness},
        {"deactivationDistance", &t.deactivationDistance},
        {"deactivationDistanceExited", &t.deactivationDistanceExited},
        {"minPassengerDistance", &t.minPassengerDistance},
        {"minDestinationDuplicateDistance", &t.minDestinationDuplicateDistance},
        {"minDestinationToSpawnDistance", &t.minDestinationToSpawnDistance},
        {"requestForTaxiAudioDistance", &t.requestForTaxiAudioDistance},
        {"requestForTaxiDelay", &t.requestForTaxiDelay},
    };
    // Float fails for a missing field and for an unusable one alike, so Has tells them apart: this
    // message is for the missing ones only.
    for (const auto& [name, field] : floats)
        if (!f.Float(name, *field, 0.0f, kBig) && !f.Has(name))
            engine::Log::Error("[FareTuning] field \"", name, "\" missing");
    const std::pair<const char*, int*> ints[] = {
        {"maxCapacity", &t.maxCapacity}, {"maxPassenger", &t.maxPassenger}, {"figures", &t.figures}};
    // The counts are read with a range of 1 to 1000, so zero is not accepted for capacity,
    // passengers or figures.
    for (const auto& [name, field] : ints)
        if (!f.Int(name, *field, 1, 1000) && !f.Has(name))
            engine::Log::Error("[FareTuning] field \"", name, "\" missing");
    // The shared float range lets this through up to 10000, so the share is capped separately: 1.5
    // becomes 1.
    if (t.crowdness > 1.0f) {
        engine::Log::Error("[FareTuning] crowdness is a share of the spawn points, at most 1");
        t.crowdness = 1.0f;
    }
    f.WarnUnknownFields();
    return t;
}

FareTuning FareTuning::Get() {
    // Returned as a copy, so a caller that changes its tuning leaves the kept one as it was.
    if (const FareTuning* t = engine::Resources::LoadKept<FareTuning>(kAssetPath)) return *t;
    engine::Log::Error("[FareTuning] the ", kAssetPath,
                       " asset could not be read; the built-in values are used");
    return FareTuning{};
}

namespace {

// The profile's badge over a waiting fare: the picture name in the profiles asset picks a cell of the
// icon atlas; the ordinary fare has none.
void ResolveIcons(const std::vector<std::shared_ptr<PassengerProfile>>& profiles) {
    const ProfileIcons& icons = PassengerProfileIcons();
    const std::pair<const char*, const engine::UiSprite*> known[] = {
        {"Icons/Passenger_VIP", &icons.vip},         {"Icons/Passenger_Charter", &icons.charter},
        {"Icons/Passenger_Timed", &icons.timed},     {"Icons/Passenger_Gem", &icons.gem},
        {"Icons/Passenger_Luggage", &icons.luggage},
    };
    for (const auto& profile : profiles) {
        if (!profile || profile->icon.empty()) continue;
        // A picture name outside the table, or an atlas cell that is empty, leaves the profile's
        // Icon and IconRect as they were loaded.
        for (const auto& [name, sprite] : known)
            if (profile->icon == name && *sprite) {
                profile->Icon = sprite->texture;
                profile->IconRect = SpriteRectOf(*sprite);
            }
    }
}

// The passenger every spawn copies: the ring on the pavement, a trigger the driver on foot will find,
// the badge over his head and his voice.
GameObject* BuildPassengerTemplate(engine::Transform* shelf, const FareTuning& tuning) {
    GameObject* root = GameObject::Create("Passenger", shelf);
    auto* p = root->AddComponent<Passenger>();
    p->areaObj = BuildPickupRing(root->transform());
    // The trigger sits on a child of its own so that the layer set here applies to it and not to
    // the whole passenger.
    GameObject* collider = GameObject::Create("Collider", root->transform());
    collider->SetLayer(engine::Layers::IgnoreRaycast);
    collider->transform()->SetLocalPosition({0.0f, 0.9f, 0.0f});
    auto* sphere = collider->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.5f);
    sphere->SetIsTrigger(true);
    p->coliderObj = collider;
    // The VIP picture is only the badge's first one. The renderer is kept in p->icon so that the
    // picture can be changed later, and the badge starts hidden.
    GameObject* badge = BuildProfileIcon(root->transform(), PassengerProfileIcons().vip);
    p->icon = badge->GetComponentInChildren<engine::SpriteRenderer>(true);
    badge->SetActive(false);
    p->_as = root->AddComponent<engine::AudioSource>();
    p->_as->spatialBlend = 1.0f;
    // A mask with one bit per layer, not the layer's number: layer 6 would give 64.
    p->carLayer = 1u << engine::Layers::PlayerCar;
    p->requestForTaxiAudioDistance = tuning.requestForTaxiAudioDistance;
    p->requestForTaxiDelay = tuning.requestForTaxiDelay;
    return root;
}

// The drop-off marker with its face, turned to the camera by its Destination.
GameObject* BuildDropTemplate(engine::Transform* shelf) {
    GameObject* marker = BuildDropMarkerTemplate();
    marker->transform()->SetParent(shelf, false);
    // Added once the marker hangs on the inactive shelf, so that the component does not wake on
    // the template itself.
    auto* d = marker->AddComponent<Destination>();
    // Pin and image are optional: a marker without one of these children leaves that field unset.
    if (engine::Transform* pin = marker->transform()->Find("Pin")) d->PinObj = pin->gameObject();
    d->Avatar = marker->transform()->Find("Avatar");
    if (engine::Transform* image = marker->transform()->Find("Avatar/AvatarImage"))
        d->AvatarImage = image->gameObject()->GetComponent<engine::SpriteRenderer>();
    return marker;
}

// The installed hooks outlive no scene: they ask for whatever instance is current.
void InstallHooks() {
    // With no Neshan running, done is never called, so a caller must not wait on an answer. The
    // lambdas capture nothing and therefore hold no pointer into a scene that has gone.
    Passenger::RouteLength = [](glm::vec3 from, glm::vec3 to, std::function<void(float)> done,
                                const engine::Object* requester) {
        if (Neshan* n = Neshan::Instance()) n->GetLength(from, to, std::move(done), requester);
    };
    // Without a GameCore the game counts as not started.
    PassengerManager::IsGameStarted = [] {
        const GameCore* core = GameCore::Instance();
        return core && core->IsGameStarted();
    };
}

}  // namespace

// The city, camera and canvas may each be null. Without a city plan there are no pavement areas
// and the manager's place lists stay empty; without a camera there is no arrow; without a canvas,
// no call-out. The manager and meter are made in every case.
Fares BuildFares(GameObject* city, const LaneNetwork& lanes, CarController* car, engine::Transform* camera,
                 GameObject* canvas, UI_PassengerAd* adPanel) {
    const FareTuning tuning = FareTuning::Get();
    InstallHooks();
    PeopleRandom::SeedFromGame();
    GameObject* root = GameObject::Create("Fares");
    // Enough figures up front for the busiest street's walkers and every fare out at once, so a drive
    // does not grow the pool as it goes.
    BuildNpcPawnPool(root->transform(), tuning.figures);

    const CityLayout* plan = city ? CityLayoutOf(city) : nullptr;
    if (plan) {
        BuildPedestrianAreas(*plan, city->transform());
        // The walkers outlive the scene: a drive scene loaded again finds them still there.
        if (!PedestrianPool::Instance()) BuildPedestrianPool();
    }

    GameObject* shelf = GameObject::Create("Fare templates", root->transform());
    // Switched off before the templates are put under it: whatever hangs here is inactive through
    // its parent, so the originals neither show nor run while their own active flags stay on for
    // the copies.
    shelf->SetActive(false);
    GameObject* passengerTemplate = BuildPassengerTemplate(shelf->transform(), tuning);
    GameObject* dropTemplate = BuildDropTemplate(shelf->transform());

    Fares fares;
    GameObject* managerGo = GameObject::Create("PassengerManager", root->transform());
    managerGo->SetActive(false);  // woken once it holds its places and profiles
    auto* manager = managerGo->AddComponent<PassengerManager>();
    manager->car = car;
    manager->passengerPrefab = passengerTemplate;
    if (plan) {
        const PassengerPoints points = BuildPassengerPoints(*plan, lanes, root->transform());
        manager->spawnPoints = points.spawnPoints;
        manager->bagPoints = points.bagPoints;
        manager->destinations = points.destinations;
    }
    manager->profiles = PassengerProfile::LoadAll();
    // Has to follow LoadAll and come before the manager wakes. The list holds shared pointers, so
    // the icons are written into the very profiles the manager keeps.
    ResolveIcons(manager->profiles);
    manager->spawnRadius = tuning.spawnRadius;
    manager->crowdness = tuning.crowdness;
    manager->deactivationDistance = tuning.deactivationDistance;
    manager->deactivationDistanceExited = tuning.deactivationDistanceExited;
    manager->MaxPassenger = tuning.maxPassenger;
    manager->minPassengerDistance = tuning.minPassengerDistance;
    manager->minDestinationDuplicateDistance = tuning.minDestinationDuplicateDistance;
    manager->minDestinationToSpawnDistance = tuning.minDestinationToSpawnDistance;
    const PassengerEffects fx = BuildPassengerEffects(root->transform());
    manager->coinParticle = fx.coin;
    manager->gemParticle = fx.gem;
    manager->smokeParticle = fx.smoke;
    manager->CoinSfx = fx.coinSfx;
    manager->GemSfx = fx.gemSfx;
    manager->SmokeSfx = fx.smokeSfx;
    // The manager's fields are all filled by now. Anything assigned below this line would come too
    // late for code that runs as it wakes.
    managerGo->SetActive(true);
    fares.manager = manager;

    auto* meter =
        GameObject::Create("CarPassengerSystem", root->transform())->AddComponent<CarPassengerSystem>();
    // This object is already active when its component is added, unlike the manager's, so these
    // fields are not yet there for code that runs on waking.
    meter->car = car;
    meter->PickUpRange = tuning.pickUpRange;
    meter->DropRange = tuning.dropRange;
    meter->maxCapacity = tuning.maxCapacity;
    meter->dropVisualPrefab = dropTemplate;
    meter->passengerAdUI = adPanel;
    if (camera) {
        const TargetArrow visual = BuildTargetArrow(camera);
        auto* arrow = visual.holder->gameObject()->AddComponent<ArrowTargetPointer>();
        arrow->arrow = visual.arrow;
        arrow->mainCamera = camera;
        arrow->materials = visual.materials;
        arrow->colors = visual.colors;
        // The arrow starts put away, as no fare is aboard yet; this comes after its parts,
        // materials and colours are in place.
        arrow->Deactive();
        meter->arrow = arrow;
    }
    fares.meter = meter;

    if (canvas) BuildCallOut(canvas);
    return fares;
}

namespace {

// The lane point nearest to `at` and the direction of travel there, from the route search's snap
// (the same lanes, with a grid over them).
bool NearestLane(glm::vec3 at, glm::vec3& position, glm::vec3& direction) {
    engine::NavSystem* nav = engine::NavSystem::Current(false);
    engine::NavGraph::Snap snap;
    // On failure neither output is written, so the caller's starting values stand.
    if (!nav || !nav->graph().Nearest(at, snap)) return false;
    const auto points = nav->graph().EdgePoints(snap.edge);
    const auto k = static_cast<std::size_t>(snap.segment);
    position = snap.point;
    // Segment k runs from point k to point k + 1: of five points, k = 3 gives the step from 3 to
    // 4, while k = 4 has no next point and falls back to +z. The result is not normalised and may
    // slope.
    direction = k + 1 < points.size() ? points[k + 1] - points[k] : glm::vec3(0.0f, 0.0f, 1.0f);
    return true;
}

// Stands the car in the lane beside `spot`, facing the way that lane runs, `gap` metres from the spot
// and `back` metres short of it along the lane.
bool PlaceBeside(CarController* car, glm::vec3 spot, float gap, float back = 0.0f) {
    glm::vec3 lane{0.0f}, dir{0.0f, 0.0f, 1.0f};
    if (!NearestLane(spot, lane, dir)) return false;
    // Flattened, so that the gap is measured along the ground and the kerb's height does not
    // count.
    glm::vec3 across = lane - spot;
    across.y = 0.0f;
    const float d = glm::length(across);
    dir.y = 0.0f;
    // A lane piece that is vertical or has no length would make normalize divide by zero, hence
    // the fixed +z.
    dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : glm::vec3(0.0f, 0.0f, 1.0f);
    // Goes from the spot towards the lane point, but never past it. With the lane 4 m away and a
    // gap of 2.6 the car stands 2.6 m from the spot; with the lane 2 m away it stands on the lane
    // point. A spot on the lane itself has no direction across and uses that point directly. Then
    // `back` is taken off in a straight line, which does not follow a bend in the lane.
    const glm::vec3 at = (d > 1e-3f ? spot + across / d * std::min(gap, d) : lane) - dir * back;
    // Yaw is counted from +z towards +x, hence x before z: a lane along +x gives 90 degrees, one
    // along +z gives 0.
    const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
    car->CleanInput();
    // At the body's own height: set down into the road it would bounce out with a crash.
    engine::Rigidbody* rb = car->GetMotor();
    const float height = rb ? rb->transform()->position().y : car->GetPos().y;
    car->SetPosition({at.x, height, at.z}, {0.0f, yaw, 0.0f});
    // The move leaves the body's motion alone, so without this the car would go on sliding and
    // turning from its new place at its old speed.
    if (rb) {
        rb->SetVelocity(glm::vec3(0.0f));
        rb->SetAngularVelocity(glm::vec3(0.0f));
    }
    car->currentSpeed = 0.0f;
    return true;
}

}  // namespace

// Returns true only when the car was placed. The choice of fare is made afresh at each call, from
// the car's position at that moment.
bool PlaceCarAt(std::string_view where) {
    CarController* car = CarController::Instance();
    const CarPassengerSystem* meter = CarPassengerSystem::Instance;
    const PassengerManager* manager = PassengerManager::Instance;
    if (!car || !meter || !manager) {
        engine::Log::Warning("[place] no drive with fares to place the car in");
        return false;
    }
    constexpr float kGap = 2.6f;  // spot to car centre: the car's side a hand's width off the kerb
    if (where == "passenger" || where == "before_passenger") {
        const glm::vec3 from = car->GetPos();
        const Passenger* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        const auto& aboard = meter->GetPassengers();
        for (const Passenger* p : manager->activePassengers) {
            // Leaves out empty entries, fares who are not idle and those already in the car. The
            // rest compare by straight-line distance, so the nearest may be on another street.
            if (!p || !p->IsIdle() || std::find(aboard.begin(), aboard.end(), p) != aboard.end()) continue;
            const float d = glm::distance(from, p->transform()->position());
            if (d < best) {
                best = d;
                nearest = p;
            }
        }
        // "before_passenger": a few car lengths short of him, to see him wave as the taxi comes.
        const float back = where == "before_passenger" ? 16.0f : 0.0f;
        // Only the nearest fare is tried: if no lane is found for him, the call fails with the
        // same warning as when nobody is waiting.
        if (nearest && PlaceBeside(car, nearest->transform()->position(), kGap, back)) return true;
        engine::Log::Warning("[place] no waiting passenger to stand beside");
        return false;
    }
    if (where == "destination" || where == "before_destination") {
        const Passenger* active = meter->GetActivePassenger();
        const float back = where == "before_destination" ? 16.0f : 0.0f;
        // A fare may be active with no destination set, so both are checked before the position is
        // read.
        if (active && active->destination && PlaceBeside(car, active->destination->position(), kGap, back))
            return true;
        engine::Log::Warning("[place] no active fare's drop-off to stand beside");
        return false;
    }
    // The bay has its own placing code, and its result is passed on without a warning from here.
    if (where == "challenge") return challenges::PlaceCarInBay();
    engine::Log::Warning("[place] unknown place \"", std::string(where),
                         "\" (passenger, before_passenger, destination, before_destination, challenge)");
    return false;
}

}  // namespace content

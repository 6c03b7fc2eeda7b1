/*
 * Puts traffic lights on chosen intersections of a city plan, with stop lines or barriers across
 * the incoming lanes. Crossings of one boulevard with an ordinary street get an
 * IntersectionController; the other lit ones, at the square's northern corners, get a CrossRoad.
 * Approaches works out the geometry of each arm, the Build helpers make its objects from one
 * shared Kit, and BuildTrafficLights sorts them into way A and way B. At run time the lamp
 * displays only read an animator's bool and, for amber, the crossroad's state.
 */
#include "content/city/traffic_lights.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cameras/CamSys.h"
#include "content/city/CityLayout.h"
#include "content/city/CityMeshKit.h"
#include "content/city/city_builder.h"
#include "content/control/follow_camera.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "traffic/CrossRoad.h"
#include "traffic/CrossRoadBlock.h"
#include "traffic/CrosswalkSignal.h"
#include "traffic/IntersectionController.h"
#include "traffic/RedLightRecord.h"
#include "traffic/TrafficLight.h"

namespace content {

namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec3;

// The zebras' place, as the city's markings lay them out (city_builder.cpp).
constexpr float kCrossingDepth = 4.0f;
constexpr float kCrossingSetback = 3.0f;
// The stop line lies this far before the zebra.
constexpr float kStopGap = 0.6f;
constexpr float kLineDepth = 0.5f;
constexpr float kLineHeight = 0.04f;
constexpr float kLineY = 0.02f;
constexpr float kEdgeLine = 0.35f;
constexpr float kPoleFromCorner = 1.3f;  // the carriageway's solid edge stripe, inset from the kerb
// Scale of the trigger over the line: tall enough for the car bodies and the traffic's probes, and a
// metre deep.
constexpr vec3 kTriggerScale{1.0f, 12.0f, 2.0f};
constexpr float kTriggerPadding = 0.2f;

constexpr const char* kAssetPath = "Tuning/TrafficLights.json";

int s_litIntersections = 0;

// The controller gets no clip and no transitions: an animator made from it serves as a holder for
// one named bool that several components can share.
std::shared_ptr<const engine::AnimatorController> BoolController(const char* name, const char* param) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = name;
    c->AddParameter(param, engine::AnimatorParameterType::Bool);
    c->AddState("Idle", nullptr);
    return c;
}

// Shows one lamp of a pole lit from its animator's stop bool: red while stopped, else green; amber
// while its crossroad clears the box after this way's green.
class TrafficLampDisplay : public engine::Component {
  public:
    enum Lamp { kRed, kAmber, kGreen };
    engine::Animator* source = nullptr;
    const char* param = TrafficLight::kStopParam;
    const CrossRoad* crossRoad = nullptr;
    bool amberAfterGreen = false;
    std::array<engine::Renderer*, 3> lamps{};

    void Update() override {
        if (!source) return;
        int lit = source->GetBool(param) ? kRed : kGreen;
        // Amber is tested after the bool and overrides it: yellow lists the barriers of both ways
        // for activation, so way A's bool alone would give red.
        if (amberAfterGreen && crossRoad && crossRoad->currentState == &crossRoad->yellowState) lit = kAmber;
        // Without a change of light nothing is written. shown_ starts at -1, so the first update
        // with a source paints all three lamps.
        if (lit == shown_) return;
        shown_ = lit;
        static constexpr std::array<engine::Color, 3> on{
            {{1.0f, 0.14f, 0.08f, 1}, {1.0f, 0.72f, 0.12f, 1}, {0.25f, 1.0f, 0.50f, 1}}};
        static constexpr std::array<engine::Color, 3> off{
            {{0.24f, 0.07f, 0.06f, 1}, {0.26f, 0.19f, 0.06f, 1}, {0.06f, 0.20f, 0.11f, 1}}};
        for (int i = 0; i < 3; ++i) {
            if (!lamps[static_cast<std::size_t>(i)]) continue;
            // One block per lamp, kept: a change of light then allocates nothing.
            engine::MaterialPropertyBlock& block = blocks_[static_cast<std::size_t>(i)];
            block.SetColor("_Color",
                           i == lit ? on[static_cast<std::size_t>(i)] : off[static_cast<std::size_t>(i)]);
            lamps[static_cast<std::size_t>(i)]->SetPropertyBlock(block);
        }
    }
    int Shown() const { return shown_; }

  private:
    int shown_ = -1;
    std::array<engine::MaterialPropertyBlock, 3> blocks_{};
};

// One arm of an intersection as its incoming traffic meets it. The street pointer refers into the
// CityLayout, so the plan must outlive the approach.
struct Approach {
    const CityStreet* street = nullptr;
    vec3 d{0.0f};        // incoming traffic's direction
    vec3 r{0.0f};        // its right
    vec3 line{0.0f};     // stop line centre
    float width = 0.0f;  // across the incoming lanes
    vec3 pole{0.0f};     // on the kerb to the right of the incoming lanes
    bool poleFits = false;
};

// Returns up to four approaches. A sign of +1 means the arm north or east of the crossing street,
// -1 the arm south or west of it.
std::vector<Approach> Approaches(const CityLayout& L, const CityIntersection& x) {
    const CityStreet& ns = L.NorthSouth(x.northSouth);
    const CityStreet& ew = L.EastWest(x.eastWest);
    struct Side {
        const CityStreet* street;
        float sign;
        bool exists;
    };
    // Streets at the plan's edge lack an arm: with blocksX = 5, an intersection with northSouth 5
    // has none to the east, and one with northSouth 0 has none to the west.
    const Side sides[] = {{&ns, 1.0f, x.eastWest < L.blocksZ},
                          {&ns, -1.0f, x.eastWest > 0},
                          {&ew, 1.0f, x.northSouth < L.blocksX},
                          {&ew, -1.0f, x.northSouth > 0}};
    std::vector<Approach> out;
    for (const Side& s : sides) {
        if (!s.exists) continue;
        const CityStreet& st = *s.street;
        const CityStreet& cross = st.northSouth ? ew : ns;
        // Centre of the stop line along its own street, past the crossing street's edge, the
        // setback, the zebra and the gap. For a crossing street 12 m wide centred at 0, the
        // positive side gives 6 + 3 + 4 + 0.6 + 0.25 = 13.85.
        const float along = cross.centre + s.sign * (cross.width * 0.5f + kCrossingSetback + kCrossingDepth +
                                                     kStopGap + kLineDepth * 0.5f);
        Approach a;
        a.street = &st;
        a.d = st.northSouth ? vec3(0, 0, -s.sign) : vec3(-s.sign, 0, 0);
        // A quarter turn clockwise seen from above: traffic heading south, d = (0, 0, -1), has its
        // right at (-1, 0, 0), the west.
        a.r = {a.d.z, 0.0f, -a.d.x};
        const vec3 base = st.northSouth ? vec3(st.centre, 0, along) : vec3(along, 0, st.centre);
        // The line covers the incoming half alone, from the middle or the median's edge to just
        // short of the kerb. A boulevard 20 m wide with a 4 m median gives inner 2, outer 9.65,
        // width 7.65 and a centre 5.825 m to the right.
        const float inner = st.boulevard ? st.medianWidth * 0.5f : 0.0f;
        const float outer = st.width * 0.5f - kEdgeLine;
        a.width = outer - inner;
        a.line = base + a.r * (0.5f * (inner + outer)) + vec3(0, kLineY, 0);
        // At the corner itself, between the zebra and the intersection: clear of the kiosks and the
        // lamp rows, which keep further back along the pavement.
        const float corner = cross.centre + s.sign * (cross.width * 0.5f + kPoleFromCorner);
        a.pole = (st.northSouth ? vec3(st.centre, 0, corner) : vec3(corner, 0, st.centre)) +
                 a.r * (st.width * 0.5f + 0.8f) + vec3(0, L.kerbHeight, 0);
        // The spot may fall on a carriageway or the square's island. BuildTrafficLights then
        // leaves out the pole but still builds the signal or barrier.
        a.poleFits = !L.OnCarriageway({a.pole.x, a.pole.z}) && !L.InSquareIsland({a.pole.x, a.pole.z});
        out.push_back(a);
    }
    return out;
}

// Materials, meshes and controllers shared by all intersections of one build. The lamps can share
// one white material because TrafficLampDisplay colours each renderer through its own property
// block.
struct Kit {
    std::shared_ptr<engine::Material> line, pole, lamp;
    std::shared_ptr<engine::Mesh> poleMesh, lampMesh;
    std::map<int, std::shared_ptr<engine::Mesh>> lineMeshes;  // by width in centimetres
    std::shared_ptr<const engine::AnimatorController> lightController, blockController;

    Kit() {
        line = engine::Material::Create("Lit", "Stop line");
        line->SetColor({1, 1, 1, 1});
        pole = engine::Material::Create("Lit", "Traffic light pole");
        pole->SetColor({1, 1, 1, 1});
        lamp = engine::Material::Create("Unlit", "Traffic lamp");
        lamp->SetColor({1, 1, 1, 1});
        lightController = BoolController("TrafficLight", TrafficLight::kStopParam);
        blockController = BoolController("CrossRoadBlock", CrossRoadBlock::ACTIVE_ANIM_PARAM);
        // A slim green post on a stone foot, a dark head with three hooded lamps facing +z, and a
        // yellow-and-black back board of the period.
        CityMeshKit k;
        const glm::vec4 paint{0.16f, 0.30f, 0.22f, 1}, head{0.09f, 0.11f, 0.10f, 1},
            foot{0.62f, 0.60f, 0.55f, 1}, board{0.90f, 0.74f, 0.16f, 1};
        k.Prism({0, 0, 0}, 0.16f, 0.3f, 6, foot);
        k.Prism({0, 0.3f, 0}, 0.07f, 2.45f, 8, paint);
        k.Box({-0.21f, 2.7f, -0.14f}, {0.21f, 3.92f, 0.14f}, head);
        k.Box({-0.30f, 2.62f, -0.19f}, {0.30f, 4.0f, -0.15f}, board);
        for (int i = 0; i < 3; ++i) {
            // BuildPole places the lamps by the same formula, at 3.72, 3.32 and 2.92, so change
            // both together or the hoods no longer sit over the lamps.
            const float y = 3.72f - 0.4f * static_cast<float>(i);
            k.Box({-0.17f, y + 0.12f, 0.14f}, {0.17f, y + 0.15f, 0.34f}, head);  // hood
        }
        poleMesh = k.Build("Traffic light pole");
        lampMesh = engine::CreateBoxMesh({0.26f, 0.26f, 0.05f});
    }
    std::shared_ptr<engine::Mesh> Line(float width) {
        // The rounded key lets approaches of practically equal width share a mesh: 5.65 m becomes
        // 565.
        auto& m = lineMeshes[static_cast<int>(std::lround(width * 100.0f))];
        if (!m) m = engine::CreateBoxMesh({width, kLineHeight, kLineDepth});
        return m;
    }
};

// The box is 12 * (0.04 + 0.2) = 2.88 m high and 2 * 0.5 = 1 m deep for every width. BuildSignal
// hands the same scale and padding to CrosswalkSignal, so both follow one set of constants.
vec3 BarrierSize(float width) {
    return {width, kTriggerScale.y * (kLineHeight + kTriggerPadding), kTriggerScale.z * kLineDepth};
}

// Used for both kinds of intersection. BuildTrafficLights switches off this layer's collisions,
// and BuildDriveTrafficLights takes it out of the camera's obstacle mask.
void AsBarrier(GameObject* go, float width) {
    go->SetTag(CrossRoadBlock::kTag);
    go->SetLayer(engine::Layers::CrossRoadBlock);
    go->AddComponent<engine::BoxCollider>()->SetSize(BarrierSize(width));
}

void Face(GameObject* go, vec3 at, vec3 forward) {
    go->transform()->SetPosition(at);
    go->transform()->SetForward(forward);
}

// The object stays inactive until size, padding and Block are set, so the CrosswalkSignal is never
// active with half its fields.
CrosswalkSignal* BuildSignal(Kit& kit, const Approach& a, engine::Transform* parent) {
    GameObject* go = GameObject::Create("Signal", parent);
    go->SetActive(false);
    Face(go, a.line, -a.d);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetMesh(kit.Line(a.width));
    r->SetSharedMaterial(kit.line);
    go->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    GameObject* block = GameObject::Create("Block", go->transform());
    AsBarrier(block, a.width);
    auto* s = go->AddComponent<CrosswalkSignal>();
    s->size = kTriggerScale;
    s->colliderHeightPadding = kTriggerPadding;
    s->Block = block;
    go->SetActive(true);
    return s;
}

// Unlike BuildSignal this adds no visible line. BuildTrafficLights later fetches the animator made
// here and gives it to the pole's display as its source.
CrossRoadBlock* BuildBarrier(Kit& kit, const Approach& a, engine::Transform* parent) {
    GameObject* go = GameObject::Create("Barrier", parent);
    Face(go, a.line, -a.d);
    AsBarrier(go, a.width);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    go->AddComponent<engine::Animator>(kit.blockController);
    return go->AddComponent<CrossRoadBlock>();
}

// The lamps are on the pole's +z side, so facing -d turns them to the oncoming drivers. The
// display comes back without a source and shows nothing new until the caller sets one.
TrafficLampDisplay* BuildPole(Kit& kit, const Approach& a, engine::Transform* parent) {
    GameObject* go = GameObject::Create("Light pole", parent);
    Face(go, a.pole, -a.d);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetMesh(kit.poleMesh);
    r->SetSharedMaterial(kit.pole);
    auto* display = go->AddComponent<TrafficLampDisplay>();
    for (int i = 0; i < 3; ++i) {
        GameObject* lamp = GameObject::Create(i == 0 ? "Red" : i == 1 ? "Amber" : "Green", go->transform());
        lamp->transform()->SetLocalPosition({0.0f, 3.72f - 0.4f * static_cast<float>(i), 0.16f});
        auto* lr = lamp->AddComponent<engine::MeshRenderer>();
        lr->SetMesh(kit.lampMesh);
        lr->SetSharedMaterial(kit.lamp);
        lamp->AddComponent<TrafficLight_Glow>();
        display->lamps[static_cast<std::size_t>(i)] = lr;
    }
    return display;
}

// Compares addresses, not contents, so both streets must come from the same CityLayout.
bool Along(const Approach& a, const CityStreet& street) {
    return a.street == &street;
}

}  // namespace

// Starts from the struct's defaults; a missing section, or one that is not an object, leaves its
// values as they are. The durations are read with the bounds 0.5 and 600.
TrafficLightsTuning TrafficLightsTuning::FromJson(const nlohmann::json& json) {
    TrafficLightsTuning t;
    engine::JsonFields f(json, "TrafficLights");
    if (!f.IsObject()) return t;
    if (json.contains("intersection")) {
        const nlohmann::json& j = json["intersection"];
        engine::JsonFields x(j, "TrafficLights.intersection");
        if (x.IsObject()) {
            x.Float("durationA", t.durationA, 0.5f, 600.0f);
            x.Float("durationB", t.durationB, 0.5f, 600.0f);
            if (j.contains("startWithWayA")) {
                if (j["startWithWayA"].is_boolean())
                    t.startWithWayA = j["startWithWayA"].get<bool>();
                else
                    engine::Log::Warning(
                        "[TrafficLights.intersection] startWithWayA is not true or false; kept");
            }
        }
    }
    if (json.contains("crossRoad")) {
        engine::JsonFields c(json["crossRoad"], "TrafficLights.crossRoad");
        if (c.IsObject()) {
            c.Float("green", t.green, 0.5f, 600.0f);
            c.Float("yellow", t.yellow, 0.5f, 600.0f);
            c.Float("red", t.red, 0.5f, 600.0f);
        }
    }
    return t;
}

TrafficLightsTuning TrafficLightsTuning::Load() {
    if (auto json = engine::Resources::LoadJson(kAssetPath)) return FromJson(*json);
    engine::Log::Warning("[TrafficLights] ", kAssetPath, " not found; the built-in durations are used");
    return {};
}

int LitIntersectionCount() {
    return s_litIntersections;
}

GameObject* BuildTrafficLights(GameObject* city, const TrafficLightsTuning& tuning) {
    const CityLayout* plan = CityLayoutOf(city);
    if (!plan) {
        engine::Log::Error("[TrafficLights] no city to light");
        return nullptr;
    }
    const CityLayout& L = *plan;
    // Barriers are there for the probes alone.
    for (int layer = 0; layer < engine::LayerMask::kLayerCount; ++layer)
        engine::Physics::IgnoreLayerCollision(engine::Layers::CrossRoadBlock, layer);

    Kit kit;
    GameObject* root = GameObject::Create(kTrafficLightsName, city->transform());
    int lit = 0;
    for (const CityIntersection& x : L.intersections) {
        const CityStreet& ns = L.NorthSouth(x.northSouth);
        const CityStreet& ew = L.EastWest(x.eastWest);
        // Leaves out the plan's westernmost and easternmost streets. The east-west index is not
        // limited, so a boulevard crossing on the north or south edge can be lit with three arms.
        const bool inner = x.northSouth > 0 && x.northSouth < L.blocksX;
        // Exactly one of the two streets must be a boulevard; where two boulevards cross, neither
        // test passes and the intersection stays without lights.
        const bool onBoulevard = inner && (ew.boulevard || ns.boulevard) && !(ew.boulevard && ns.boulevard);
        // The square's two northern corners: with the square at ix 2, iz 1 these are the
        // intersections 2,2 and 3,2. A plan without a square has none.
        const CityBlock* sq = L.SquareBlock();
        const bool northOfSquare = sq && x.eastWest == sq->iz + 1 &&
                                   (x.northSouth == sq->ix || x.northSouth == sq->ix + 1) && !ew.boulevard;
        if (!onBoulevard && !northOfSquare) continue;
        // Way A is the boulevard, whichever direction it runs, or else the east-west street.
        const CityStreet& wayAStreet = onBoulevard ? (ew.boulevard ? ew : ns) : ew;
        const std::string name = std::to_string(x.northSouth) + "," + std::to_string(x.eastWest);
        const std::vector<Approach> approaches = Approaches(L, x);

        if (onBoulevard) {
            GameObject* go = GameObject::Create("Intersection " + name, root->transform());
            // Held inactive so that the controller does not become active before its durations,
            // signals and lights are complete.
            go->SetActive(false);
            auto* ctl = go->AddComponent<IntersectionController>();
            ctl->durationA = tuning.durationA;
            ctl->durationB = tuning.durationB;
            ctl->startWithWayA = tuning.startWithWayA;
            for (const Approach& a : approaches) {
                const bool wayA = Along(a, wayAStreet);
                (wayA ? ctl->wayA : ctl->wayB).push_back(BuildSignal(kit, a, go->transform()));
                if (!a.poleFits) continue;
                TrafficLampDisplay* pole = BuildPole(kit, a, go->transform());
                pole->gameObject()->AddComponent<engine::Animator>(kit.lightController);
                auto* light = pole->gameObject()->AddComponent<TrafficLight>();
                pole->source = pole->gameObject()->GetComponent<engine::Animator>();
                (wayA ? ctl->wayA_Lights : ctl->wayB_Lights).push_back(light);
            }
            go->SetActive(true);
        } else {
            GameObject* go = GameObject::Create("CrossRoad " + name, root->transform());
            go->SetActive(false);
            auto* road = go->AddComponent<CrossRoad>();
            road->greenState.duration = tuning.green;
            road->yellowState.duration = tuning.yellow;
            road->redState.duration = tuning.red;
            for (const Approach& a : approaches) {
                const bool wayA = Along(a, wayAStreet);
                CrossRoadBlock* block = BuildBarrier(kit, a, go->transform());
                // Green lets way A go, red way B; yellow holds both while the box clears.
                (wayA ? road->greenState.blocksToDeactivate : road->greenState.blocksToActivate)
                    .push_back(block);
                road->yellowState.blocksToActivate.push_back(block);
                (wayA ? road->redState.blocksToActivate : road->redState.blocksToDeactivate).push_back(block);
                if (!a.poleFits) continue;
                TrafficLampDisplay* pole = BuildPole(kit, a, go->transform());
                // The display reads the barrier's animator, so lamps and barrier share one bool:
                // true means red.
                pole->source = block->GetComponent<engine::Animator>();
                pole->param = CrossRoadBlock::ACTIVE_ANIM_PARAM;
                pole->crossRoad = road;
                // Way B's display never shows amber; it changes between red and green alone.
                pole->amberAfterGreen = wayA;
            }
            go->SetActive(true);
        }
        ++lit;
    }
    s_litIntersections = lit;
    return root;
}

GameObject* BuildDriveTrafficLights(GameObject* city) {
    RedLightRecord::Reset();
    GameObject* root = BuildTrafficLights(city, TrafficLightsTuning::Load());
    // Clears the barrier layer's bit and keeps the camera's other obstacle layers. With no follow
    // camera or no CamSys on it, this step is skipped and the lights stand all the same.
    if (GameObject* cam = GameObject::Find(control::kFollowCameraName))
        if (auto* sys = cam->GetComponent<CamSys>())
            sys->obstacleLayers &= ~(1u << engine::Layers::CrossRoadBlock);
    return root;
}

}  // namespace content

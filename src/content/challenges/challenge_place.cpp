#include "content/challenges/challenge_place.h"

#include <cmath>
#include <string>

#include "content/city/CityLayout.h"
#include "content/city/CityMeshKit.h"
#include "content/city/city_builder.h"
#include "content/ui/bind.h"
#include "content/ui/ui_kit.h"
#include "economy/DailyChallengeAlert.h"
#include "economy/DailyChallengeManager.h"
#include "economy/DailyChallengePanel.h"
#include "economy/DailyChallengeTrigger.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "vehicle/CarController.h"

namespace content::challenges {

namespace {

using engine::GameObject;
using engine::TextAnchor;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using namespace content::ui;

constexpr int kPanelCanvasOrder = 45;  // over the drive's pages, under the message box
constexpr float kPi = 3.14159265f;

// Where the bay and the kiosk stand, from "challengePlace" in the city plan: the block, and for each
// the bearing from the block's centre (degrees from east towards north) and the distance from it.
// The defaults put both on the paving of the square's north-east corner, off the ring road.
struct PlaceLayout {
    glm::ivec2 block{3, 3};
    float bearing = 38.0f;
    float radius = 22.2f;
    float kioskBearing = 25.0f;
    float kioskRadius = 21.2f;
};

PlaceLayout ReadPlaceLayout() {
    PlaceLayout where;
    const auto json = engine::Resources::LoadJson("City/city.json");
    if (!json || !json->contains("challengePlace")) return where;
    const nlohmann::json& p = (*json)["challengePlace"];
    if (!p.is_object()) return where;
    const nlohmann::json block = p.value("block", nlohmann::json::array());
    if (block.is_array() && block.size() == 2 && block[0].is_number_integer() && block[1].is_number_integer())
        where.block = {block[0].get<int>(), block[1].get<int>()};
    where.bearing = p.value("bearing", where.bearing);
    where.radius = p.value("radius", where.radius);
    where.kioskBearing = p.value("kioskBearing", where.kioskBearing);
    where.kioskRadius = p.value("kioskRadius", where.kioskRadius);
    return where;
}

// A slider that only shows a share: a dark track with a coloured fill.
engine::Slider* ShareBar(GameObject* parent, const char* name, vec2 anchor, vec2 pos, vec2 size, vec4 fill) {
    GameObject* track = Rect(parent, name, anchor, pos, size);
    RoundedImage(track, palette::kInk, false);
    GameObject* area = Fill(track, "FillArea");
    area->GetComponent<engine::RectTransform>()->sizeDelta = {-8, -8};
    GameObject* bar = Fill(area, "Fill");
    RoundedImage(bar, fill, false);
    auto* slider = track->AddComponent<engine::Slider>();
    slider->fillRect = engine::Ref<engine::RectTransform>(bar->GetComponent<engine::RectTransform>());
    slider->interactable = false;
    slider->transition = engine::Selectable::Transition::None;
    slider->SetValueWithoutNotify(0.0f);
    return slider;
}

GameObject* Mark(GameObject* parent, const char* name, const char* text) {
    GameObject* go = Rect(parent, name, {0.5f, 0.0f}, {0, 40}, {360, 76});
    RoundedImage(go, palette::kTeal);
    FillLabel(go, Fa(text), 34, palette::kWhite);
    return go;
}

DailyChallengePanel* BuildPanel() {
    GameObject* canvas = MakeCanvas(kPanelCanvasName, kPanelCanvasOrder);
    GameObject* root = Fill(canvas, "Panel");
    FlatImage(Fill(root, "Shade"), palette::kShade);  // also catches taps meant for the drive behind
    auto* panel = root->AddComponent<DailyChallengePanel>();

    GameObject* card = TitledCard(root, "Card", {0, -10}, {900, 560}, Fa("چالش روزانه"), {380, 76}, 42);
    ButtonStyle close;
    close.face = {0.75f, 0.20f, 0.15f, 1.0f};
    close.fontSize = 40;
    OnClick(MakeButton(card, "CloseButton", "\xC3\x97", {0.0f, 1.0f}, {20, -20}, {76, 76}, close), panel,
            [](DailyChallengePanel& p) { p.Deactive(); });

    // The whole series: how far along it is.
    Label(card, "SeriesLabel", Fa("پیشرفت هفته"), 30, palette::kInk, TextAnchor::MiddleRight, {1.0f, 1.0f},
          {-40, -86}, {300, 44});
    panel->OverallSlider =
        ShareBar(card, "OverallSlider", {0.5f, 1.0f}, {-150, -108}, {500, 26}, palette::kGold);

    // Today, while the deed is still to do.
    GameObject* today = Rect(card, "Today", {0.5f, 0.0f}, {0, 20}, {860, 380});
    panel->TodayActiveView = today;
    panel->TitleText = Label(today, "Title", "", 40, palette::kOrangeDark, TextAnchor::MiddleCenter,
                             {0.5f, 1.0f}, {0, -10}, {820, 60});
    panel->TodaySlider = ShareBar(today, "TodaySlider", {0.5f, 1.0f}, {0, -100}, {640, 34}, palette::kOrange);
    panel->RemainText = Label(today, "Remain", "", 32, palette::kInk, TextAnchor::MiddleCenter, {0.5f, 1.0f},
                              {0, -150}, {640, 48});
    GameObject* reward = Rect(today, "RewardPlate", {0.5f, 1.0f}, {0, -220}, {420, 70});
    RoundedImage(reward, palette::kCreamDark);
    Label(reward, "RewardLabel", Fa("جایزه"), 28, palette::kInk, TextAnchor::MiddleRight, {1.0f, 0.5f},
          {-16, 0}, {120, 60});
    panel->RewardText = Label(reward, "Reward", "", 34, palette::kOrangeDark, TextAnchor::MiddleLeft,
                              {0.0f, 0.5f}, {20, 0}, {260, 60});
    Label(today, "CountdownLabel", Fa("زمان باقی مانده"), 28, palette::kInk, TextAnchor::MiddleRight,
          {0.5f, 0.0f}, {200, 40}, {300, 50});
    panel->ActiveCountdownText = Label(today, "Countdown", "", 36, palette::kTeal, TextAnchor::MiddleLeft,
                                       {0.5f, 0.0f}, {-110, 40}, {220, 50});

    // Today, once the deed is done: collect, or the mark that it was collected.
    GameObject* done = Rect(card, "Done", {0.5f, 0.0f}, {0, 20}, {860, 380});
    panel->TodayDoneView = done;
    Label(done, "DoneTitle", Fa("چالش امروز انجام شد!"), 42, palette::kOrangeDark, TextAnchor::MiddleCenter,
          {0.5f, 1.0f}, {0, -20}, {820, 64});
    Label(done, "NextLabel", Fa("چالش بعدی تا"), 28, palette::kInk, TextAnchor::MiddleRight, {0.5f, 1.0f},
          {160, -110}, {240, 50});
    panel->DoneCountdownText = Label(done, "DoneCountdown", "", 36, palette::kTeal, TextAnchor::MiddleLeft,
                                     {0.5f, 1.0f}, {-100, -110}, {220, 50});
    engine::Button* collect =
        MakeButton(done, "CollectButton", Fa("دریافت جایزه"), {0.5f, 0.0f}, {0, 40}, {360, 86});
    OnClick(collect, panel, [](DailyChallengePanel& p) { p.OnRewardToday_Click(); });
    panel->TodayRewardButton = collect->gameObject();
    panel->TodayCollectedMark = Mark(done, "Collected", "جایزه امروز گرفته شد");

    // The whole series done: the flying Peykan.
    GameObject* finished = Rect(card, "Finished", {0.5f, 0.0f}, {0, 20}, {860, 380});
    panel->FinishedView = finished;
    Label(finished, "FinishedTitle", Fa("همه چالش ها انجام شد!"), 42, palette::kOrangeDark,
          TextAnchor::MiddleCenter, {0.5f, 1.0f}, {0, -20}, {820, 64});
    Label(finished, "FinishedText", Fa("جایزه: پیکان پرنده"), 34, palette::kInk, TextAnchor::MiddleCenter,
          {0.5f, 1.0f}, {0, -110}, {820, 54});
    engine::Button* series =
        MakeButton(finished, "SeriesButton", Fa("دریافت ماشین"), {0.5f, 0.0f}, {0, 40}, {360, 86});
    OnClick(series, panel, [](DailyChallengePanel& p) { p.OnRewardSeries_Click(); });
    panel->SeriesRewardButton = series->gameObject();
    panel->SeriesCollectedMark = Mark(finished, "SeriesCollected", "ماشین در گاراژ شماست");
    return panel;
}

DailyChallengeAlert* BuildAlert(GameObject* gameplayCanvas, float showTime) {
    // Top centre, under the wallet's boards and the change pop-ups beneath them.
    GameObject* go = Rect(gameplayCanvas, "ChallengeAlert", {0.5f, 1.0f}, {0, 160}, {540, 96});
    RoundedImage(go, palette::kCream);
    // A medal: a gold disc with a ring, on an orange badge.
    GameObject* badge = Rect(go, "Badge", {1.0f, 0.5f}, {-14, 0}, {72, 72});
    CircleImage(badge, palette::kOrange);
    GameObject* medal = Rect(badge, "Medal", {0.5f, 0.5f}, {0, 0}, {44, 44});
    CircleImage(medal, palette::kGold);
    GameObject* ring = Rect(medal, "Ring", {0.5f, 0.5f}, {0, 0}, {26, 26});
    CircleImage(ring, {0.88f, 0.64f, 0.14f, 1.0f});
    auto* alert = go->AddComponent<DailyChallengeAlert>();
    alert->Title = Label(go, "Title", "", 30, palette::kInk, TextAnchor::MiddleRight, {1.0f, 1.0f},
                         {-100, -6}, {420, 44});
    alert->Slider = ShareBar(go, "Slider", {1.0f, 0.0f}, {-100, 14}, {420, 24}, palette::kOrange);
    alert->ShowTime = showTime;
    auto* anim = go->AddComponent<engine::Animator>();
    if (auto c = engine::AnimatorController::Load("Animations/ChallengeAlert")) anim->SetController(c);
    alert->BaseAnimator = anim;
    // The drive's controls stay reachable under it.
    for (engine::Graphic* g : go->GetComponentsInChildren<engine::Graphic>(true)) g->raycastTarget = false;
    return alert;
}

void Star(CityMeshKit& kit, vec3 c, vec3 right, vec3 up, vec3 normal, float outer, float inner, vec4 colour) {
    for (int i = 0; i < 5; ++i) {
        const float t0 = kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
        const float tl = t0 + kPi / 5, tr = t0 - kPi / 5;
        auto at = [&](float r, float t) { return c + right * (r * std::cos(t)) + up * (r * std::sin(t)); };
        kit.Triangle(c, at(outer, t0), at(inner, tl), normal, colour);
        kit.Triangle(c, at(inner, tr), at(outer, t0), normal, colour);
    }
}

std::shared_ptr<engine::Material> VertexColour() {
    auto material = engine::Material::Create("Lit", "Challenge place");
    material->SetColor({1, 1, 1, 1});
    return material;
}

// The bay painted on the corner paving of the square and the kiosk beside it, with a starred sign
// facing the ring; the bay's trigger opens the panel.
GameObject* BuildPlace(GameObject* city, DailyChallengePanel* panel) {
    const CityLayout* plan = CityLayoutOf(city);
    if (!plan) return nullptr;
    const PlaceLayout where = ReadPlaceLayout();
    const CityBlock* block = plan->BlockAt(where.block.x, where.block.y);
    if (!block) {
        engine::Log::Warning("[DailyChallenges] no block [", where.block.x, ",", where.block.y,
                             "] for the challenge place");
        return nullptr;
    }
    const vec3 origin = city->transform()->position();
    const vec2 centre = block->rect.Centre() + vec2(origin.x, origin.z);
    auto point = [&](float bearing, float radius) {
        const float a = bearing * kPi / 180.0f;
        return centre + vec2(std::cos(a), std::sin(a)) * radius;
    };
    const auto material = VertexColour();
    const vec4 yellow{0.96f, 0.78f, 0.18f, 1.0f}, teal{0.13f, 0.55f, 0.52f, 1.0f};
    const vec4 cream{0.96f, 0.90f, 0.76f, 1.0f}, roof{0.82f, 0.26f, 0.16f, 1.0f},
        ink{0.20f, 0.13f, 0.08f, 1.0f};

    // The bay lies along the ring (local z round it), so a car on the ring turns straight in.
    const vec2 bayAt = point(where.bearing, where.radius);
    const vec2 outward = glm::normalize(bayAt - centre);
    GameObject* place = GameObject::Create(kPlaceName, city->transform());
    place->transform()->SetPosition({bayAt.x, 0.0f, bayAt.y});
    place->transform()->SetForward({-outward.y, 0.0f, outward.x});

    CityMeshKit bay;
    const float hw = 1.5f, hl = 2.4f, line = 0.16f, y = 0.03f;
    const vec3 up{0, 1, 0};
    auto flat = [&](float x0, float z0, float x1, float z1, float h, vec4 c) {
        bay.Quad({x0, h, z0}, {x1, h, z0}, {x1, h, z1}, {x0, h, z1}, up, c);
    };
    flat(-hw + 0.2f, -hl + 0.2f, hw - 0.2f, hl - 0.2f, y, {0.30f, 0.46f, 0.44f, 1.0f});
    flat(-hw, -hl, hw, -hl + line, y + 0.002f, yellow);
    flat(-hw, hl - line, hw, hl, y + 0.002f, yellow);
    flat(-hw, -hl, -hw + line, hl, y + 0.002f, yellow);
    flat(hw - line, -hl, hw, hl, y + 0.002f, yellow);
    Star(bay, {0, y + 0.004f, 0}, {1, 0, 0}, {0, 0, 1}, up, 1.0f, 0.4f, yellow);
    auto* bayRenderer = place->AddComponent<engine::MeshRenderer>();
    bayRenderer->SetMesh(bay.Take("Challenge bay"));
    bayRenderer->SetSharedMaterial(material);
    GameObject* zone = GameObject::Create("Bay", place->transform());
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetCenter({0.0f, 1.0f, 0.0f});
    box->SetSize({2.0f * hw, 2.0f, 2.0f * hl});
    zone->AddComponent<DailyChallengeTrigger>()->Panel = panel;

    // The kiosk: a teal booth with a cream counter window, a red roof and a yellow starred board on
    // a post, its front (local +z) to the square's centre.
    const vec2 kioskAt = point(where.kioskBearing, where.kioskRadius);
    GameObject* kiosk = GameObject::Create("Kiosk", place->transform());
    kiosk->transform()->SetPosition({kioskAt.x, 0.0f, kioskAt.y});
    const vec2 in = glm::normalize(centre - kioskAt);
    kiosk->transform()->SetForward({in.x, 0.0f, in.y});
    CityMeshKit k;
    k.Box({-0.7f, 0.0f, -0.6f}, {0.7f, 2.1f, 0.6f}, teal);
    k.Box({-0.6f, 0.9f, 0.6f}, {0.6f, 1.7f, 0.66f}, cream);
    k.Box({-0.62f, 0.86f, 0.6f}, {0.62f, 0.92f, 0.85f}, ink);  // the counter
    k.Box({-0.9f, 2.1f, -0.8f}, {0.9f, 2.3f, 0.95f}, roof);
    k.Prism({0.0f, 2.3f, 0.0f}, 0.08f, 0.8f, 6, ink);
    k.Box({-0.95f, 3.0f, -0.07f}, {0.95f, 3.85f, 0.07f}, yellow);
    Star(k, {0.0f, 3.425f, 0.075f}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0.36f, 0.15f, roof);
    auto* kioskRenderer = kiosk->AddComponent<engine::MeshRenderer>();
    kioskRenderer->SetMesh(k.Take("Challenge kiosk"));
    kioskRenderer->SetSharedMaterial(material);
    auto* solid = kiosk->AddComponent<engine::BoxCollider>();
    solid->SetCenter({0.0f, 1.15f, 0.0f});
    solid->SetSize({1.4f, 2.3f, 1.2f});
    return place;
}

}  // namespace

ChallengeScreens BuildDailyChallenges(GameObject* city, GameObject* gameplayCanvas) {
    const DailyChallengeManager::Tuning* tuning = DailyChallengeManager::Tuning::Get();
    DailyChallengeManager* manager = DailyChallengeManager::Instance();
    if (!manager || !manager->IsAlive()) {
        // The first load of the drive's scene makes it; it then outlives every later load.
        manager = GameObject::Create("DailyChallengeManager")->AddComponent<DailyChallengeManager>();
        manager->_data = DailyChallengeData::Load();
        if (tuning) {
            manager->_resetHour = tuning->ResetHour;
            manager->Views = tuning->Views;
        }
    } else {
        // Kept from an earlier load: read the progress again, as the store may have been swapped
        // meanwhile (the attract mode drives on a copy and hands the saved one back on reload).
        manager->Load();
    }
    ChallengeScreens out;
    if (gameplayCanvas) manager->Alert = BuildAlert(gameplayCanvas, tuning ? tuning->ShowTime : 3.0f);
    out.panel = BuildPanel();
    if (city) out.place = BuildPlace(city, out.panel);
    return out;
}

bool PlaceCarInBay() {
    CarController* car = CarController::Instance();
    GameObject* place = GameObject::Find(kPlaceName);
    if (!car || !place) {
        engine::Log::Warning("[place] no car or no challenge bay to stand it in");
        return false;
    }
    const vec3 at = place->transform()->position();
    const vec3 along = place->transform()->forward();
    car->CleanInput();
    // At the body's own height: set down into the ground it would bounce out with a crash.
    engine::Rigidbody* rb = car->GetMotor();
    const float height = rb ? rb->transform()->position().y : car->GetPos().y;
    car->SetPosition({at.x, height, at.z}, {0.0f, glm::degrees(std::atan2(along.x, along.z)), 0.0f});
    if (rb) {
        rb->SetVelocity(vec3(0.0f));
        rb->SetAngularVelocity(vec3(0.0f));
    }
    car->currentSpeed = 0.0f;
    return true;
}

}  // namespace content::challenges

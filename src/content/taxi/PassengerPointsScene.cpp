/*
 * Registers two viewing scenes that share their light and city and differ in the last build step.
 * The city steps leave the city's root object in a shared slot; the last step reads it, plans the
 * lanes and passenger points, and then branches. The far view draws the points as one mesh under
 * an overhead camera. The near view dresses a stretch of street, placing the marker, ring, icons,
 * fare and bursts by offsets from one street corner and its kerb.
 */
#include "content/taxi/PassengerPointsScene.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "content/city/CityMeshKit.h"
#include "content/city/LaneNetwork.h"
#include "content/city/city_builder.h"
#include "content/scene_kit.h"
#include "content/taxi/passenger_callout.h"
#include "content/taxi/passenger_points.h"
#include "content/taxi/passenger_visuals.h"
#include "content/ui/ui_kit.h"
#include "core/DialogueData.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "street/NpcPawn.h"

namespace content {

namespace {

using glm::vec3;

// Calls for the taxi once the scene runs, when the call-out is listening.
class CallOnStart : public engine::Component {
  public:
    // Finds the pawn on its own object, so it has to be added to the figure that carries the
    // NpcPawn; without one it does nothing.
    void Start() override {
        if (auto* pawn = GetComponent<NpcPawn>()) pawn->Play(DialogueEnums::NpcDialogue::TaxiRequest);
    }
};

void AddLight() {
    AddSceneLighting({.fog = false,
                      .ambientLight = {0.58f, 0.54f, 0.50f},
                      .sunDirection = {0.45f, -0.8f, 0.25f},
                      .sunColor = {0.95f, 0.86f, 0.72f}});
}

// Gathers all the marks into a single mesh with a single material, so each colour has to travel
// with its prism.
void AddMarks(const PassengerPoints& pts, engine::Transform* parent) {
    CityMeshKit kit;
    for (engine::Transform* s : pts.spawnPoints) kit.Prism(s->position(), 1.6f, 1.2f, 10, kTaxiOrange);
    for (engine::Transform* b : pts.bagPoints)
        kit.Prism(b->position(), 0.9f, 1.6f, 6, {0.35f, 0.18f, 0.06f, 1});
    for (engine::Transform* d : pts.destinations) {
        // A landmark is told by its name alone: "Destination 12" ends in a digit and is ordinary,
        // "Destination Museum" is a landmark. The prefix test runs first, so back() is not reached
        // with an empty name, and the cast keeps isdigit defined for characters outside ASCII.
        const bool landmark = d->gameObject()->name().rfind("Destination ", 0) == 0 &&
                              !std::isdigit(static_cast<unsigned char>(d->gameObject()->name().back()));
        kit.Prism(d->position(), landmark ? 2.6f : 1.3f, landmark ? 3.0f : 1.2f, landmark ? 5 : 4,
                  landmark ? glm::vec4(0.9f, 0.15f, 0.75f, 1) : glm::vec4(0.2f, 0.45f, 0.95f, 1));
    }
    engine::GameObject* go = engine::GameObject::Create("Passenger point marks", parent);
    auto mesh = kit.Build("Passenger point marks");
    go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetMesh(mesh);
    auto m = engine::Material::Create("Unlit", "Passenger point marks");
    // White, so that the material does not tint the prisms' own colours.
    m->SetColor({1, 1, 1, 1});
    r->SetSharedMaterial(m);
}

// The flag is captured by value because the builder runs after this call's arguments are gone.
void Register(const char* name, bool near) {
    engine::SceneManager::Register(name, [near](engine::SceneBuilder& b) {
        b.Step("light", [] { AddLight(); });
        // The city's root does not exist yet when the steps are listed, so they share this slot.
        // The city steps get only a raw pointer to it; the copy captured by the last step keeps it
        // alive.
        auto root = std::make_shared<engine::GameObject*>(nullptr);
        AddCityBuildSteps(b, CityOptions{}, root.get());
        b.Step("passenger points", [root, near] {
            const CityLayout* plan = *root ? CityLayoutOf(*root) : nullptr;
            // Without a city there is nothing to place against, so the step adds neither marks nor
            // camera.
            if (!plan) return;
            const LaneNetwork net = LoadOrBuildLaneNetwork(*plan);
            const PassengerPoints pts = BuildPassengerPoints(*plan, net, (*root)->transform());
            if (!near) {
                AddMarks(pts, (*root)->transform());
                const glm::vec2 c = plan->size * 0.5f;
                // Across the angle of 55 degrees a camera at height h sees about 1.04 h of ground.
                // For a city 400 m on its longer side, h is 392 m and the view spans about 408 m,
                // a narrow margin round the edge.
                const float height = std::max(plan->size.x, plan->size.y) * 0.98f;
                // The camera stands a hundredth of its height off the centre: looking exactly
                // straight down would run along the up axis and leave the heading undefined. The
                // far plane at twice the height keeps the ground well inside the view.
                AddMainCamera({c.x, height, c.y - 0.01f * height}, {c.x, 0.0f, c.y}, 55.0f, height * 2.0f,
                              {0.1f, 0.1f, 0.12f, 1.0f});
                return;
            }
            // On the boulevard's south carriageway, looking east along it as the follow camera
            // would from behind the taxi: a fare waits on the right, the drop-off stands ahead.
            const CityStreet* blvd = nullptr;
            // With several east-west boulevards the last one in the list is taken; with none, the
            // middle east-west street stands in.
            for (const CityStreet& s : plan->streets)
                if (s.boulevard && !s.northSouth) blvd = &s;
            if (!blvd) blvd = &plan->EastWest(plan->blocksZ / 2);
            const CityStreet& ns = plan->NorthSouth(1);
            // The kerb is the street's low-z edge. With the centre at z 100 and a width of 20, the
            // kerb is at 90, the lane line at 92.2, and the fare and marker, a metre onto the
            // pavement, at 89. x0 starts 6 m past the east edge of the crossing street.
            const float kerbZ = blvd->centre - blvd->width * 0.5f;
            const float x0 = ns.centre + ns.width * 0.5f + 6.0f;
            const float laneZ = kerbZ + 2.2f;
            engine::Camera* cam = AddMainCamera({x0, 4.2f, laneZ + 0.5f}, {x0 + 20.0f, 0.6f, laneZ - 1.5f},
                                                60.0f, 600.0f, {0.62f, 0.78f, 0.92f, 1.0f});
            engine::GameObject* marker = BuildDropMarkerTemplate();
            marker->transform()->SetPosition({x0 + 26.0f, plan->kerbHeight, kerbZ - 1.0f});
            // Face the camera, as the marker's own component does every few frames.
            engine::Transform* avatar = marker->transform()->Find("Avatar");
            const vec3 toCam = cam->transform()->position() - avatar->position();
            // The height difference is dropped so that the face turns about the vertical only and
            // stays upright.
            avatar->SetRotation(glm::quatLookAt(glm::normalize(vec3(toCam.x, 0, toCam.z)), {0, 1, 0}));
            // A waiting fare a little ahead on the right: his ring and his icons.
            const vec3 fare{x0 + 13.0f, plan->kerbHeight, kerbZ - 1.0f};
            BuildPickupRing(nullptr)->transform()->SetPosition(fare);
            const ProfileIcons& icons = PassengerProfileIcons();
            const engine::UiSprite* shown[] = {&icons.vip, &icons.timed, &icons.luggage, &icons.gem,
                                               &icons.charter};
            engine::GameObject* iconRow = engine::GameObject::Create("Icons", nullptr);
            iconRow->transform()->SetPosition(fare);
            iconRow->transform()->SetRotation(glm::quatLookAt(-glm::normalize(toCam), {0, 1, 0}));
            for (int i = 0; i < 5; ++i) BuildProfileIcon(iconRow->transform(), *shown[i], i);
            // The arrow points a little right of ahead, where the drop-off is.
            TargetArrow arrow = BuildTargetArrow(cam->transform());
            arrow.arrow->SetLocalEulerAngles({0.0f, 35.0f, 0.0f});
            // The colour index runs over the half turn from 0 to 180 degrees. With two colours t
            // is 35 / 180, about 0.19, so the arrow is tinted a fifth of the way from the first to
            // the second. The mix reads entries 0 and 1, so the list needs at least two.
            const float t = 35.0f / 180.0f * static_cast<float>(arrow.colors.size() - 1);
            for (auto& m : arrow.materials) m->SetColor(glm::mix(arrow.colors[0], arrow.colors[1], t));
            // The fare himself, a flat stand-in, calling for the taxi: his bubble follows him on screen.
            engine::GameObject* figure = engine::GameObject::Create("Fare", nullptr);
            figure->transform()->SetPosition(fare);
            engine::GameObject* body = engine::GameObject::Create("Body", figure->transform());
            body->transform()->SetLocalPosition({0.0f, 0.9f, 0.0f});
            body->transform()->SetRotation(glm::quatLookAt(-glm::normalize(toCam), {0, 1, 0}));
            auto* bodySprite = body->AddComponent<engine::SpriteRenderer>();
            bodySprite->sprite = DefaultAvatarTexture();
            bodySprite->size = {1.1f, 1.1f};
            bodySprite->SetSharedMaterial(engine::Material::Create("Sprite", "Fare"));
            auto voice = std::make_shared<DialogueData>();
            voice->name = "Passenger points view";
            DialogueEntry call;
            // The same request that CallOnStart plays, so the two have to be changed together.
            call.key = "TaxiRequest";
            voice->entries.push_back(call);
            auto* pawn = figure->AddComponent<NpcPawn>();
            pawn->dialogueData = voice;
            PassengerCallOut* callOut = BuildCallOut(ui::MakeCanvas("Call-outs", 20));
            callOut->camera = cam;
            callOut->showSeconds = 1000.0f;  // stays up for the view
            figure->AddComponent<CallOnStart>();
            // The bursts, kept going for the view.
            PassengerEffects fx = BuildPassengerEffects(nullptr);
            // Offsets from the fare, with positive z towards the road: he stands 1 m behind the
            // kerb, so the smoke at 3.0 rises 2 m out on the carriageway.
            fx.coin->transform()->SetPosition(fare + vec3(-2.5f, 0.3f, 1.2f));
            fx.gem->transform()->SetPosition(fare + vec3(3.5f, 1.4f, 2.0f));
            fx.smoke->transform()->SetPosition(fare + vec3(7.0f, 0.6f, 3.0f));
            for (engine::ParticleSystem* ps : {fx.coin, fx.gem, fx.smoke}) {
                // Set before Play, so the first run already repeats each second.
                ps->loop = true;
                ps->duration = 1.0f;
                ps->Play();
            }
        });
    });
}

}  // namespace

void RegisterPassengerPointsScenes() {
    Register(kPassengerPointsScene, false);
    Register(kPassengerPointsNearScene, true);
}

}  // namespace content

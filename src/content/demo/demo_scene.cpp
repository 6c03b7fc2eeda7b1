/*
 * Puts a small street together in code: BuildDemoScene hands nine named steps to the scene
 * builder, and each step makes its own objects and materials. No step passes anything to another;
 * what ties them is a shared set of positions, with the road running along z, centred on x = 0,
 * and pavements and houses mirrored on both sides. Solid shapes go through Box, while road paint,
 * lamp posts and wires come from the world tools, which are first configured and then told to
 * build. Widening the road therefore means changing numbers in several steps.
 */
#include "content/demo/demo_scene.h"

#include <cmath>
#include <utility>

#include "content/scene_kit.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_demo_panel.h"
#include "text/PersianChar.h"
#include "worldtools/CableMaker.h"
#include "worldtools/CablePoints.h"
#include "worldtools/MeshOutput.h"
#include "worldtools/PrefabPlacer.h"
#include "worldtools/StreetLineBuilder.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;

// Makes a material per call; the six plasters below even share one name. A builder calls this once
// for each look and hands the same pointer to its boxes, because it is the shared pointer that
// lets them be drawn together.
std::shared_ptr<Material> Lit(const char* name, Color c) {
    auto m = Material::Create("Lit", name);
    m->SetColor(c);
    return m;
}

// Every box shares one unit mesh and takes its size from its scale, so boxes of one material are
// drawn together in one call.
GameObject* Box(const char* name, glm::vec3 pos, glm::vec3 size, const std::shared_ptr<Material>& mat,
                engine::Transform* parent = nullptr) {
    static const std::shared_ptr<engine::Mesh> unit = engine::CreateBoxMesh();
    // Position and size are local to the parent. The parents passed in below carry no scale of
    // their own, so a size given here is also the size in the world; a scaled parent would stretch
    // both the box and its offset.
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalScale(size);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetMesh(unit);
    r->SetSharedMaterial(mat);
    return go;
}

// A flat figure in a long coat and headscarf, drawn into a small picture.
std::shared_ptr<engine::Texture> FigurePicture() {
    const int w = 32, h = 64;
    // Starts fully transparent, so whatever the loops leave unset stays clear and only the
    // figure's outline shows.
    engine::Image img(w, h, {0, 0, 0, 0});
    auto put = [&](int x, int y, glm::u8vec4 c) {
        if (x >= 0 && x < w && y >= 0 && y < h) img.Set(x, y, c);
    };
    const glm::u8vec4 scarf{120, 40, 60, 255}, face{225, 180, 140, 255}, coat{70, 80, 110, 255},
        shoe{40, 30, 30, 255};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Columns run from 0 to 31, so 15.5 is the exact middle and the figure comes out
            // symmetrical: columns 15 and 16 get -0.5 and 0.5.
            const float dx = static_cast<float>(x) - 15.5f;
            if (y < 16) {  // head in a scarf
                const float dy = static_cast<float>(y) - 9.0f;
                const float r = std::sqrt(dx * dx + dy * dy);
                // The scarf is a disc of radius 7.5 round row 9. The face is a smaller disc inside
                // it, cut off above row 8 by dy > -2, which leaves scarf showing over the
                // forehead.
                if (r < 7.5f) put(x, y, (r < 4.5f && dy > -2.0f) ? face : scarf);
            } else if (y < 58) {  // coat, wider towards the hem
                // Half the coat's width grows from 6.0 at row 16 to about 10.9 at row 57, the last
                // coat row.
                const float half = 6.0f + static_cast<float>(y - 16) * 0.12f;
                if (std::abs(dx) < half) put(x, y, coat);
            } else if (std::abs(dx) > 1.5f && std::abs(dx) < 6.0f) {
                // Two shoes with a gap between them: columns 10 to 13 and 18 to 21 pass the test,
                // and the four columns in the middle stay clear.
                put(x, y, shoe);
            }
        }
    }
    auto t = engine::Texture::Create(std::move(img), "Figure");
    // Keeps the pixels hard-edged when the small picture is enlarged; smoothing would blend the
    // outline into the clear pixels round it.
    t->filter = engine::TextureFilter::Nearest;
    return t;
}

// The sun vector has a y of -0.45, so it is the way the light travels, not the way towards the
// sun. The haze is complete 110 units from the viewer, well before the far end of the road at z =
// 160 as seen from the camera's place near z = -12.
void BuildLight() {
    // A clear warm afternoon: the sun low in the west, light haze that swallows the far street.
    AddSceneLighting({.fog = true,
                      .fogColor = {0.86f, 0.80f, 0.70f, 1.0f},
                      .fogStartDistance = 15.0f,
                      .fogEndDistance = 110.0f,
                      .ambientLight = {0.42f, 0.40f, 0.42f},
                      .sunDirection = {0.8f, -0.45f, 0.25f},
                      .sunColor = {1.0f, 0.86f, 0.66f}});
}

void BuildCamera() {
    // A pale sky, a touch cooler than the haze.
    AddMainCamera({-3.5f, 4.2f, -12.0f}, {0.5f, 1.5f, 12.0f}, 55.0f, 140.0f, {0.80f, 0.82f, 0.84f, 1.0f});
}

void BuildStreet() {
    auto asphalt = Lit("Asphalt", {0.30f, 0.29f, 0.30f, 1.0f});
    auto pavement = Lit("Pavement", {0.80f, 0.76f, 0.68f, 1.0f});
    auto marking = Lit("Marking", {0.95f, 0.94f, 0.90f, 1.0f});
    auto ground = Lit("Ground", {0.74f, 0.64f, 0.48f, 1.0f});

    GameObject* g = GameObject::Create("Ground");
    auto* gr = g->AddComponent<engine::MeshRenderer>();
    gr->SetMesh(engine::CreatePlaneMesh({400.0f, 400.0f}, 4));
    gr->SetSharedMaterial(ground);
    // Sunk by 0.01 so that the plane does not share a height with the middle of the road box and
    // flicker against it.
    g->transform()->SetPosition({0.0f, -0.01f, 60.0f});

    // The heights are stacked on purpose: the road's top is at 0.01, the paint lies at 0.025 and
    // the pavements rise to 0.2. Surfaces at equal heights would fight for the same pixels.
    // Across, the road spans x from -4 to 4 and each pavement continues from 4 to 8.
    Box("Road", {0.0f, 0.0f, 60.0f}, {8.0f, 0.02f, 200.0f}, asphalt);
    // Paint from the line tool: a dashed centre line, solid edge lines and a zebra crossing.
    auto paint = [&](const char* name, StreetLineBuilder::LineMode mode, float z0, float z1) {
        // Sets up a line along z but builds no mesh yet. The caller fills in the sizes its mode
        // needs on the returned tool and then calls UpdateMesh.
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({0.0f, 0.025f, 0.0f});
        auto* line = go->AddComponent<StreetLineBuilder>();
        line->mode = mode;
        line->controlPoints = {{0.0f, 0.0f, z0}, {0.0f, 0.0f, z1}};
        // Keep this before the renderer lookup below: the lambda adds no renderer itself, and the
        // marking material needs one to go on.
        line->meshFilter = MeshOutputOn(go);
        go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(marking);
        return line;
    };
    // The centre line breaks off for the zebra crossing.
    for (auto [z0, z1] : {std::pair{-8.0f, 18.0f}, std::pair{26.0f, 160.0f}}) {
        StreetLineBuilder* centre = paint("Centre line", StreetLineBuilder::LineMode::CrossSection, z0, z1);
        centre->width = 0.15f;
        centre->segmentLength = 2.5f;
        centre->segmentSpacing = 3.5f;
        centre->UpdateMesh();
    }
    StreetLineBuilder* edges = paint("Edge lines", StreetLineBuilder::LineMode::Straight, -8.0f, 160.0f);
    edges->width = 0.12f;
    edges->lineCount = 2;
    edges->linesDistance = 7.3f;
    edges->UpdateMesh();
    StreetLineBuilder* zebra = paint("Zebra", StreetLineBuilder::LineMode::CrossWalk, 19.5f, 24.5f);
    zebra->crosswalkStripeWidth = 0.5f;
    zebra->crosswalkSpacing = 0.5f;
    // Replaces the points that paint set, since the crossing runs across the road rather than
    // along it. At z = 22 it sits in the middle of the centre line's gap from 18 to 26.
    zebra->controlPoints = {{-3.8f, 0.0f, 22.0f}, {3.8f, 0.0f, 22.0f}};
    zebra->crosswalkLineWidth = 3.0f;
    zebra->UpdateMesh();
    Box("Pavement L", {-6.0f, 0.1f, 60.0f}, {4.0f, 0.2f, 200.0f}, pavement);
    Box("Pavement R", {6.0f, 0.1f, 60.0f}, {4.0f, 0.2f, 200.0f}, pavement);
}

// Walks down each side from z = -4, where z is the near edge of the next house, and stops placing
// houses once z reaches 150. Colour, width and height follow from the index alone, so the street
// comes out the same on each build.
void BuildHouses() {
    const Color plaster[] = {{0.93f, 0.86f, 0.70f, 1}, {0.86f, 0.64f, 0.36f, 1}, {0.92f, 0.74f, 0.70f, 1},
                             {0.86f, 0.76f, 0.58f, 1}, {0.72f, 0.38f, 0.26f, 1}, {0.90f, 0.80f, 0.55f, 1}};
    auto tile = Lit("Tile band", {0.20f, 0.62f, 0.64f, 1.0f});
    auto window = Lit("Window", {0.22f, 0.26f, 0.32f, 1.0f});
    auto awning = Lit("Awning", {0.80f, 0.30f, 0.18f, 1.0f});
    std::shared_ptr<Material> mats[6];
    for (int i = 0; i < 6; ++i) mats[i] = Lit("Plaster", plaster[i]);
    for (int side = -1; side <= 1; side += 2) {
        float z = -4.0f;
        for (int i = 0; z < 150.0f; ++i) {
            // Since 7 leaves 1 when divided by 6, the left side steps through the plasters in
            // order and the right side runs three ahead. Houses with the same index on opposite
            // sides thus never match.
            const int k = (i * 7 + (side > 0 ? 3 : 0)) % 6;
            // The 7 keeps the left operand of % from going negative: for i = 0 and side = -1 it is
            // 6, giving a remainder of 2 and a width of 10. Widths range from 7 to 11.5.
            const float width = 7.0f + static_cast<float>((i * 5 + side + 7) % 4) * 1.5f;
            const float height = 6.0f + static_cast<float>((i * 3 + (side > 0 ? 1 : 0)) % 4) * 3.0f;
            const float depth = 8.0f;
            const float x = static_cast<float>(side) * (8.0f + depth * 0.5f);
            GameObject* house = GameObject::Create("House");
            // The object sits at the middle of the house, so everything below measures height from
            // there: -height * 0.5 is street level and height * 0.5 the roof line.
            house->transform()->SetPosition({x, height * 0.5f, z + width * 0.5f});
            engine::Transform* ht = house->transform();
            Box("Walls", {0.0f, 0.0f, 0.0f}, {depth, height, width}, mats[k], ht);
            // A parapet, a tile band, a shop awning and two rows of windows on the street side.
            const float face = -static_cast<float>(side) * (depth * 0.5f + 0.06f);
            // Its underside rests on the roof line, and it overhangs the walls by 0.15 on each
            // side. Three steps along the six plasters gives a colour other than the walls'.
            Box("Parapet", {0.0f, height * 0.5f + 0.3f, 0.0f}, {depth + 0.3f, 0.6f, width + 0.3f},
                mats[(k + 3) % 6], ht);
            if (k % 2 == 0) Box("Tiles", {face, height * 0.5f - 0.8f, 0.0f}, {0.1f, 0.4f, width}, tile, ht);
            Box("Awning", {face * 1.05f, -height * 0.5f + 2.8f, 0.0f}, {0.8f, 0.15f, width * 0.8f}, awning,
                ht);
            // The number of window rows follows the height: a house of 6 gets one row at 4.2, a
            // house of 9 gets two, at 4.2 and 7.2, and one of 15 gets four. The first row starts
            // above the awning at 2.8.
            for (float wy = 4.2f; wy < height - 1.0f; wy += 3.0f)
                for (float wz = -width * 0.5f + 1.5f; wz < width * 0.5f - 1.0f; wz += 2.2f)
                    Box("Window", {face, -height * 0.5f + wy, wz + 0.4f}, {0.08f, 1.4f, 0.9f}, window, ht);
            z += width + 0.6f;
        }
    }
}

void BuildTaxi() {
    auto orange = Lit("Taxi orange", {0.96f, 0.50f, 0.10f, 1.0f});
    auto white = Lit("Taxi sign", {0.97f, 0.96f, 0.92f, 1.0f});
    auto glass = Lit("Glass", {0.20f, 0.25f, 0.30f, 1.0f});
    auto tyre = Lit("Tyre", {0.08f, 0.08f, 0.08f, 1.0f});
    GameObject* car = GameObject::Create("Taxi");
    car->transform()->SetPosition({1.8f, 0.75f, 6.0f});
    engine::Transform* ct = car->transform();
    Box("Body", {0.0f, 0.0f, 0.0f}, {1.7f, 0.7f, 4.3f}, orange, ct);
    // The turn reaches the body made above as well as the parts made below, since they are all
    // children placed in the car's own space.
    car->transform()->SetEulerAngles({0.0f, -8.0f, 0.0f});
    Box("Cabin", {0.0f, 0.6f, -0.2f}, {1.55f, 0.55f, 2.2f}, glass, ct);
    Box("Roof", {0.0f, 0.9f, -0.2f}, {1.6f, 0.08f, 2.0f}, orange, ct);
    Box("Sign", {0.0f, 1.05f, -0.2f}, {0.6f, 0.22f, 0.3f}, white, ct);
    for (float sx : {-0.8f, 0.8f})
        for (float sz : {-1.4f, 1.4f}) Box("Wheel", {sx, -0.35f, sz}, {0.25f, 0.6f, 0.6f}, tyre, ct);
}

void BuildFigure() {
    GameObject* go = GameObject::Create("Passenger");
    go->transform()->SetPosition({-4.9f, 1.1f, 3.0f});
    go->transform()->SetEulerAngles({0.0f, 15.0f, 0.0f});
    auto* s = go->AddComponent<engine::SpriteRenderer>();
    s->sprite = FigurePicture();
    // At 32 pixels to the unit, the 32 by 64 picture stands 1 unit wide and 2 tall.
    s->pixelsPerUnit = 32.0f;
}

// Lamp posts down both pavements, placed by the row tool, with wires hung between them.
void BuildCable() {
    auto pole = Lit("Pole", {0.25f, 0.24f, 0.22f, 1.0f});
    auto lamp = Lit("Lamp", {0.95f, 0.90f, 0.70f, 1.0f});
    // Templates wait under an inactive parent: unseen themselves, their copies come out active.
    GameObject* shelf = GameObject::Create("Templates");
    shelf->SetActive(false);
    GameObject* post = GameObject::Create("Lamp post", shelf->transform());
    Box("Post", {0.0f, 2.75f, 0.0f}, {0.18f, 5.5f, 0.18f}, pole, post->transform());
    Box("Arm", {0.6f, 5.3f, 0.0f}, {1.2f, 0.08f, 0.08f}, pole, post->transform());
    Box("Lamp", {1.15f, 5.15f, 0.0f}, {0.35f, 0.2f, 0.25f}, lamp, post->transform());
    // Empty objects that only mark where wires attach. CablePoints lists them by name, so a rename
    // here has to be repeated in its list.
    GameObject::Create("Wire top", post->transform())->transform()->SetLocalPosition({0.0f, 5.5f, 0.0f});
    GameObject::Create("Wire arm", post->transform())->transform()->SetLocalPosition({0.9f, 5.3f, 0.0f});
    post->AddComponent<CablePoints>()->points = {"Wire top", "Wire arm"};

    auto wire = Lit("Wire", {0.10f, 0.09f, 0.09f, 1.0f});
    // One cable rig per row: a rig bridges its rows end to start, which across the street would
    // string a wire the whole length of it.
    for (float side : {-1.0f, 1.0f}) {
        GameObject* rig = GameObject::Create("Cables");
        auto* cables = rig->AddComponent<CableMaker>();
        cables->cableMaterial = wire;
        cables->vertexCount = 12;
        cables->simulateHanging = true;
        cables->hangHeight = 0.45f;
        cables->lineWidth = 0.04f;
        GameObject* row = GameObject::Create("Lamp row", rig->transform());
        // The row hangs under the rig that strings its wires. At x = 4.6 the posts stand on the
        // pavement, just behind the kerb at 4.
        row->transform()->SetPosition({side * 4.6f, 0.0f, 0.0f});
        auto* placer = row->AddComponent<PrefabPlacer>();
        placer->prefab = post;
        // The row is 156 long, which is exactly twelve intervals of 13; changing either number
        // alone breaks the even fit.
        placer->controlPoints = {{0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 150.0f}};
        placer->spacing = 13.0f;
        // Arms reach out over the road.
        placer->rotationOffset = {0.0f, side > 0.0f ? 180.0f : 0.0f, 0.0f};
        placer->UpdatePrefabs();
        // Comes after UpdatePrefabs because the wires run between posts, and the posts must be
        // standing first.
        cables->GenerateCables();
    }
}

void BuildFountain() {
    auto stone = Lit("Stone", {0.85f, 0.82f, 0.76f, 1.0f});
    auto water = Lit("Water", {0.30f, 0.60f, 0.70f, 1.0f});
    Box("Basin", {0.0f, 0.3f, 30.0f}, {3.2f, 0.6f, 3.2f}, stone);
    Box("Pool", {0.0f, 0.58f, 30.0f}, {2.8f, 0.06f, 2.8f}, water);
    GameObject* go = GameObject::Create("Fountain");
    go->transform()->SetPosition({0.0f, 0.7f, 30.0f});
    go->transform()->SetEulerAngles({-90.0f, 0.0f, 0.0f});  // forward points up
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->shapeAngle = 12.0f;
    ps->startSpeed = {4.5f, 6.0f};
    ps->startSize = {0.15f, 0.3f};
    ps->startLifetime = {1.4f, 1.8f};
    ps->rateOverTime = 160.0f;
    ps->gravityModifier = 0.9f;
    ps->startColor = {0.85f, 0.95f, 1.0f, 0.9f};
    ps->collisionEnabled = true;
    ps->bounce = 0.2f;
    GameObject* surface = GameObject::Create("Pool surface");
    // The plane lies at 0.62, just over the water's top at 0.61, so drops bounce on the surface
    // instead of sinking into it. The emitter at 0.7 starts them above the plane.
    surface->transform()->SetPosition({0.0f, 0.62f, 30.0f});
    ps->AddPlane(surface->transform());
    auto mat = Material::Create("Particle", "Spray");
    mat->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    ps->SetSharedMaterial(mat);
}

// A small sign in the top-left corner, so the street stays in view; the button counts its presses.
void BuildDemoUi() {
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::UiDemoPanel ui = engine::BuildUiDemoPanel();
    auto* rect = ui.panel->GetComponent<engine::RectTransform>();
    // Anchors and pivot all go to the top-left corner, so the offset below means 24 in from the
    // left and 24 down. With the pivot there, halving the scale shrinks the panel towards that
    // corner.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.0f, 1.0f};
    rect->anchoredPosition = {24.0f, -24.0f};
    ui.panel->transform()->SetLocalScale(glm::vec3(0.5f));
    engine::Text* latin = ui.latin;
    // The count lives on the heap because the click handler outlasts this function; the handler's
    // copy of the pointer keeps it alive. Each build of the scene starts again from 0.
    auto presses = std::make_shared<int>(0);
    ui.button->onClick
        .Subscribe([latin, presses] {
            ++*presses;
            // Player text is Persian: "pressed N times", shaped for drawing left to right.
            static const PersianChar shaper;
            latin->SetText(shaper.UnityPersianText(std::to_string(*presses) + " بار زده شد"));
            engine::Log::Info("[Demo] start button pressed");
        })
        .Release();  // the button's own wiring
}

}  // namespace

void BuildDemoScene(engine::SceneBuilder& b) {
    b.Step("light", BuildLight);
    b.Step("camera", BuildCamera);
    b.Step("street", BuildStreet);
    b.Step("houses", BuildHouses);
    b.Step("taxi", BuildTaxi);
    b.Step("figure", BuildFigure);
    b.Step("cable", BuildCable);
    b.Step("fountain", BuildFountain);
    b.Step("ui", BuildDemoUi);
}

}  // namespace content

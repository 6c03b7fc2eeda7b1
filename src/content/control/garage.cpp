// The garage stage: a turntable plinth on the pavement where the current car stands in the menu, a
// burst for paint changes, and the fixed menu camera that frames it with the street behind.
#include <cmath>
#include <vector>

#include "content/control/control_parts.h"
#include "menus/CarShower.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/object/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

namespace content::control {

namespace {

using engine::GameObject;

// A unit cylinder (radius 0.5, height 1, centred), smooth sides and flat caps.
std::shared_ptr<engine::Mesh> CylinderMesh(int sides) {
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<std::uint32_t> tris;
    for (int i = 0; i <= sides; ++i) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(sides);
        const glm::vec3 n{std::cos(a), 0.0f, std::sin(a)};
        mesh->vertices.push_back(n * 0.5f + glm::vec3(0, -0.5f, 0));
        mesh->vertices.push_back(n * 0.5f + glm::vec3(0, 0.5f, 0));
        mesh->normals.push_back(n);
        mesh->normals.push_back(n);
    }
    for (int i = 0; i < sides; ++i) {
        const auto b = static_cast<std::uint32_t>(2 * i);
        tris.insert(tris.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
    const auto top = static_cast<std::uint32_t>(mesh->vertices.size());
    mesh->vertices.push_back({0, 0.5f, 0});
    mesh->normals.push_back({0, 1, 0});
    for (int i = 0; i <= sides; ++i) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(sides);
        mesh->vertices.push_back({0.5f * std::cos(a), 0.5f, 0.5f * std::sin(a)});
        mesh->normals.push_back({0, 1, 0});
    }
    for (int i = 0; i < sides; ++i) {
        const auto v = top + 1 + static_cast<std::uint32_t>(i);
        tris.insert(tris.end(), {top, v + 1, v});
    }
    mesh->SetTriangles(std::move(tris), 0);
    return mesh;
}

GameObject* Disc(const char* name, engine::Transform* parent, glm::vec3 pos, glm::vec3 size,
                 engine::Color c) {
    static const std::shared_ptr<engine::Mesh> cylinder = CylinderMesh(40);
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalScale(size);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetMesh(cylinder);
    auto m = engine::Material::Create("Lit", name);
    m->SetColor(c);
    r->SetSharedMaterial(m);
    return go;
}

}  // namespace

Garage BuildGarage(engine::Transform* stagePoint) {
    Garage out;
    GameObject* stage = GameObject::Create("GarageStage");
    if (stagePoint)
        stage->transform()->SetPositionAndRotation(stagePoint->position(), stagePoint->rotation());
    else
        engine::Log::Warning("[Control] the city has no garage block; the garage stage stands at the origin");
    Disc("Plinth", stage->transform(), {0, 0.06f, 0}, {6.4f, 0.12f, 6.4f}, {0.42f, 0.40f, 0.38f, 1});
    Disc("PlinthTop", stage->transform(), {0, 0.13f, 0}, {6.0f, 0.02f, 6.0f}, {0.86f, 0.80f, 0.70f, 1});

    GameObject* spawn = GameObject::Create("SpawnPoint", stage->transform());
    spawn->transform()->SetLocalPosition({0, 0.14f, 0});
    // The stage faces the street and car templates face -z, so the car looks back into the yard, at the
    // camera, turned a little aside for a three-quarter view.
    spawn->transform()->SetLocalEulerAngles({0, -35, 0});

    GameObject* burstGo = GameObject::Create("PaintBurst", stage->transform());
    burstGo->transform()->SetLocalPosition({0, 1.0f, 0});
    auto* burst = burstGo->AddComponent<engine::ParticleSystem>();
    // A short puff of confetti-sized flakes: 0.15 s at 400 a second is about 60 pieces.
    burst->loop = false;
    burst->playOnAwake = false;
    burst->duration = 0.15f;
    burst->rateOverTime = 400.0f;
    burst->shape = engine::ParticleShape::Sphere;
    burst->startLifetime = {0.6f, 1.2f};
    burst->startSpeed = {3.0f, 6.0f};
    burst->startSize = {0.12f, 0.3f};
    burst->gravityModifier = 0.6f;
    burst->SetSharedMaterial(engine::Material::Create("Particle", "PaintBurst"));

    auto* shower = stage->AddComponent<Menu::CarShower>();
    shower->spawnPoint = spawn->transform();
    shower->color = burst;
    out.stage = stage->transform();
    out.shower = shower;
    out.startParticle = burst;

    // The menu camera stands at the back of the yard, a little above head height, looking out past the
    // car at the boulevard; it aims to one side of the car so the menu's buttons on the right leave
    // it clear.
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->fieldOfView = 40.0f;
    cam->farClipPlane = 600.0f;
    cam->backgroundColor = {0.62f, 0.78f, 0.92f, 1.0f};
    const glm::vec3 target = stage->transform()->TransformPoint({1.8f, 1.6f, 0});
    camGo->transform()->SetPosition(stage->transform()->TransformPoint({0.6f, 3.2f, -10.5f}));
    camGo->transform()->LookAt(target);
    return out;
}

}  // namespace content::control

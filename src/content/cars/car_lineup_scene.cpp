/*
 * Sets up a display scene in four named steps: light, ground, cars and camera.
 * RegisterCarLineupScene hands BuildLineup to the scene manager, and BuildLineup gives the
 * SceneBuilder one lambda per step. The lambdas capture nothing, so the car grid and the camera
 * agree only through the numbers written in each.
 */
#include "content/cars/car_lineup_scene.h"

#include "content/cars/car_models.h"
#include "content/cars/car_spec.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/object/templates.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"

namespace content {
namespace {

void BuildLineup(engine::SceneBuilder& b) {
    b.Step("light", [] {
        engine::Lighting& l =
            engine::GameObject::Create("Lighting")->AddComponent<engine::SceneLighting>()->lighting;
        l.sunDirection = {-0.45f, -0.65f, 0.6f};
        l.sunColor = {1.0f, 0.88f, 0.70f};
        l.ambientLight = {0.46f, 0.44f, 0.46f};
        l.fog = false;
    });
    b.Step("ground", [] {
        auto ground = engine::Material::Create("Lit", "Lineup ground");
        ground->SetColor({0.62f, 0.58f, 0.52f, 1.0f});
        auto* g = engine::GameObject::Create("Ground")->AddComponent<engine::MeshRenderer>();
        g->SetMesh(engine::CreatePlaneMesh({80.0f, 80.0f}, 2));
        g->SetSharedMaterial(ground);
    });
    b.Step("cars", [] {
        // The templates have to be registered before the loop below instantiates them by name.
        RegisterCarTemplates();
        // Three rows of four, noses towards the camera and turned to show a flank.
        const auto& specs = CarSpecs();
        for (int i = 0; i < kCarCount; ++i) {
            const int row = i / 4, col = i % 4;
            // Columns are centred on x = 0: col 0 to 3 gives -8.1, -2.7, 2.7 and 8.1. For example,
            // i = 5 is row 1, col 1, at (-2.7, 0, 6.5).
            const glm::vec3 pos(static_cast<float>(col) * 5.4f - 8.1f, 0.0f, static_cast<float>(row) * 6.5f);
            // A nose along -z swings to about (0.77, 0, -0.64), so it still points partly at the
            // camera.
            const glm::quat rot = glm::angleAxis(glm::radians(-50.0f), glm::vec3(0, 1, 0));
            engine::Templates::Instantiate(CarTemplateName(specs[static_cast<std::size_t>(i)].name), pos,
                                           rot);
        }
    });
    b.Step("camera", [] {
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0.3f, 13.0f, -19.5f});
        // The target lies close to the second row at z = 6.5; a change to the row spacing needs a
        // new target.
        go->transform()->LookAt(glm::vec3(0.3f, 0.0f, 6.0f));
        auto* cam = go->AddComponent<engine::Camera>();
        cam->fieldOfView = 30.0f;
        cam->farClipPlane = 120.0f;
        cam->backgroundColor = {0.82f, 0.80f, 0.76f, 1.0f};
    });
}

}  // namespace

void RegisterCarLineupScene() {
    engine::SceneManager::Register(kCarLineupScene, BuildLineup);
}

}  // namespace content

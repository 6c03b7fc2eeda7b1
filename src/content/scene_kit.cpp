/*
 * Sets up the light and camera of a viewing scene: one function returns a set of lighting values,
 * another hangs such a set on a new object, and the third creates the camera and hands it back for
 * further changes.
 */
#include "content/scene_kit.h"

#include "platform/object/game_object.h"
#include "platform/render/camera.h"

namespace content {

engine::Lighting CityAfternoonLighting() {
    return {.fog = true,
            .fogColor = {0.86f, 0.80f, 0.70f, 1.0f},
            .fogStartDistance = 150.0f,
            .fogEndDistance = 600.0f,
            .ambientLight = {0.42f, 0.40f, 0.38f},
            .sunDirection = {0.75f, -0.45f, 0.2f},
            .sunColor = {1.0f, 0.88f, 0.70f}};
}

void AddSceneLighting(const engine::Lighting& lighting) {
    engine::GameObject::Create("Lighting")->AddComponent<engine::SceneLighting>()->lighting = lighting;
}

engine::Camera* AddMainCamera(glm::vec3 position, glm::vec3 target, float fieldOfView, float farClip,
                              glm::vec4 sky) {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(position);
    // LookAt aims from where the object stands, so the position has to be set first.
    go->transform()->LookAt(target);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->fieldOfView = fieldOfView;
    cam->farClipPlane = farClip;
    cam->backgroundColor = sky;
    return cam;
}

}  // namespace content

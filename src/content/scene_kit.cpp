#include "content/scene_kit.h"

#include "platform/object/game_object.h"
#include "platform/render/camera.h"

namespace content {

void AddSceneLighting(const engine::Lighting& lighting) {
    engine::GameObject::Create("Lighting")->AddComponent<engine::SceneLighting>()->lighting = lighting;
}

engine::Camera* AddMainCamera(glm::vec3 position, glm::vec3 target, float fieldOfView, float farClip,
                              glm::vec4 sky) {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(position);
    go->transform()->LookAt(target);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->fieldOfView = fieldOfView;
    cam->farClipPlane = farClip;
    cam->backgroundColor = sky;
    return cam;
}

}  // namespace content

#pragma once
// What the scenes for looking at things start with: their light and air, and the main camera.
#include <glm/glm.hpp>

#include "platform/render/render_settings.h"

namespace engine {
class Camera;
}

namespace content {

// A "Lighting" object that applies `lighting` when the scene wakes.
void AddSceneLighting(const engine::Lighting& lighting);
// The city's warm late afternoon with its haze, as the debug views show it (the drive takes its fog
// distances from the quality profile).
engine::Lighting CityAfternoonLighting();

// The scene's "Main Camera" (tagged so) at position, looking at target, seeing as far as farClip
// against a plain sky.
engine::Camera* AddMainCamera(glm::vec3 position, glm::vec3 target, float fieldOfView, float farClip,
                              glm::vec4 sky);

}  // namespace content

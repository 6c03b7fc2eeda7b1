#pragma once
// A view into the world. Every enabled camera draws each frame, lowest depth first, into its part of
// the screen (rect, 0..1 from the bottom-left). The camera looks along its transform's forward (+z).
#include <vector>

#include <glm/glm.hpp>

#include "platform/math/bounds.h"
#include "platform/math/geometry.h"
#include "platform/object/component.h"

namespace engine {

// Skybox clears to the background colour and then draws the scene's sky (RenderSettings::skybox)
// when it has one; SolidColor only clears.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Six inward-facing planes (left, right, bottom, top, near, far); a point p is inside when
// dot(n, p) + d >= 0 for all of them.
struct Frustum {
    glm::vec4 planes[6];
    static Frustum FromMatrix(const glm::mat4& viewProjection);
    bool Intersects(const Bounds& box) const;
};

class Camera : public ClonableComponent<Camera> {
  public:
    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    float depth = 0.0f;
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    int cullingMask = ~0;  // layers this camera draws

    // The first enabled camera tagged "MainCamera", else the first enabled camera, else none.
    static Camera* main();
    // Enabled cameras (active object, enabled component), by depth then creation. The list is kept
    // and sorted again only when a camera comes, goes, or changes its depth or whether it draws;
    // copy it before changing cameras while walking it.
    static const std::vector<Camera*>& allCameras();

    // Pixels of the screen this camera draws into: x, y from the bottom-left, width, height.
    glm::vec4 pixelRect() const;
    float aspect() const;
    glm::mat4 worldToCameraMatrix() const;            // camera space: x right, y up, z forward
    glm::mat4 projectionMatrix() const;               // to GL clip space
    glm::mat4 projectionMatrix(float farClip) const;  // the same, seeing as far as farClip
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // x, y in 0..1 over the camera's rect (bottom-left origin), z the distance in front of the camera
    // (negative behind it).
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    // Screen pixels, bottom-left origin, y up; z as above.
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    // From the near plane through the pixel.
    Ray ViewportPointToRay(glm::vec2 viewport) const;
    Ray ScreenPointToRay(glm::vec2 screen) const;

  private:
    unsigned long long order_ = 0;
};

}  // namespace engine

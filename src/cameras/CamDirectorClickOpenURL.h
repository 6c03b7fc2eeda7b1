#pragma once
// Billboard taps in a drive: a short, still tap (not one that began on the interface) casts a ray
// from the current camera; the billboard it hits is known by its material's name, and the link filed
// for that name is opened through the allow-listed link opener.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace engine {
class Camera;
}

class CamDirectorClickOpenURL : public engine::Component {
  public:
    std::uint32_t interactLayers = 0;
    std::string requiredTag;
    int mouseButton = 0;
    float maxDistance = 500.0f;
    float maxClickMovement = 8.0f;
    float maxClickDuration = 0.35f;
    // Material name to link; the content hands in the billboard registry (empty: no link).
    std::function<std::string(const std::string&)> getUrl;

    void Update() override;

    // The billboard key of a material name: a trailing " (Instance)" cut, then outer white space.
    static std::string BillboardKey(std::string_view materialName);

    // One frame of the tap for a pointer state at unscaled time `now`; overPointerUi says whether
    // the pointer is over an interface control now. Returns true when a tap was taken.
    bool Step(bool pressed, bool released, glm::vec2 position, double now, bool overPointerUi,
              const engine::Camera* camera);

    bool tracking() const { return _mouseDown; }

  private:
    void Tap(glm::vec2 position, const engine::Camera& camera);

    bool _mouseDown = false;
    glm::vec2 _mouseDownPos{0.0f};
    double _mouseDownTime = 0.0;
};

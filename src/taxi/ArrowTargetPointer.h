#pragma once
// The on-screen arrow that points from the camera's view towards the active destination, tinted from
// the first colour (dead ahead) to the last (straight behind). It also sets the map's destination
// marker, through hooks the map installs (the map sits above the taxi code).
#include <functional>
#include <memory>
#include <vector>

#include "platform/object/component.h"
#include "platform/render/material_properties.h"

namespace engine {
class Material;
class Transform;
}  // namespace engine

class ArrowTargetPointer : public engine::Component {
  public:
    static inline ArrowTargetPointer* Instance = nullptr;
    // True while the map controller exists, is active and enabled; unset: no map.
    static inline std::function<bool()> MapControllerActive;
    // Puts the map's destination marker on a transform, or takes it away (null).
    static inline std::function<void(engine::Transform*)> SetDestinationMarker;

    engine::Transform* target = nullptr;
    engine::Transform* arrow = nullptr;
    engine::Transform* mainCamera = nullptr;
    std::vector<std::shared_ptr<engine::Material>> materials;
    std::vector<engine::Color> colors;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void SetTarget(engine::Transform* t);
    void Deactive();
    bool MapControllerExists() const { return MapControllerActive && MapControllerActive(); }

    // The arrow's yaw in degrees (-180..180) towards `targetWorld` seen from `camera`, and its tint.
    static float YawTowards(const engine::Transform& camera, glm::vec3 targetWorld);
    static engine::Color TintFor(float yaw, const std::vector<engine::Color>& colors);
};

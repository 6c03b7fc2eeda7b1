#pragma once
// Places any number of extra targets on the minimap: an icon while the target is inside the rim, an
// arrow on the rim otherwise, with arrows that crowd each other pushed apart. Runs after all other
// frame work, so the car and the minimap have moved for this frame.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/object/singleton.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class MinimapTarget;

class MinimapTargetTracker : public engine::Component, public engine::Singleton<MinimapTargetTracker> {
  public:
    // World corners of the minimap picture, as on the full map.
    engine::Transform* worldBottomLeft = nullptr;
    engine::Transform* worldBottomRight = nullptr;
    engine::Transform* worldTopLeft = nullptr;
    engine::Transform* playerTransform = nullptr;
    engine::Transform* uiPlayerTransform = nullptr;  // the car icon in the minimap
    engine::RectTransform* miniMapImage = nullptr;
    float miniMapScale = 2.0f;
    float minimapRadius = 100.0f;
    // Weak: a target whose object is destroyed drops out.
    std::vector<engine::Ref<MinimapTarget>> targets;
    float OverlappValue = 300.0f;     // rim arrows closer than this crowd
    float DistanceOverlapped = 0.0f;  // how far a crowded arrow is pushed; set by the scene

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // Adds a target once.
    void Register(MinimapTarget* target);
    void Unregister(MinimapTarget* target);

    // As the full map's mapping, with the position's height taken as 0.
    glm::vec2 WorldToUV(glm::vec3 p) const;

    // Where a UI element's pivot is on screen; an object without a rect uses its world x and y.
    static glm::vec2 ScreenPosition(const engine::Transform& t);

  private:
    void Space();
};

#pragma once
// One extra target on the minimap, placed each frame by the tracker.
#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/object.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class MinimapTargetTracker;

class MinimapTarget : public engine::Component {
  public:
    engine::Transform* worldTarget = nullptr;  // what is tracked; must outlive this target
    // Held weakly: the markers live under the minimap and may go before this target does.
    engine::Ref<engine::RectTransform> icon;   // shown while the target is inside the minimap
    engine::Ref<engine::RectTransform> arrow;  // shown on the rim otherwise
    // Looked up from the tracker's Instance when first needed.
    engine::Ref<MinimapTargetTracker> tracker;
    glm::vec3 basePos{0.0f};           // the arrow's rim position before spacing
    glm::vec3 manualOffset{0.0f};      // spacing offset given by the tracker
    glm::vec3 manualOffsetLerp{0.0f};  // smoothed spacing offset applied

    bool HasFrameHooks() const override { return false; }
    void Start() override;
    void OnDestroy() override;

    void UpdateMarker();
    // The arrow's screen position without the spacing offset.
    glm::vec3 GetArrowPostion() const;
    glm::vec3 GetInitPos() const { return basePos; }
    // The arrow's screen position.
    glm::vec3 GetWorlPos() const;
    bool ArrowShown() const;

  private:
    MinimapTargetTracker* Tracker();
};

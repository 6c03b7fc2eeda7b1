#pragma once
// Keeps a flat figure turned towards the current camera and mirrors it so that it looks the way its
// owner walks. Works every 10th frame, and only near the camera: far figures keep their last pose.
#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace engine {
class Transform;
}
class CamUnit;

// Where the billboards find the camera they face: the camera director's current unit and its
// transform. The director fills this in once it has a current unit (a leaf includes no camera code);
// while it is empty, billboards stand still.
struct BillboardCamera {
    CamUnit* unit = nullptr;
    engine::Transform* transform = nullptr;
};
inline BillboardCamera (*CurrentBillboardCamera)() = nullptr;

BillboardCamera FindBillboardCamera();

// Turns t about the vertical axis only, so that it faces cameraPosition; nothing when straight above.
void YawTowards(engine::Transform* t, glm::vec3 cameraPosition);

class Billboard : public engine::ClonableComponent<Billboard> {
  public:
    static constexpr int kFramesPerUpdate = 10;

    float maxDistance = 10;
    bool UseChild = false;                         // mirror the first child instead of the parent
    engine::Transform* parentTransform = nullptr;  // the moving owner; own parent when unset
    engine::Transform* childTransform = nullptr;   // first child when unset
    glm::vec3 scaleRef{1.0f};                      // the child's local scale as the figure was made
    CamUnit* current = nullptr;
    int frameConter = 0;

    void Awake() override;
    void OnEnable() override;
    void RemapReferences(const engine::CloneMap& map) override;
    void Update() override;
    // Re-reads the parent and, with UseChild, restores the child's scale (the figure was reused).
    void Refresh();
};

/*
 * Yaws a figure towards the current camera, then compares the directions of figure and owner to
 * choose a mirrored or plain x scale. Awake records the child's scale that later mirroring starts
 * from, and OnEnable or Refresh picks up the owner. Update must turn the figure before it measures
 * the angle.
 */
#include "worldtools/Billboard.h"

#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"

BillboardCamera FindBillboardCamera() {
    return CurrentBillboardCamera ? CurrentBillboardCamera() : BillboardCamera{};
}

void YawTowards(engine::Transform* t, glm::vec3 cameraPosition) {
    glm::vec3 v = cameraPosition - t->position();
    v.y = 0;
    // Straight above or below, the flattened vector has no length and could not be normalised.
    if (glm::length(v) < engine::kEpsilon) return;
    t->SetRotation(engine::LookRotation(glm::normalize(v)));
}

void Billboard::Awake() {
    // The child and its made scale are recorded once, as the figure was built.
    if (UseChild && !childTransform && transform()->childCount() > 0) {
        childTransform = transform()->GetChild(0);
        scaleRef = childTransform->localScale();
    }
}

void Billboard::RemapReferences(const engine::CloneMap& map) {
    // A copied figure mirrors its own child and follows its own owner; the camera is outside the copy.
    map(parentTransform, childTransform);
}

void Billboard::OnEnable() {
    parentTransform = transform()->parent();
}

void Billboard::Refresh() {
    parentTransform = transform()->parent();
    if (UseChild && childTransform) childTransform->SetLocalScale(scaleRef);
}

void Billboard::Update() {
    const BillboardCamera cam = FindBillboardCamera();
    current = cam.unit;
    if (!current || !cam.transform) return;
    if (++frameConter < kFramesPerUpdate) return;
    // Reset before the distance test, so a figure out of range also waits ten more counted frames
    // before it is measured again.
    frameConter = 0;
    const glm::vec3 cameraPos = cam.transform->position();
    if (glm::distance(cameraPos, transform()->position()) >= maxDistance) return;

    YawTowards(transform(), cameraPos);
    if (!parentTransform) return;
    const float theta = engine::SignedAngle(parentTransform->forward(), transform()->forward(), engine::kUp);
    const float m = theta <= 0 ? 1.0f : -1.0f;
    if (UseChild) {
        // The sign is applied to the recorded scale, not the present one, so repeated mirroring
        // neither flips back nor drifts.
        if (childTransform)
            childTransform->SetLocalScale({m * scaleRef.x, scaleRef.y, parentTransform->localScale().z});
    } else {
        const glm::vec3 s = parentTransform->localScale();
        parentTransform->SetLocalScale({m, s.y, s.z});
    }
}

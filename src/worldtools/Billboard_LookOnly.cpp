/*
 * Turns its object about the vertical axis towards the billboard camera on each update, provided a
 * camera exists and is nearer than maxDistance.
 */
#include "worldtools/Billboard_LookOnly.h"

#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "worldtools/Billboard.h"

void Billboard_LookOnly::Update() {
    const BillboardCamera cam = FindBillboardCamera();
    current = cam.unit;
    if (!current || !cam.transform) return;
    const glm::vec3 cameraPos = cam.transform->position();
    if (glm::distance(cameraPos, transform()->position()) < maxDistance) YawTowards(transform(), cameraPos);
}

#include "taxi/Destination.h"

#include "platform/object/clone_map.h"
#include "platform/object/transform.h"
#include "platform/render/sprite_renderer.h"
#include "worldtools/Billboard.h"

void Destination::RemapReferences(const engine::CloneMap& map) {
    map(PinObj, AvatarImage, Avatar);
}

void Destination::Active(const engine::UiSprite& picture) {
    isActive = true;
    if (!AvatarImage) return;
    AvatarImage->sprite = picture.texture;
    AvatarImage->rect = {0.0f, 0.0f, 1.0f, 1.0f};
    if (picture.texture && picture.rect.z > 0 && picture.rect.w > 0) {
        // UiSprite rects count pixels from the top-left; the renderer wants uv from the bottom-left.
        const glm::vec2 ll = picture.uvLowerLeft();
        const glm::vec2 ur = picture.uvUpperRight();
        AvatarImage->rect = {ll.x, ll.y, ur.x - ll.x, ur.y - ll.y};
    }
}

void Destination::Update() {
    if (!isActive || !Avatar) return;
    if (++counter <= 5) return;
    counter = 0;
    const BillboardCamera cam = FindBillboardCamera();
    if (!cam.transform) return;
    dir = cam.transform->position() - Avatar->position();
    // A sprite's picture is on its -z side, so that side is the one turned to the camera.
    YawTowards(Avatar, Avatar->position() - dir);
}

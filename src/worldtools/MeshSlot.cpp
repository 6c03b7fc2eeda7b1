/*
 * Looks up an object's slot, adding one if needed; a null object gives null.
 */
#include "worldtools/MeshSlot.h"

#include "platform/object/game_object.h"

MeshSlot* MeshSlot::On(engine::GameObject* obj) {
    if (!obj) return nullptr;
    if (auto* slot = obj->GetComponent<MeshSlot>()) return slot;
    return obj->AddComponent<MeshSlot>();
}

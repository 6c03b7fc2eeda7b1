/*
 * Caches the renderers found under the object and reports visible as soon as one of them is; with
 * none, it reports false.
 */
#include "traffic/CarVisibility.h"

#include "platform/object/game_object.h"
#include "platform/render/renderer.h"

bool CarVisibility::IsVisible() const {
    for (const engine::Renderer* r : renderers_)
        if (r->isVisible()) return true;
    return false;
}

void CarVisibility::Collect() {
    renderers_ = gameObject()->GetComponentsInChildren<engine::Renderer>(true);
}

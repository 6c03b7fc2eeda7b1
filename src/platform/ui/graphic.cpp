/*
 * On waking, makes sure the graphic has a rect to draw into.
 */
#include "platform/ui/graphic.h"

#include "platform/object/game_object.h"

namespace engine {

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

}  // namespace engine

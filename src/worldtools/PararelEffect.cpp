/*
 * Shifts the layer before refreshing c, so each step uses the camera position saved one frame
 * earlier.
 */
#include "worldtools/PararelEffect.h"

#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/time.h"

void PararelEffect::Start() {
    if (_cam) c = _cam->position();
}

void PararelEffect::Update() {
    if (!_cam) return;
    transform()->Translate({c.x * _ratio * engine::Time::deltaTime(), 0.0f, 0.0f}, engine::Space::Self);
    c = _cam->position();
}

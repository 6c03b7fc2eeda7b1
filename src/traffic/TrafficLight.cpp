#include "traffic/TrafficLight.h"
#include "platform/object/game_object.h"

void TrafficLight::Awake() {
    if (!_animator) _animator = GetComponent<engine::Animator>();
}

void TrafficLight::Set(bool b) {
    // The intersection may set its lights before they have woken.
    if (!_animator) _animator = GetComponent<engine::Animator>();
    if (_animator) _animator->SetBool(kStopParam, b);
}

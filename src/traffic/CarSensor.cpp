/*
 * Keeps two lists of blockers and reports a block while either holds something and the sensor is
 * active. Trigger events maintain _hits, while the periodic forward ray maintains _hitsList and
 * IsCrossroad. The ray also prunes both lists, so a vanished collider can count as a block until
 * the next probe.
 */
#include "traffic/CarSensor.h"

#include <algorithm>

#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/collider.h"
#include "vehicle/CarController.h"

namespace {

// A weak reference can still resolve when its object has merely been switched off, so the active
// state is tested as well.
bool Gone(const engine::Ref<engine::Collider>& ref) {
    const engine::Collider* c = ref.get();
    return !c || !c->gameObject() || !c->gameObject()->activeInHierarchy();
}

}  // namespace

bool CarSensor::IsBlockerTag(const engine::Collider& c) {
    const engine::GameObject* g = c.gameObject();
    return g && (g->CompareTag(CarController::kPlayerCarBodyTag) || g->CompareTag(kNpcCarTag) ||
                 g->CompareTag(kCrossRoadBlockTag));
}

bool CarSensor::IsBlock() const {
    return _isActive && (!_hits.empty() || !_hitsList.empty());
}

// Answers from a fresh ray alone and leaves both lists untouched. A near-zero direction cannot be
// normalised and counts as free.
bool CarSensor::IsBlock(glm::vec3 direction) const {
    if (!_isActive) return false;
    const float len = glm::length(direction);
    if (len < 1e-6f) return false;
    engine::RaycastHit& hit = _rayCache[0];
    hit = {};
    if (!engine::Physics::Raycast(transform()->position(), direction / len, hit, probeDistance, rayMask,
                                  engine::QueryTriggerInteraction::Ignore))
        return false;
    return hit.collider && IsBlockerTag(*hit.collider);
}

void CarSensor::Switch(bool active) {
    _isActive = active;
    if (!active) _hits.clear();
}

void CarSensor::Update() {
    // Starting from 0, thirty calls return here and the 31st probes; a counter preset to 30 probes
    // on the next call.
    if (++counter <= kProbeEvery - 1) return;
    counter = 0;
    Probe();
}

void CarSensor::Probe() {
    _hits.erase(std::remove_if(_hits.begin(), _hits.end(), Gone), _hits.end());
    _hitsList.erase(std::remove_if(_hitsList.begin(), _hitsList.end(), Gone), _hitsList.end());
    engine::RaycastHit& hit = _rayCache[0];
    hit = {};
    const bool any =
        engine::Physics::Raycast(transform()->position(), transform()->forward(), hit, probeDistance, rayMask,
                                 engine::QueryTriggerInteraction::Ignore);
    engine::Collider* c = any ? hit.collider : nullptr;
    if (!c || !IsBlockerTag(*c)) {
        // One probe without a blocker empties the whole list; until then, different blockers found
        // by successive probes add up.
        _hitsList.clear();
        IsCrossroad = false;
        return;
    }
    // A blocker already listed is not added twice, and IsCrossroad keeps its value.
    if (std::find(_hitsList.begin(), _hitsList.end(), engine::Ref<engine::Collider>(c)) != _hitsList.end())
        return;
    // IsBlockerTag has already rejected a collider without a game object, so this dereference
    // cannot meet null.
    const bool crossing = c->gameObject()->CompareTag(kCrossRoadBlockTag);
    // A car already inside the crossing when its barrier rises drives on out of it.
    if (crossing && c->bounds().Contains(transform()->position())) return;
    IsCrossroad = crossing;
    _hitsList.push_back(c);
}

void CarSensor::OnTriggerEnter(engine::Collider& other) {
    if (!_isActive || !other.gameObject() ||
        !other.gameObject()->CompareTag(CarController::kPlayerCarBodyTag))
        return;
    const engine::Ref<engine::Collider> ref(&other);
    // The search keeps each collider in the list once, even if its entry is reported again.
    if (std::find(_hits.begin(), _hits.end(), ref) == _hits.end()) _hits.push_back(ref);
    isPlayer = true;
}

void CarSensor::OnTriggerExit(engine::Collider& other) {
    if (!_isActive) return;
    isPlayer = false;
    const engine::Ref<engine::Collider> ref(&other);
    _hits.erase(std::remove(_hits.begin(), _hits.end(), ref), _hits.end());
}

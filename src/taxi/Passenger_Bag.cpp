/*
 * Shows the luggage at a passenger's BagPos and reports its pickup when a collider tagged as the
 * player character enters the trigger.
 */
#include "taxi/Passenger_Bag.h"

#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/collider.h"
#include "taxi/Passenger.h"

void Passenger_Bag::Start() {
    if (!_transform) _transform = transform();
    Deactive();
}

void Passenger_Bag::Active(Passenger* passenger) {
    if (!_transform) _transform = transform();
    if (obj) obj->SetActive(true);
    CurrentPassenger = passenger;
    if (passenger && passenger->BagPos) _transform->SetPosition(passenger->BagPos->position());
}

void Passenger_Bag::Deactive() {
    if (obj) obj->SetActive(false);
    CurrentPassenger = nullptr;
}

void Passenger_Bag::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject() || !other.gameObject()->CompareTag(kPlayerCharacterTag)) return;
    Passenger* p = CurrentPassenger;
    // Raised before Deactive clears the binding, so listeners run while the bag still holds its
    // passenger.
    OnPickUp.Raise(p);
    Deactive();
}

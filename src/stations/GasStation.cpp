/*
 * Opens the linked page when a collider whose object carries carTag enters the trigger.
 */
#include "stations/GasStation.h"

#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "stations/UI_GasStationPage.h"

void GasStation::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject() || !other.gameObject()->CompareTag(carTag)) return;
    if (Page) Page->Active();
}

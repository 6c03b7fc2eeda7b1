/*
 * Keeps the cards on screen in step with the passengers the meter reports. Each frame Update first
 * drops cards of passengers who have left, then notes a change of active passenger, orders the
 * rest behind him, and gives the leading ones a card and a slot. passengerUIMap links passenger to
 * card and is changed in MakeItem and DropItem alone, so a lookup that finds nothing means there
 * is no card.
 */
#include "taxi/PassengerUIController.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "taxi/CarPassengerSystem.h"
#include "taxi/PassengerUIItem.h"
#include "vehicle/CarController.h"

void PassengerUIController::Awake() {
    Instance = this;
}

void PassengerUIController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

PassengerUIItem* PassengerUIController::ItemOf(const Passenger* passenger) const {
    auto it = passengerUIMap.find(const_cast<Passenger*>(passenger));
    return it == passengerUIMap.end() ? nullptr : it->second;
}

// Does nothing for a passenger without a card, so callers need not check. The map entry goes
// before the card is destroyed, so ItemOf cannot return a dying card.
void PassengerUIController::DropItem(Passenger* passenger) {
    auto it = passengerUIMap.find(passenger);
    if (it == passengerUIMap.end()) return;
    PassengerUIItem* item = it->second;
    passengerUIMap.erase(it);
    item->ResetItem();
    engine::Object::Destroy(item->gameObject());
}

// The card enters the map once its component is found. On failure nothing is stored, and the next
// frame's Update tries again.
PassengerUIItem* PassengerUIController::MakeItem(Passenger* passenger) {
    engine::GameObject* go = engine::Templates::Instantiate(passengerItemPrefab, topLeftPanel);
    if (!go) return nullptr;
    auto* item = go->GetComponent<PassengerUIItem>();
    if (!item) {
        engine::Log::Error("[PassengerUIController] item template has no PassengerUIItem: ",
                           passengerItemPrefab);
        engine::Object::Destroy(go);
        return nullptr;
    }
    item->Bind(passenger);
    passengerUIMap[passenger] = item;
    return item;
}

void PassengerUIController::Update() {
    CarPassengerSystem* m = meter ? meter : CarPassengerSystem::Instance;
    if (!m) return;
    const std::vector<Passenger*>& current = m->GetPassengers();
    auto aboard = [&](Passenger* p) { return std::find(current.begin(), current.end(), p) != current.end(); };

    for (Passenger* p : previousPassengerList)
        if (!aboard(p)) DropItem(p);
    // Copied after the comparison: next frame's list is checked against this one to find who left.
    previousPassengerList = current;

    Passenger* active = m->GetActivePassenger();
    if (active != currentActive) {
        if (PassengerUIItem* old = ItemOf(currentActive)) old->SetActiveLook(false);
        currentActive = active;
        if (PassengerUIItem* now = ItemOf(currentActive)) now->SetActiveLook(false);
    }

    std::vector<Passenger*>& order = order_;  // kept: a frame allocates nothing
    order.clear();
    if (active) order.push_back(active);
    for (Passenger* p : current)
        if (p != active) order.push_back(p);

    // With three slots, passengers A, B, C, D and D active, the order is D, A, B, C: the first
    // three get slots 0 to 2 and C loses his card.
    const std::size_t shown = std::min(order.size(), placeholderSlots.size());
    for (std::size_t i = 0; i < shown; ++i) {
        Passenger* p = order[i];
        PassengerUIItem* item = ItemOf(p);
        if (!item) item = MakeItem(p);
        if (!item) continue;
        item->Show();
        item->SetActiveLook(p == active);
        item->targetPlaceholder = placeholderSlots[i];
    }
    // A passenger pushed out of the slots (a new active one took slot 0) must not keep a card sitting
    // on top of another one in its old slot.
    for (std::size_t i = shown; i < order.size(); ++i) DropItem(order[i]);

    // The active passenger can be without a card when there are no slots or the template failed.
    // Without a car the distance is measured from the origin.
    if (active)
        if (PassengerUIItem* item = ItemOf(active))
            item->RefreshData(m->car ? m->car->GetPos() : glm::vec3(0.0f));
}

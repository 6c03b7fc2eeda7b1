/*
 * Drives boarding, delivery and the choice of destination from one check of the car's speed per
 * frame. While the car stands, Update tries to board someone and then to deliver the active
 * passenger; once it moves, the waiting list is forgotten. A passenger joins currentPassengers as
 * soon as he starts for the door. Whoever leaves must be erased from it before
 * GetNextActivePassenger runs, since that picks from the list and starts the chosen passenger's
 * timer.
 */
#include "taxi/CarPassengerSystem.h"

#include <algorithm>
#include <limits>

#include "core/DriverVoice.h"
#include "economy/CoinSystem.h"
#include "economy/SpecialItemType.h"
#include "economy/UtilityDatabase.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/random.h"
#include "platform/time.h"
#include "street/NpcPawn.h"
#include "street/PeopleRandom.h"
#include "taxi/ArrowTargetPointer.h"
#include "taxi/Destination.h"
#include "taxi/Passenger.h"
#include "taxi/PassengerManager.h"
#include "taxi/PassengerProfile.h"
#include "taxi/UI_PassengerAd.h"
#include "vehicle/CarController.h"

using DialogueEnums::DriverDialogue;
using DialogueEnums::NpcDialogue;

namespace {
constexpr float kRightPassengerChance = 0.3f;

// Drops the height, so a random offset moves an exit point along the ground and leaves the door's
// own height alone.
glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}
}  // namespace

void CarPassengerSystem::Awake() {
    Instance = this;
}

void CarPassengerSystem::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CarPassengerSystem::RefreshCapacity() {
    const UtilityDatabase* db = UtilityDatabase::Instance();
    isExtra = db && db->HasSpecialItem(SpecialItemType::ExtraPassenger);
}

bool CarPassengerSystem::Contains(const std::vector<Passenger*>& list, const Passenger* p) const {
    return std::find(list.begin(), list.end(), p) != list.end();
}

void CarPassengerSystem::Update() {
    if (!car) return;
    if (car->currentSpeed < kStoppedBelow) {
        TryPickupPassenger();
        TryDropPassenger();
    } else {
        if (plusPassengerAlert) {
            plusPassengerAlert = false;
            OnPassengerWaitingChange.Raise(false, nullptr);
        }
        if (!waitingPassengers.empty()) waitingPassengers = {};
    }

    if (activePassenger && arrow) {
        arrow->SetTarget(activePassenger->destination);
        ShowActiveDrop();
    }

    const float dt = engine::Time::deltaTime();
    // An expired passenger is erased from currentPassengers inside the loop, which would
    // invalidate iterators into it, so the loop walks a copy.
    snapshot_.assign(currentPassengers.begin(), currentPassengers.end());  // keeps its storage
    for (Passenger* p : snapshot_) {
        // The clamp lets the limit be met exactly: with an estimate of 40 s, 39.99 + 0.02 becomes
        // 40 and the >= test below holds. Time stops there for a passenger who may stay on.
        if (p->timingActive) p->timeInCar = std::min(p->estimatedTimeToReach, p->timeInCar + dt);
        if (p->timingActive && p->profile && p->profile->exitIfTimeOver &&
            p->timeInCar >= p->estimatedTimeToReach) {
            if (p->Pawn) p->Pawn->Play(NpcDialogue::MidwayExit);
            p->ExitWithoutPay(GetRandomDoorPosition() + Flat(PeopleRandom::Stream().InsideUnitSphere()));
            std::erase(currentPassengers, p);
            deactiveDrop();
            // Choosing again resets the chosen passenger's trip time, so it is done only when the
            // active one has left.
            if (p == activePassenger) activePassenger = GetNextActivePassenger();
        }
    }
}

// Boards at most one passenger per call; others in range get their turn on later frames. Those met
// before him who may not board yet go onto waitingPassengers.
void CarPassengerSystem::TryPickupPassenger() {
    PassengerManager* manager = PassengerManager::Instance;
    // Into a kept list: a car standing still asks every frame.
    auto nearby = [&]() -> const std::vector<Passenger*>& {
        near_.clear();
        if (manager) manager->GetNearbyIdlePassengers(car->GetPos(), PickUpRange, near_);
        return near_;
    };

    // With maxCapacity 4, four aboard fill the car, or five with isExtra, when the refusal is
    // silent. plusPassengerAlert limits the car-full line to once per stop, as Update clears it
    // when the car moves.
    if (static_cast<int>(currentPassengers.size()) >= GetMaxCapacity()) {
        if (plusPassengerAlert || isExtra) return;
        const std::vector<Passenger*>& near = nearby();
        // A passenger walking to the door is already counted aboard but still idle to the manager,
        // so he turns up in near and must not trigger the line.
        const bool anyNew = std::any_of(near.begin(), near.end(),
                                        [&](Passenger* p) { return !Contains(currentPassengers, p); });
        if (!anyNew) return;
        DriverVoice::Play(DriverDialogue::CapacityFull);
        plusPassengerAlert = true;
        return;
    }

    const std::vector<Passenger*>& near = nearby();
    for (auto it = waitingPassengers.begin(); it != waitingPassengers.end();) {
        if (Contains(near, *it)) {
            ++it;
            continue;
        }
        it = waitingPassengers.erase(it);
        engine::Log::Info("------------------- remove ", waitingPassengers.size());
    }
    // Raised on each stopped frame with a seat free and nobody waiting, so listeners must accept
    // repeats.
    if (waitingPassengers.empty()) OnPassengerWaitingChange.Raise(false, nullptr);

    for (Passenger* p : near) {
        if (Contains(currentPassengers, p)) continue;
        if (p->IsOkToEnter()) {
            if (Contains(waitingPassengers, p)) {
                std::erase(waitingPassengers, p);
                if (waitingPassengers.empty()) OnPassengerWaitingChange.Raise(false, nullptr);
            }
            // Comes before the others are put out: their exits end in ReleaseCar, which keeps the
            // car held only because this passenger already reports IsBoarding.
            p->StartEnterCar(GetNearestDoorPosition(p->transform()->position()));
            if (p->profile && p->profile->isPriority) {
                // PutOut erases from currentPassengers, hence the copy. The newcomer is not listed
                // yet, so he is not put out himself, and clearing activePassenger makes him the
                // next choice below.
                const std::vector<Passenger*> aboard = currentPassengers;
                for (Passenger* other : aboard) PutOut(other, 0.5f);
                activePassenger = nullptr;
            }
            currentPassengers.push_back(p);
            if (!activePassenger) {
                activePassenger = GetNextActivePassenger();
                ShowActiveDrop();
            }
            car->CleanInput();
            return;
        }
        // Being in the list is what keeps the event, the bag line and the ad panel from repeating
        // on each frame of the stop.
        if (!Contains(waitingPassengers, p)) {
            waitingPassengers.push_back(p);
            OnPassengerWaitingChange.Raise(true, p);
            if (p->profile && p->profile->isHaveBag && p->Pawn) p->Pawn->Play(NpcDialogue::HasCargo);
            if (p->profile && p->profile->isGem && passengerAdUI) passengerAdUI->Active(p);
        }
    }
}

// Ends a ride without pay. It leaves activePassenger alone, so the caller has to reset that.
void CarPassengerSystem::PutOut(Passenger* p, float offsetScale) {
    if (PeopleRandom::Stream().Value() < kRightPassengerChance)
        DriverVoice::Play(DriverDialogue::RightPassenger);
    else if (p->Pawn)
        p->Pawn->Play(NpcDialogue::ForceDrop);
    p->ExitWithoutPay(GetRandomDoorPosition() +
                      Flat(PeopleRandom::Stream().InsideUnitSphere()) * offsetScale);
    std::erase(currentPassengers, p);
}

// Only the active passenger can be delivered; passing another rider's destination does nothing.
void CarPassengerSystem::TryDropPassenger() {
    if (!activePassenger) return;
    Passenger* p = activePassenger;
    if (!p->destination) return;
    if (glm::distance(car->GetPos(), p->destination->position()) >= DropRange) return;

    p->StartExitCar(GetRandomDoorPosition());
    // Rolled once and kept, because CalculateFare draws a new random amount on each call and the
    // wallet, the run totals and the log must agree.
    const int fare = p->CalculateFare();
    CoinSystem* wallet = CoinSystem::Instance();
    if (p->IsGem()) {
        if (wallet)
            wallet->AddGem(fare);
        else
            CoinSystem::SetGem(CoinSystem::Gem() + fare);  // no wallet board in this scene: still paid
        earnedGems += fare;
    } else {
        if (wallet)
            wallet->AddCoin(fare, false);
        else
            CoinSystem::SetCoin(CoinSystem::Coin() + fare);
        earnedCoins += fare;
    }
    ++deliveredCount;
    engine::Log::Info("Fare Collected: ", fare);

    // He has to go first: still listed, he could be picked again, as his destination is the one at
    // hand.
    std::erase(currentPassengers, p);
    deactiveDrop();
    activePassenger = GetNextActivePassenger();
    if (activePassenger) ShowActiveDrop();
}

glm::vec3 CarPassengerSystem::GetNearestDoorPosition(glm::vec3 position) const {
    const std::vector<glm::vec3> doors = car ? car->GetDoorWorldPositions() : std::vector<glm::vec3>{};
    if (doors.empty()) return car ? car->GetPos() : position;
    glm::vec3 best = doors.front();
    float bestDistance = glm::distance(best, position);
    for (std::size_t i = 1; i < doors.size(); ++i) {
        const float d = glm::distance(doors[i], position);
        if (d < bestDistance) {
            best = doors[i];
            bestDistance = d;
        }
    }
    return best;
}

glm::vec3 CarPassengerSystem::GetRandomDoorPosition() const {
    const std::vector<glm::vec3> doors = car ? car->GetDoorWorldPositions() : std::vector<glm::vec3>{};
    if (doors.empty()) return car ? car->GetPos() : glm::vec3(0.0f);
    // Indexing works only because Range leaves out its upper bound: four doors give 0 to 3.
    const int index = PeopleRandom::Stream().Range(0, static_cast<int>(doors.size()));
    const glm::vec3 pos = doors[static_cast<std::size_t>(index)];
    engine::Log::Info("Door: ", index, ", pos: (", pos.x, ", ", pos.y, ", ", pos.z, ")");
    return pos;
}

void CarPassengerSystem::ShowActiveDrop() {
    if (activePassenger && activePassenger->destination)
        ShowDropVisual(activePassenger->destination->position(), activePassenger->GetPassengerPawnIcon());
}

// Builds the marker on first use and from then on only moves and refills it, since deactiveDrop
// hides it without destroying it.
void CarPassengerSystem::ShowDropVisual(glm::vec3 position, const engine::UiSprite& avatar) {
    if (!dropVisualPrefab) return;
    if (!currentDropVisual) {
        currentDropVisual = engine::Instantiate(dropVisualPrefab);
        currentDestination = currentDropVisual ? currentDropVisual->GetComponent<Destination>() : nullptr;
    }
    if (!currentDropVisual) return;
    currentDropVisual->transform()->SetPosition(position);
    currentDropVisual->SetActive(true);
    if (currentDestination) currentDestination->Active(avatar);
}

void CarPassengerSystem::deactiveDrop() {
    if (arrow) arrow->Deactive();
    if (currentDropVisual) currentDropVisual->SetActive(false);
}

// Not a plain getter: it starts the chosen passenger's trip timer, but leaves assigning
// activePassenger to the caller. The first priority fare in boarding order wins; otherwise the
// destination nearest in a straight line, so 80 beats 120.
Passenger* CarPassengerSystem::GetNextActivePassenger() {
    if (currentPassengers.empty()) return nullptr;
    Passenger* chosen = nullptr;
    for (Passenger* p : currentPassengers)
        if (p->profile && p->profile->isPriority) {
            chosen = p;
            break;
        }
    if (!chosen) {
        const glm::vec3 at = car ? car->GetPos() : glm::vec3(0.0f);
        float best = std::numeric_limits<float>::infinity();
        for (Passenger* p : currentPassengers) {
            const float d = p->destination ? glm::distance(at, p->destination->position())
                                           : std::numeric_limits<float>::max();
            if (!chosen || d < best) {
                chosen = p;
                best = d;
            }
        }
    }
    chosen->StartTripTimer();
    return chosen;
}

void CarPassengerSystem::ReleaseCar() {
    if (!car) return;
    // Another passenger still walking to the door keeps the car held until he is in (a charter fare
    // puts the others out while he walks, before he is counted aboard).
    const PassengerManager* manager = PassengerManager::Instance;
    for (Passenger* p : manager ? manager->activePassengers : currentPassengers)
        if (p && p->IsBoarding()) return;
    car->SetIsBlockByPassenger(false);
}

// BoardingWait calls this after SetInCar has cleared the boarding flag, so the passenger who just
// sat down does not hold the car himself.
void CarPassengerSystem::OnPassengerEnterComplete() {
    ReleaseCar();
}

void CarPassengerSystem::OnPassengerExitComplete() {
    ReleaseCar();
}

/*
 * Takes one fare from his spawn point into the car and out again. Activate makes him Idle;
 * StartEnterCar chains MoveToPosition, BoardingWait and SetInCar, and boarding_ marks that stretch
 * because state stays Idle until he is seated. Both exits go through LeaveAt, which ends in
 * Exiting, and Deactivate clears him for another Activate on the same object. A finished boarding
 * or exit is reported to the meter, which may then free the car.
 */
#include "taxi/Passenger.h"

#include <cmath>

#include "core/DriverVoice.h"
#include "economy/ChallengeType.h"
#include "economy/DailyChallengeManager.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/random.h"
#include "platform/render/sprite_renderer.h"
#include "platform/time.h"
#include "street/NpcPawn.h"
#include "street/NpcPawnPool.h"
#include "street/PeopleRandom.h"
#include "taxi/CarPassengerSystem.h"
#include "taxi/PassengerManager.h"
#include "taxi/PassengerProfile.h"
#include "vehicle/CarController.h"

using DialogueEnums::DriverDialogue;
using DialogueEnums::NpcDialogue;

void Passenger::RemapReferences(const engine::CloneMap& map) {
    map(areaObj, coliderObj, icon, _as, BagPos);
}

CarController* Passenger::Car() {
    if (CarPassengerSystem* meter = CarPassengerSystem::Instance; meter && meter->car) return meter->car;
    return CarController::Instance();
}

// Runs on fresh and reused objects alike, so what the last fare left in the flags, timer and
// visuals has to be set again here.
void Passenger::Activate(glm::vec3 spawnPos, engine::Transform* dest, PassengerProfile* prof,
                         engine::Transform* bagPos) {
    gameObject()->SetActive(true);
    profile = prof;
    spawnPosition = spawnPos;
    destination = dest;
    BagPos = bagPos;
    IsBagOk = false;
    IsAdOk = false;
    state = PassengerState::Idle;
    if (areaObj) areaObj->SetActive(true);
    transform()->SetPosition(spawnPos);

    // A missing figure is logged but does not stop the spawn, so Pawn may be null for the whole
    // fare and needs a check at each use.
    Pawn = NpcPawnPool::Instance ? NpcPawnPool::Instance->Get(prof && prof->isVIP) : nullptr;
    if (Pawn) {
        Pawn->Active(transform());
        Pawn->SetTaxi(true);
    } else {
        engine::Log::Error("[Passenger] no figure for ", prof ? prof->name : std::string("?"));
    }

    canTimingActive = false;
    timingActive = false;  // a reused passenger starts his new fare untimed
    timeInCar = 0;
    estimatedTimeToReach = 100;
    if (coliderObj) coliderObj->SetActive(true);

    // An icon template wins over a plain sprite, and with neither the icon is hidden, so a reused
    // passenger does not keep the last fare's picture.
    if (prof && !prof->IconPrefab.empty() && engine::Templates::Has(prof->IconPrefab)) {
        if (icon) icon->gameObject()->SetActive(false);
        _iconObj = engine::Templates::Instantiate(prof->IconPrefab, spawnPos, glm::quat(1, 0, 0, 0));
    } else if (prof && prof->Icon && icon) {
        icon->sprite = prof->Icon;
        icon->rect = prof->IconRect;
        icon->gameObject()->SetActive(true);
    } else if (icon) {
        icon->gameObject()->SetActive(false);
    }
}

// The bag is asked about first, so a profile with both flags waits for IsBagOk alone.
bool Passenger::IsOkToEnter() const {
    if (!profile) return true;
    if (profile->isHaveBag) return IsBagOk;
    if (profile->isGem) return IsAdOk;
    return true;
}

bool Passenger::IsGem() const {
    return profile && profile->isGem;
}

int Passenger::CalculateFare() const {
    if (!profile) return 0;
    return PeopleRandom::Stream().Range(profile->priceMin, profile->priceMax);
}

const engine::UiSprite& Passenger::GetPassengerPawnIcon() const {
    static const engine::UiSprite kNone;
    return Pawn ? Pawn->GetAvatar() : kNone;
}

void Passenger::FixedUpdate() {
    if (state != PassengerState::Idle || !Pawn) return;
    const float now = static_cast<float>(engine::Time::time());
    // The delay starts at the last call-out, not the last search: after one at 20 s the next can
    // come at 25 s by default, and with no car near the search repeats each fixed step.
    if (now - lastTimeRequestForTaxi < requestForTaxiDelay) return;
    const glm::vec3 at = Pawn->transform()->position();
    for (engine::Collider* c : engine::Physics::OverlapSphere(at, requestForTaxiAudioDistance, carLayer)) {
        if (c && c->gameObject() && c->gameObject()->CompareTag(CarController::kPlayerCarBodyTag)) {
            Pawn->Play(NpcDialogue::TaxiRequest, _as);
            lastTimeRequestForTaxi = now;
            return;
        }
    }
}

void Passenger::StartEnterCar(glm::vec3 door) {
    // One voice at most: the driver in about three boardings out of ten, else the passenger. A
    // timed fare without priority stays quiet here, since StartTripTimer plays his line.
    if (PeopleRandom::Stream().Value() < kSayPickupChance) {
        DriverVoice::Play(DriverDialogue::Pickup);
    } else if (Pawn && profile) {
        if (profile->isPriority)
            Pawn->Play(NpcDialogue::CharterTaxi);
        else if (!profile->isTiming)
            Pawn->Play(NpcDialogue::BoardTaxi);
    }
    if (Pawn) Pawn->SetTaxi(false);
    if (areaObj) areaObj->SetActive(false);
    if (coliderObj) coliderObj->SetActive(false);
    if (icon) icon->gameObject()->SetActive(false);
    // The daily use is counted on boarding, so a ride that ends without pay has used it up too.
    if (profile) profile->UseDaily();
    if (_iconObj) _iconObj->SetActive(false);
    // Set before the routine starts, as the manager spares a boarding passenger from removal and
    // the meter holds the car while one exists.
    boarding_ = true;
    StartRoutine(MoveToPosition(door, [this] {
        if (Pawn) Pawn->SetEnterTaxi();
        StartRoutine(BoardingWait());
    }));
}

engine::Routine Passenger::MoveToPosition(glm::vec3 target, std::function<void()> onComplete) {
    if (CarController* car = Car()) car->SetIsBlockByPassenger(true);
    // Walking at his own height keeps a door set higher or lower from holding the distance above
    // kReachedDoor for good.
    target.y = transform()->position().y;
    if (Pawn) Pawn->SetWalk(true);
    for (;;) {
        const glm::vec3 pos = transform()->position();
        if (glm::distance(pos, target) <= kReachedDoor) break;
        if (CarController* car = Car()) {
            glm::vec3 look = car->GetPos() - pos;
            look.y = 0;
            if (glm::length(look) > engine::kEpsilon)
                transform()->SetRotation(engine::LookRotation(glm::normalize(look)));
        }
        const glm::vec3 to = target - pos;
        const float step = kWalkSpeed * engine::Time::deltaTime();
        const float left = glm::length(to);
        // The last step lands on the target instead of passing it: a 0.1 s frame allows 0.2 m, so
        // with 0.15 m left he is placed on the door. The division is sound because left is above
        // kReachedDoor here.
        transform()->SetPosition(left <= step ? target : pos + to / left * step);
        co_await engine::NextFrame();
    }
    if (Pawn) Pawn->SetWalk(false);
    if (onComplete) onComplete();
}

engine::Routine Passenger::BoardingWait() {
    co_await engine::Seconds(kBoardingWait);
    if (PassengerManager* m = PassengerManager::Instance; m && Pawn)
        m->ShowSmoke(Pawn->transform()->position());
    SetInCar();
    if (CarPassengerSystem* meter = CarPassengerSystem::Instance) meter->OnPassengerEnterComplete();
}

void Passenger::SetInCar() {
    boarding_ = false;
    state = PassengerState::InCar;
    transform()->SetPosition(kParkingPoint);
    if (Pawn) Pawn->transform()->SetLocalPosition(glm::vec3(0.0f));
    // StartTripTimer may have run while he was still walking; the clock waits for him to be
    // seated.
    if (canTimingActive) timingActive = true;
}

void Passenger::LeaveAt(glm::vec3 door) {
    // Put out while still walking to the door (a charter fare took the car): the walk ends here.
    StopAllRoutines();
    boarding_ = false;
    if (Pawn) Pawn->SetWalk(false);
    transform()->SetPosition({door.x, 0.1f, door.z});
    if (coliderObj) coliderObj->SetActive(false);
    SetExiting();
}

void Passenger::StartExitCar(glm::vec3 door) {
    if (Pawn) Pawn->Play(NpcDialogue::ArriveThanks);
    const glm::vec3 at{door.x, 0.1f, door.z};
    if (PassengerManager* m = PassengerManager::Instance) {
        m->ShowSmoke(at);
        if (IsGem())
            m->ShowGem(at);
        else
            m->ShowCoin(at);
    }
    LeaveAt(door);
    // One delivery counts for every kind it is.
    const auto report = [](ChallengeType type) {
        OnReportProgress.Raise(ChallengeTypeName(type), 1);
        if (DailyChallengeManager* challenges = DailyChallengeManager::Instance())
            challenges->ReportProgress(type, 1);
    };
    report(ChallengeType::Deliver_Passenger);
    // A timed VIP without a bag makes three reports: the plain delivery, the timed one and the VIP
    // one.
    if (profile && profile->isTiming) report(ChallengeType::Deliver_Passenger_WithTime);
    if (profile && profile->isHaveBag) report(ChallengeType::Deliver_Passenger_WithShipment);
    if (profile && profile->isVIP) report(ChallengeType::Deliver_Passenger_VIP);
    if (CarPassengerSystem* meter = CarPassengerSystem::Instance) meter->OnPassengerExitComplete();
}

// Like StartExitCar but with no thanks, payout effect or challenge report. Taking him off the
// meter's lists is left to the caller.
void Passenger::ExitWithoutPay(glm::vec3 door) {
    if (PassengerManager* m = PassengerManager::Instance) m->ShowSmoke({door.x, 0.1f, door.z});
    LeaveAt(door);
    if (CarPassengerSystem* meter = CarPassengerSystem::Instance) meter->OnPassengerExitComplete();
}

void Passenger::SetExiting() {
    if (Pawn) Pawn->SetExitTaxi();
    state = PassengerState::Exiting;
    if (areaObj) areaObj->SetActive(false);
}

// Called when he is chosen as the active passenger, so time spent aboard while someone else was
// active does not count.
void Passenger::StartTripTimer() {
    if (RouteLength && destination) {
        CarController* car = Car();
        const glm::vec3 from = car ? car->GetPos() : transform()->position();
        engine::Ref<Passenger> self(this);
        RouteLength(
            from, destination->position(),
            [self](float length) {
                Passenger* p = self.get();
                if (!p || !p->profile) return;
                if (p->profile->normalCarSpeed <= 0.0f) {
                    // A zero speed would allow an endless trip; the estimate stays.
                    engine::Log::Warning("[Passenger] ", p->profile->name,
                                         " has no normalCarSpeed; time stays ", p->estimatedTimeToReach);
                    return;
                }
                // For example, 600 m at a normalCarSpeed of 12 gives 50 s.
                p->estimatedTimeToReach = length / p->profile->normalCarSpeed;
            },
            this);
    }
    timeInCar = 0;
    if (profile && profile->isTiming) {
        canTimingActive = true;
        if (state == PassengerState::InCar) timingActive = true;
        if (Pawn) Pawn->Play(NpcDialogue::Rush);
    } else {
        timingActive = false;
        canTimingActive = false;
    }
}

// Does not tell the meter, so it suits passengers who are not aboard; the manager's Update picks
// only idle, non-boarding or exiting ones.
void Passenger::Deactivate() {
    StopAllRoutines();
    boarding_ = false;
    if (Pawn) Pawn->Deactive();
    Pawn = nullptr;
    if (_iconObj) engine::Object::Destroy(_iconObj);
    _iconObj = nullptr;
    gameObject()->SetActive(false);
}

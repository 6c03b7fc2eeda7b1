/*
 * Keeps passengers standing around the car as it moves through the city. While a drive runs,
 * Update first retires those the car has left behind and then, if too few are active, lets
 * TrySpawnPassenger add one. A passenger stays in activePassengers through waiting, riding and
 * exiting, so all of these count towards the limit and keep their spawn point and destination
 * taken. Retired ones wait in retired_ for the next spawn.
 */
#include "taxi/PassengerManager.h"

#include <algorithm>
#include <cmath>

#include "core/GameCore.h"
#include "platform/audio/audio_source.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/random.h"
#include "platform/render/particle_system.h"
#include "platform/store/settings_store.h"
#include "street/PeopleRandom.h"
#include "taxi/Passenger.h"
#include "taxi/PassengerProfile.h"
#include "vehicle/CarController.h"

void PassengerManager::Awake() {
    Instance = this;
}

void PassengerManager::Start() {
    DailyReset();
}

void PassengerManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::string PassengerManager::LastUseDayKey() const {
    // The object's name is part of the key, so renaming it loses the stored day and causes a daily
    // reset on the next start.
    return gameObject()->name() + kLastUseDaySuffix;
}

int PassengerManager::lastUseDay() const {
    // -1 matches no day of the year, so the first run resets the profiles.
    return engine::SettingsStore::Current().GetInt(LastUseDayKey(), -1);
}

void PassengerManager::DailyReset() {
    const int today = engine::Clock::LocalDayOfYear();
    if (today == lastUseDay()) return;
    for (const auto& p : profiles)
        if (p) p->ResetDailyUse();
    engine::SettingsStore::Current().SetInt(LastUseDayKey(), today);
}

CarController* PassengerManager::Car() const {
    return car ? car : CarController::Instance();
}

bool PassengerManager::DriveRuns() const {
    // An installed callback decides alone; GameCore is asked only without one, and with neither
    // the drive counts as not running.
    if (IsGameStarted) return IsGameStarted();
    const GameCore* core = GameCore::Instance();
    return core && core->IsGameStarted();
}

void PassengerManager::Update() {
    if (!DriveRuns()) return;
    CarController* c = Car();
    if (!c) return;
    const glm::vec3 carPos = c->GetPos();
    snapshot_.assign(activePassengers.begin(), activePassengers.end());  // keeps its storage
    for (Passenger* p : snapshot_) {
        const float d = glm::distance(p->transform()->position(), carPos);
        // Riders match neither test, which matters because they are parked far from the car and a
        // distance check alone would retire them.
        if ((p->IsIdle() && !p->IsBoarding() && d > deactivationDistance) ||
            (p->IsExiting() && d > deactivationDistanceExited))
            DeactivatePassenger(p);
    }
    // Rounded up, so 7 points at crowdness 0.3 give 2.1 and thus 3 passengers, unless MaxPassenger
    // is lower.
    const int fromCrowd = static_cast<int>(std::ceil(crowdness * static_cast<float>(spawnPoints.size())));
    const int target = std::min(fromCrowd, MaxPassenger);
    if (static_cast<int>(activePassengers.size()) < target) TrySpawnPassenger(carPos);
}

std::vector<Passenger*> PassengerManager::GetNearbyIdlePassengers(glm::vec3 position, float range) const {
    std::vector<Passenger*> out;
    GetNearbyIdlePassengers(position, range, out);
    return out;
}

// Someone walking to the door is still Idle and is returned too; the meter filters him out by its
// own list.
void PassengerManager::GetNearbyIdlePassengers(glm::vec3 position, float range,
                                               std::vector<Passenger*>& out) const {
    out.clear();
    for (Passenger* p : activePassengers)
        if (p->IsIdle() && glm::distance(p->transform()->position(), position) < range) out.push_back(p);
}

void PassengerManager::DeactivatePassenger(Passenger* passenger) {
    std::erase(activePassengers, passenger);
    if (!passenger) return;
    passenger->Deactivate();
    // Hidden and kept: the next spawn wakes him with a new fare instead of building a passenger
    // again, so a drive does not churn objects as the car moves through the city.
    retired_.push_back(passenger);
}

// Clear cuts off a burst still playing, as each kind of effect is one shared object that is moved
// to the new spot.
void PassengerManager::Burst(engine::ParticleSystem* effect, engine::AudioSource* sfx, glm::vec3 pos) {
    if (effect) {
        effect->transform()->SetPosition(pos);
        effect->Clear();
        effect->Play();
    }
    if (sfx) sfx->Play();
}

void PassengerManager::ShowSmoke(glm::vec3 pos) {
    Burst(smokeParticle, SmokeSfx, pos + glm::vec3(0.0f, 0.5f, 0.0f));
}

void PassengerManager::ShowCoin(glm::vec3 pos) {
    Burst(coinParticle, CoinSfx, pos);
}

void PassengerManager::ShowGem(glm::vec3 pos) {
    Burst(gemParticle, GemSfx, pos);
}

// Weighted draw: with chances 1, 3 and 4 and r = 0.4, the mark is 3.2 and the running sum passes
// it at the second profile (4). Until spawnCount reaches kDayOneDraws only IsDayOne profiles are
// eligible. Null comes back when no profile is.
PassengerProfile* PassengerManager::GetRandomProfile() {
    std::vector<PassengerProfile*> eligible;
    for (const auto& p : profiles)
        if (p && p->CanSpawnInToday() && (spawnCount >= kDayOneDraws || p->IsDayOne))
            eligible.push_back(p.get());
    float total = 0;
    for (const PassengerProfile* p : eligible) total += p->spawnChance;
    engine::Log::Info("Total chance: ", total);
    const float r = PeopleRandom::Stream().Value();
    float sum = 0;
    for (PassengerProfile* p : eligible) {
        sum += p->spawnChance;
        if (r * total <= sum) {
            ++spawnCount;
            return p;
        }
    }
    engine::Log::Info("GetRandomProfile: null");
    return nullptr;
}

// Adds at most one passenger, at the first spawn point in list order that passes the checks.
void PassengerManager::TrySpawnPassenger(glm::vec3 playerPos) {
    if (!passengerPrefab) return;
    for (std::size_t i = 0; i < spawnPoints.size(); ++i) {
        const engine::Transform* sp = spawnPoints[i];
        if (!sp) continue;
        const glm::vec3 at = sp->position();
        const float d = glm::distance(at, playerPos);
        if (d < kMinSpawnDistance || d > spawnRadius) continue;
        // Compared with spawnPosition, not where the passenger is now, so a point stays taken
        // while its passenger rides.
        const bool crowded = std::any_of(activePassengers.begin(), activePassengers.end(), [&](Passenger* p) {
            return glm::distance(p->spawnPosition, at) < minPassengerDistance;
        });
        if (crowded) continue;

        std::vector<engine::Transform*>& candidates = candidates_;
        candidates.clear();
        for (engine::Transform* dest : destinations) {
            if (!dest) continue;
            const glm::vec3 dp = dest->position();
            if (glm::distance(dp, at) < minDestinationToSpawnDistance) continue;
            const bool taken =
                std::any_of(activePassengers.begin(), activePassengers.end(), [&](Passenger* p) {
                    return p->destination &&
                           glm::distance(p->destination->position(), dp) < minDestinationDuplicateDistance;
                });
            if (!taken) candidates.push_back(dest);
        }
        if (candidates.empty()) continue;

        // Drawn only once a destination is certain, because a successful draw raises spawnCount.
        PassengerProfile* profile = GetRandomProfile();
        if (!profile) continue;
        engine::Transform* dest = candidates[static_cast<std::size_t>(
            PeopleRandom::Stream().Range(0, static_cast<int>(candidates.size())))];

        Passenger* passenger = nullptr;
        // A retired entry whose object is gone is discarded; when none is left a new passenger is
        // built from the template.
        while (!passenger && !retired_.empty()) {
            passenger = retired_.back().get();  // null once its object is gone
            retired_.pop_back();
        }
        engine::GameObject* go = passenger ? passenger->gameObject() : engine::Instantiate(passengerPrefab);
        if (!passenger) passenger = go ? go->GetComponent<Passenger>() : nullptr;
        if (!passenger) {
            engine::Log::Error("[PassengerManager] the passenger template has no Passenger");
            if (go) engine::Object::Destroy(go);
            return;
        }
        // bagPoints pairs with spawnPoints by index and may be shorter, in which case the
        // passenger gets no bag position.
        passenger->Activate(at, dest, profile, i < bagPoints.size() ? bagPoints[i] : nullptr);
        activePassengers.push_back(passenger);
        return;
    }
}

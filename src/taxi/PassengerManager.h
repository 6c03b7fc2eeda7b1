#pragma once
// Keeps the streets around the car supplied with fares: every frame of a drive it retires passengers
// the car has left far behind and, while fewer are out than the crowd setting allows, places one new
// passenger in a ring around the car with a destination and a profile drawn by weighted chance and
// limited per day. It also owns the shared smoke, coin and gem bursts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace engine {
class AudioSource;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine
class CarController;
class Passenger;
class PassengerProfile;

class PassengerManager : public engine::Component {
  public:
    static inline PassengerManager* Instance = nullptr;
    // Whether a drive runs (the game core's flag), installed by the scene; unset, the game core is asked.
    static inline std::function<bool()> IsGameStarted;
    static constexpr const char* kLastUseDaySuffix = "lastUseDay";
    static constexpr float kMinSpawnDistance = 10;  // metres from the car
    static constexpr int kDayOneDraws = 16;         // the first draws come from day-one profiles only

    CarController* car = nullptr;  // CarController::Instance() when unset
    const engine::GameObject* passengerPrefab = nullptr;
    std::vector<engine::Transform*> spawnPoints;
    std::vector<engine::Transform*> destinations;
    std::vector<engine::Transform*> bagPoints;
    std::vector<std::shared_ptr<PassengerProfile>> profiles;
    float spawnRadius = 50;
    float crowdness = 0.5f;
    float deactivationDistance = 60;
    float deactivationDistanceExited = 60;
    int MaxPassenger = 10;
    engine::AudioSource* CoinSfx = nullptr;
    engine::AudioSource* GemSfx = nullptr;
    engine::AudioSource* SmokeSfx = nullptr;
    float minPassengerDistance = 5;
    float minDestinationDuplicateDistance = 1;
    float minDestinationToSpawnDistance = 10;
    engine::ParticleSystem* gemParticle = nullptr;
    engine::ParticleSystem* coinParticle = nullptr;
    engine::ParticleSystem* smokeParticle = nullptr;
    std::vector<Passenger*> activePassengers;
    int spawnCount = 0;

    void Awake() override;
    // The daily reset runs here, once the scene has handed over the profiles.
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    // "<object name>lastUseDay": the day of the year the daily counters were last reset, -1 before.
    std::string LastUseDayKey() const;
    int lastUseDay() const;
    // Resets every profile's daily counter when today is not the day stored.
    void DailyReset();

    std::vector<Passenger*> GetNearbyIdlePassengers(glm::vec3 position, float range) const;
    // The same into `out` (cleared first), whose storage the caller keeps from frame to frame.
    void GetNearbyIdlePassengers(glm::vec3 position, float range, std::vector<Passenger*>& out) const;
    void DeactivatePassenger(Passenger* passenger);
    void ShowSmoke(glm::vec3 pos);
    void ShowCoin(glm::vec3 pos);
    void ShowGem(glm::vec3 pos);
    PassengerProfile* GetRandomProfile();
    void TrySpawnPassenger(glm::vec3 playerPos);

  private:
    CarController* Car() const;
    bool DriveRuns() const;
    static void Burst(engine::ParticleSystem* effect, engine::AudioSource* sfx, glm::vec3 pos);

    // Frame scratch, kept so that a frame allocates nothing, and retired passengers kept for reuse.
    std::vector<Passenger*> snapshot_;
    std::vector<engine::Transform*> candidates_;
    std::vector<engine::Ref<Passenger>> retired_;
};

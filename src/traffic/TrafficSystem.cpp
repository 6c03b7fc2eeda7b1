#include "traffic/TrafficSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cameras/CamDirector.h"
#include "cameras/CamUnit.h"
#include "core/QualityManager.h"
#include "core/QualityProfile.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/random.h"
#include "traffic/CarVisibility.h"
#include "traffic/NpcCar.h"
#include "traffic/PathWay_CatmullRom.h"
#include "vehicle/CarController.h"

void TrafficSystem::Awake() {
    _refrence = this;
}

void TrafficSystem::OnDestroy() {
    if (_refrence == this) _refrence = nullptr;
}

void TrafficSystem::Start() {
    allPaths.clear();
    pathCarCounts.clear();
    for (PathWay_CatmullRom* path : PathWay_CatmullRom::All()) {
        if (!path->gameObject() || !path->gameObject()->activeInHierarchy()) continue;
        allPaths.push_back(path);
        pathCarCounts[path] = 0;
    }
    carPool.reserve(static_cast<std::size_t>(std::max(poolSize, 0)));
    camSub_ = CamDirector::OnChange.Subscribe([this] { TakeReference(); });
    FollowQuality();
    FillPool();
}

void TrafficSystem::TakeReference() {
    if (CamUnit* unit = CamDirector::Current()) {
        player = unit->gameObject();
        return;
    }
    const CarController* car = CarController::Instance();
    player = car && car->_transform ? car->_transform->gameObject() : (car ? car->gameObject() : nullptr);
}

void TrafficSystem::FollowQuality() {
    QualityManager* quality = QualityManager::Instance();
    if (!quality) return;
    // The quality manager may come up after the traffic; it hands its first profile over without an
    // event, so the applied profile is also watched here.
    if (quality != qualityOwner_) {
        qualityOwner_ = quality;
        qualitySub_ = quality->OnChange.Subscribe([this](const QualityProfile& profile) {
            if (&profile == qualitySeen_) return;
            qualitySeen_ = &profile;
            ApplyQuality(profile);
        });
    }
    const std::shared_ptr<const QualityProfile> applied = quality->AppliedProfile();
    if (!applied || applied.get() == qualitySeen_) return;
    qualitySeen_ = applied.get();
    ApplyQuality(*applied);
}

void TrafficSystem::ApplyQuality(const QualityProfile& profile) {
    maxCars = profile.TrafficMaxCar;
    crowdedness = profile.TrafficCrowdness;
    DeactiveAll();
}

void TrafficSystem::FillPool() {
    // A scene without lane paths has nowhere to put a car: no pool either.
    if (allPaths.empty()) return;
    for (int i = 0; i < poolCreatePerFrame && static_cast<int>(carPool.size()) < poolSize; ++i) {
        NpcCar* car = CreateCar();
        if (!car) break;
        car->gameObject()->SetActive(false);
        carPool.push_back(car);
    }
}

NpcCar* TrafficSystem::CreateCar() {
    const WeightedNpcCar* pick = GetWeightedRandomPrefab();
    if (!pick) return nullptr;
    engine::GameObject* go = engine::Templates::Instantiate(pick->prefab);
    if (!go) return nullptr;
    NpcCar* car = go->GetComponent<NpcCar>();
    if (!car) {
        engine::Log::Error("[TrafficSystem] template ", pick->prefab, " has no NpcCar");
        engine::Object::Destroy(go);
        return nullptr;
    }
    return car;
}

const WeightedNpcCar* TrafficSystem::GetWeightedRandomPrefab() const {
    if (weightedNpcCarPrefabs.empty()) return nullptr;
    float sum = 0.0f;
    for (const WeightedNpcCar& w : weightedNpcCarPrefabs) sum += w.weight;
    const float r = engine::Random::Range(0.0f, sum);
    float run = 0.0f;
    for (const WeightedNpcCar& w : weightedNpcCarPrefabs) {
        run += w.weight;
        if (r <= run) return &w;
    }
    return &weightedNpcCarPrefabs.back();
}

glm::vec3 TrafficSystem::GetPlayerPosition() const {
    const engine::GameObject* ref = player.get();
    if (!ref) return glm::vec3(0.0f);
    const engine::Transform* t = ref->transform();
    return t->position() + engine::Rotate(t->rotation(), localPlayerOffset);
}

glm::vec3 TrafficSystem::GetPlayerViewPosition() const {
    const engine::GameObject* ref = player.get();
    return ref ? ref->transform()->position() : glm::vec3(0.0f);
}

int TrafficSystem::TargetCount() const {
    // Halves to the even neighbour under the default rounding mode.
    return static_cast<int>(std::nearbyint(crowdedness * static_cast<float>(maxCars)));
}

int TrafficSystem::ActiveCount() const {
    int n = 0;
    for (const NpcCar* car : carPool)
        if (car->gameObject()->activeSelf()) ++n;
    return n;
}

int TrafficSystem::CountOn(const PathWay_CatmullRom* path) const {
    const auto it = pathCarCounts.find(path);
    return it == pathCarCounts.end() ? 0 : it->second;
}

void TrafficSystem::MoveCarPath(const PathWay_CatmullRom* from, const PathWay_CatmullRom* to) {
    if (const auto it = pathCarCounts.find(from); it != pathCarCounts.end()) --it->second;
    if (const auto it = pathCarCounts.find(to); it != pathCarCounts.end()) ++it->second;
}

void TrafficSystem::Retire(NpcCar* car) {
    car->gameObject()->SetActive(false);
    ++poolSwitches_;
    if (const auto it = pathCarCounts.find(car->pathWay); car->pathWay && it != pathCarCounts.end())
        --it->second;
}

void TrafficSystem::DeactiveAll() {
    for (NpcCar* car : carPool)
        if (car->gameObject()->activeSelf()) Retire(car);
}

void TrafficSystem::Update() {
    if (!player) TakeReference();
    hasReference_ = static_cast<bool>(player);
    cachedPlayerPosition_ = GetPlayerPosition();
    FollowQuality();
    FillPool();

    const float retireAt = spawnRadius + 5.0f;
    int active = 0;
    for (NpcCar* car : carPool) {
        if (!car->gameObject()->activeSelf()) continue;
        const glm::vec3 d = car->transform()->position() - cachedPlayerPosition_;
        // Cars can lock each other up where lanes meet (the ring's entries, a turn across a queue):
        // one held that long out of sight goes back to the pool, and a fresh car comes elsewhere.
        const bool lockedUp = car->BlockedFor() > stuckRetireSeconds &&
                              !(car->carVisibility && car->carVisibility->IsVisible());
        if (glm::dot(d, d) > retireAt * retireAt || lockedUp)
            Retire(car);
        else
            ++active;
    }
    if (active < TargetCount()) TrySpawnCar();
}

float TrafficSystem::PathScore(const PathWay_CatmullRom& path, glm::vec3 P, glm::vec3 F) const {
    const glm::vec3 toOrigin = path.transform()->position() - P;
    const float d = glm::length(toOrigin);
    if (d >= spawnRadius) return std::numeric_limits<float>::infinity();
    const glm::vec3 dir = d > 1e-6f ? toOrigin / d : glm::vec3(0.0f);
    const float a = engine::Clamp01((glm::dot(dir, F) + 1.0f) * 0.5f);
    return d - 10.0f * forwardBiasWeight * a + 5.0f * static_cast<float>(CountOn(&path));
}

PathWay_CatmullRom* TrafficSystem::FindSmartPredictedPath() const {
    const glm::vec3 P = GetPlayerPosition();
    const engine::GameObject* ref = player.get();
    const glm::vec3 F = ref ? ref->transform()->forward() : glm::vec3(0, 0, 1);
    PathWay_CatmullRom* best = nullptr;
    float bestScore = 0.0f;
    for (PathWay_CatmullRom* path : allPaths) {
        const float score = PathScore(*path, P, F);
        if (score == std::numeric_limits<float>::infinity()) continue;
        if (!best || score < bestScore) best = path, bestScore = score;
    }
    return best;
}

bool TrafficSystem::IsInFrontOfPlayer(glm::vec3 spot) const {
    const engine::GameObject* ref = player.get();
    const glm::vec3 F = ref ? ref->transform()->forward() : glm::vec3(0, 0, 1);
    const glm::vec3 v = spot - GetPlayerViewPosition();
    return engine::Angle(v, F) < noSpawnAngle * 0.5f && glm::length(v) < noSpawnViewDistance;
}

// The best-scoring piece is the one nearest ahead of the player, and on a city of short pieces all
// of it often lies inside the no-spawn ring or the view: taking only that piece would spawn nothing
// for as long as the player stays there. So a failed piece hands the attempt to the next best, a few
// pieces per frame at most.
void TrafficSystem::TrySpawnCar() {
    const glm::vec3 P = GetPlayerPosition();
    const glm::vec3 V = GetPlayerViewPosition();
    const engine::GameObject* ref = player.get();
    const glm::vec3 F = ref ? ref->transform()->forward() : glm::vec3(0, 0, 1);
    ranked_.clear();
    for (PathWay_CatmullRom* path : allPaths) {
        const float score = PathScore(*path, P, F);
        if (score == std::numeric_limits<float>::infinity()) continue;
        // Pieces that cannot take a car are not worth one of the attempt's tries: full ones (in dense
        // traffic every piece near the player is), ...
        if (path->maxCars <= 0 ||
            static_cast<float>(CountOn(path)) / static_cast<float>(path->maxCars) >= path->crowdness)
            continue;
        // ... and those with no allowed spot at their ends or middle (the city's turns are short arcs,
        // and near the player the view cone and the no-spawn ring cover whole pieces).
        const int n = path->PointCount();
        if (n < 2) continue;
        const float last = static_cast<float>(n - 1);
        if (!SpotAllowed(path->GetWorldPosition(0.0f), P, V, F) &&
            !SpotAllowed(path->GetWorldPosition(last * 0.5f), P, V, F) &&
            !SpotAllowed(path->GetWorldPosition(last), P, V, F))
            continue;
        ranked_.push_back({score, ranked_.size(), path});
    }
    const std::size_t tries = std::min<std::size_t>(ranked_.size(), kSpawnPathsPerAttempt);
    // Equal scores keep the earlier path first.
    std::partial_sort(ranked_.begin(), ranked_.begin() + static_cast<std::ptrdiff_t>(tries), ranked_.end(),
                      [](const RankedPath& a, const RankedPath& b) {
                          return a.score < b.score || (a.score == b.score && a.order < b.order);
                      });
    for (std::size_t k = 0; k < tries; ++k) {
        PathWay_CatmullRom* path = ranked_[k].path;
        if (path->PointCount() < 2) continue;
        const float ratio =
            static_cast<float>(CountOn(path)) / static_cast<float>(std::max(path->maxCars, 1));
        if (path->maxCars <= 0 || ratio >= path->crowdness) continue;
        if (k == 0 && engine::Random::Value() > (ratio + crowdedness) * 0.5f) return;
        if (TrySpawnOn(path, P, V, F)) return;
    }
}

bool TrafficSystem::SpotAllowed(glm::vec3 S, glm::vec3 P, glm::vec3 V, glm::vec3 F) const {
    const float d = glm::length(S - P);
    if (d < noSpawnRadius || d > spawnRadius || IsInFrontOfPlayer(S)) return false;
    const glm::vec3 toSpot = S - V;
    const float alpha = glm::length(toSpot) * glm::length(F) < 1e-15f ? 0.0f : engine::Angle(toSpot, F);
    return !(alpha > noSpawnAngle * 0.5f && alpha < noSpawnAngle);
}

bool TrafficSystem::TrySpawnOn(PathWay_CatmullRom* path, glm::vec3 P, glm::vec3 V, glm::vec3 F) {
    const float last = static_cast<float>(path->PointCount() - 1);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const float t = engine::Random::Range(0.0f, last);
        const glm::vec3 S = path->GetWorldPosition(t);
        if (!SpotAllowed(S, P, V, F)) continue;
        bool crowded = false;
        for (const NpcCar* other : carPool) {
            if (!other->gameObject()->activeSelf()) continue;
            const glm::vec3 o = other->transform()->position() - S;
            if (glm::dot(o, o) < 25.0f) {
                crowded = true;
                break;
            }
        }
        if (crowded) continue;

        NpcCar* car = nullptr;
        for (NpcCar* c : carPool)
            if (!c->gameObject()->activeSelf()) {
                car = c;
                break;
            }
        if (!car) {
            car = CreateCar();
            if (!car) return false;
            car->gameObject()->SetActive(false);
            carPool.push_back(car);
        }
        car->transform()->SetPosition(S);
        const glm::vec3 N = path->transform()->TransformPoint(path->GetNextPoint(t + 0.1f));
        const glm::vec3 look = N - S;
        if (glm::dot(look, look) > 1e-10f) car->transform()->SetRotation(engine::LookRotation(look));
        car->pathWay = path;
        car->Active();
        car->gameObject()->SetActive(true);
        ++poolSwitches_;
        ++pathCarCounts[path];
        return true;
    }
    return false;
}

/*
 * Fills a block with copies of randomly chosen templates: corners first, then sides, then the
 * middle. Every placement goes through Spawn, which draws from rng_ and records the copy in
 * spawnedBuildings so that ClearBuildings can remove it later. Since the one random stream is
 * shared, changing the order or number of placements changes the templates picked afterwards, even
 * with the same seed.
 */
#include "worldtools/BuildingSpawner.h"

#include <cmath>

#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "worldtools/BlockQueries.h"

namespace {

// Steps that land on the end within rounding still count.
constexpr float kFit = 1e-4f;

// Drops references that are unset or whose object is gone, so a random index always lands on a
// usable template.
std::vector<engine::GameObject*> Live(const std::vector<engine::Ref<engine::GameObject>>& list) {
    std::vector<engine::GameObject*> out;
    for (auto& r : list)
        if (r) out.push_back(r.get());
    return out;
}

}  // namespace

void BuildingSpawner::OnValidate() {
    if (!autoSpawn) return;
    // Needed besides the clear in SpawnBuildings, which returns before clearing when there are no
    // templates.
    ClearBuildings();
    SpawnBuildings();
    autoSpawn = false;
}

void BuildingSpawner::ClearBuildings() {
    for (auto& b : spawnedBuildings)
        if (engine::GameObject* o = b.get()) engine::Object::DestroyImmediate(o);
    spawnedBuildings.clear();
}

engine::GameObject* BuildingSpawner::Spawn(const std::vector<engine::Ref<engine::GameObject>>& from,
                                           glm::vec3 localPos, const glm::quat* worldRotation) {
    const auto pool = Live(from);
    // Returns before drawing, so an empty list leaves the random stream where it was.
    if (pool.empty()) return nullptr;
    engine::GameObject* tpl = pool[static_cast<std::size_t>(rng_.Range(0, static_cast<int>(pool.size())))];
    engine::GameObject* copy = engine::Instantiate(tpl, transform());
    if (!copy) return nullptr;
    copy->transform()->SetLocalPosition(localPos);
    // The position is local to the block but the rotation is in world space; without one given,
    // the copy gets the identity rotation.
    copy->transform()->SetRotation(worldRotation ? *worldRotation : glm::quat(1, 0, 0, 0));
    spawnedBuildings.emplace_back(copy);
    return copy;
}

void BuildingSpawner::SpawnCorner(glm::vec3 localPos, glm::vec3 outwardDirection) {
    const glm::quat facing = engine::LookRotation(outwardDirection);
    Spawn(buildings, localPos, &facing);
}

void BuildingSpawner::SpawnSide(glm::vec3 startPos, glm::vec3 moveDirection, float length,
                                glm::vec3 faceDirection) {
    const float b = borderSpacing;
    if (!(b > 0.0f) || length < 0.0f) return;
    const glm::quat facing = engine::LookRotation(faceDirection);
    // Both ends count: a length of 6 at spacing 2 gives 3 steps and 4 buildings.
    const int steps = static_cast<int>(std::floor(length / b + kFit));
    for (int i = 0; i <= steps; ++i)
        Spawn(buildings, startPos + moveDirection * (b * static_cast<float>(i)), &facing);
}

void BuildingSpawner::SpawnCenterGrid() {
    const float s = centerSpacing;
    // Written as a negated test so that NaN is refused too. CentreGrid would never finish with a
    // step of 0.
    if (!(s > 0.0f)) {
        engine::Log::Warning("[BuildingSpawner] centerSpacing must be above 0; the middle stays empty.");
        return;
    }
    for (const glm::vec3& p : blockqueries::CentreGrid(areaSize, s)) Spawn(buildingsCenter, p, nullptr);
}

void BuildingSpawner::SpawnBuildings() {
    if (Live(buildings).empty() && Live(buildingsCenter).empty()) return;
    // Restarting the stream on each build is what makes a repeated build pick the same templates.
    rng_.InitState(static_cast<std::uint32_t>(seed));
    ClearBuildings();
    const float hx = areaSize.x / 2.0f, hz = areaSize.y / 2.0f, b = borderSpacing;

    SpawnCorner({-hx, 0, -hz}, glm::normalize(glm::vec3(-1, 0, -1)));
    SpawnCorner({-hx, 0, hz}, glm::normalize(glm::vec3(-1, 0, 1)));
    SpawnCorner({hx, 0, hz}, glm::normalize(glm::vec3(1, 0, 1)));
    SpawnCorner({hx, 0, -hz}, glm::normalize(glm::vec3(1, 0, -1)));

    if (!(b > 0.0f)) {
        engine::Log::Warning("[BuildingSpawner] borderSpacing must be above 0; the sides stay empty.");
    } else {
        // Each side starts one spacing in from a corner and is two spacings shorter, so it does
        // not double the corner buildings. A 10 m side at spacing 2 gets -3, -1, 1, 3. If the side
        // is shorter than two spacings, the length is negative and SpawnSide places nothing.
        SpawnSide({-hx, 0, b - hz}, {0, 0, 1}, areaSize.y - 2 * b, {-1, 0, 0});
        SpawnSide({b - hx, 0, hz}, {1, 0, 0}, areaSize.x - 2 * b, {0, 0, 1});
        SpawnSide({hx, 0, hz - b}, {0, 0, -1}, areaSize.y - 2 * b, {1, 0, 0});
        SpawnSide({hx - b, 0, -hz}, {-1, 0, 0}, areaSize.x - 2 * b, {0, 0, -1});
    }
    SpawnCenterGrid();
}

void BuildingSpawner::RemapReferences(const engine::CloneMap& map) {
    // The spawned list is remapped as well, so a copied block clears its own buildings and not
    // those of the source.
    map(buildings, buildingsCenter, spawnedBuildings);
}

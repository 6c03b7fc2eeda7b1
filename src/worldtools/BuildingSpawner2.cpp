/*
 * Lines the four edges of a block with buildings, taking the widest template that still fits and
 * stepping past occupied places. SpawnBuildings removes the previous result, sorts the templates
 * by collider width and sends each edge to TrySpawnAlongEdge. The two edges along x come first,
 * and the corner checks after them decide whether the edges along z are filled. Nothing here is
 * random: the result depends on the templates, the settings and what the physics queries find.
 */
#include "worldtools/BuildingSpawner2.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/physics/physics.h"
#include "worldtools/BlockQueries.h"

void BuildingSpawner2::ClearPrevious() {
    for (auto& b : spawnedBuildings)
        if (engine::GameObject* o = b.get()) engine::Object::DestroyImmediate(o);
    spawnedBuildings.clear();
}

glm::vec3 BuildingSpawner2::HalfSize(engine::GameObject* prefab) {
    if (prefab)
        if (auto b = blockqueries::ColliderBounds(*prefab)) return b->extents;
    // A template without colliders counts as a 1 m cube, so it still has a width to advance by.
    return glm::vec3(0.5f);
}

float BuildingSpawner2::GetPrefabWidth(engine::GameObject* prefab) {
    return HalfSize(prefab).x * 2.0f;
}

bool BuildingSpawner2::CheckOccupied(glm::vec3 position) {
    return engine::Physics::CheckSphere(position, 0.5f, static_cast<std::uint32_t>(buildingLayer));
}

bool BuildingSpawner2::CheckOverlap(glm::vec3 position, engine::GameObject* prefab) {
    // The box is unrotated because the copies are placed with the identity rotation.
    return blockqueries::BoxTaken(position, HalfSize(prefab), glm::quat(1, 0, 0, 0),
                                  static_cast<std::uint32_t>(buildingLayer),
                                  engine::QueryTriggerInteraction::UseGlobal);
}

engine::GameObject* BuildingSpawner2::FindFittingPrefab(const std::vector<engine::GameObject*>& sortedPrefabs,
                                                        float current, float max) {
    // The first match is the widest one only because the caller sorts the list widest first.
    for (engine::GameObject* t : sortedPrefabs)
        if (GetPrefabWidth(t) <= max - current) return t;
    return nullptr;
}

// Walks from min to max along x, or along z when not horizontal. With widths 6 and 3, spacing 1
// and a free edge from 0 to 10, the 6 is centred at 3, the walk goes on at 7, the 3 is centred at
// 8.5, and 11 ends it.
void BuildingSpawner2::TrySpawnAlongEdge(float fixedCoord, bool isHorizontal, float min, float max,
                                         const std::vector<engine::GameObject*>& sortedPrefabs) {
    const float y = transform() ? transform()->position().y : 0.0f;
    float cur = min;
    while (cur < max) {
        engine::GameObject* tpl = FindFittingPrefab(sortedPrefabs, cur, max);
        // The remaining room only shrinks, so once nothing fits, nothing will further on.
        if (!tpl) return;
        const float width = GetPrefabWidth(tpl);
        const float centre = cur + width / 2.0f;
        const glm::vec3 pos =
            isHorizontal ? glm::vec3(centre, y, fixedCoord) : glm::vec3(fixedCoord, y, centre);
        if (CheckOverlap(pos, tpl)) {
            cur += 0.2f;  // taken: look a little further on
            // The template is chosen again from the new start, so a narrower one may be tried as
            // the room gets smaller.
            continue;
        }
        engine::GameObject* copy = engine::Instantiate(tpl, pos, glm::quat(1, 0, 0, 0), transform());
        if (copy) spawnedBuildings.emplace_back(copy);
        cur += width + spacing;
    }
}

void BuildingSpawner2::SpawnBuildings() {
    // Runs before the template check, so a build with no templates leaves the block empty.
    ClearPrevious();
    std::vector<engine::GameObject*> sorted;
    for (auto& t : buildingPrefabs)
        if (t) sorted.push_back(t.get());
    if (sorted.empty()) return;
    // Measures each template once up front; measuring in the comparison would walk its colliders
    // over and over.
    std::vector<std::pair<float, engine::GameObject*>> byWidth;
    for (auto* t : sorted) byWidth.emplace_back(GetPrefabWidth(t), t);
    // Stable, so templates of equal width keep their list order and the first one listed wins.
    std::stable_sort(byWidth.begin(), byWidth.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = byWidth[i].second;

    const glm::vec3 c = transform() ? transform()->position() : glm::vec3(0.0f);
    const float x0 = c.x - areaSize.x / 2.0f, x1 = c.x + areaSize.x / 2.0f;
    const float z0 = c.z - areaSize.y / 2.0f, z1 = c.z + areaSize.y / 2.0f;
    TrySpawnAlongEdge(z0, true, x0, x1, sorted);
    TrySpawnAlongEdge(z1, true, x0, x1, sorted);
    // Tested after the x edges are filled. An edge along z is skipped only when both its corners
    // are taken; one free corner is enough to try it.
    const bool bl = CheckOccupied({x0, c.y, z0}), br = CheckOccupied({x1, c.y, z0});
    const bool tl = CheckOccupied({x0, c.y, z1}), tr = CheckOccupied({x1, c.y, z1});
    if (!bl || !tl) TrySpawnAlongEdge(x0, false, z0, z1, sorted);
    if (!(br && tr)) TrySpawnAlongEdge(x1, false, z0, z1, sorted);
}

void BuildingSpawner2::RemapReferences(const engine::CloneMap& map) {
    map(buildingPrefabs, spawnedBuildings);
}

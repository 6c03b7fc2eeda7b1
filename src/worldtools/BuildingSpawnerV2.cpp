/*
 * Rebuilds a block of buildings from a seed. SpawnBuildingsWithSeed clears the old block, measures
 * the templates, then fills four edges and the middle from one shared random stream, so the order
 * of the draws is part of the result. Edges choose templates by widthCache, and spots that need
 * testing go through IsSpotFree, which reads footprintCache; measuring therefore has to come
 * first. Place records what it makes in spawnedBuildings, which the clearing and renderer methods
 * walk later.
 */
#include "worldtools/BuildingSpawnerV2.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "worldtools/BlockQueries.h"
#include "worldtools/BuildingSpawner.h"
#include "worldtools/MeshOutput.h"

namespace {

// Candidate widths may exceed what is left by this much (rounding of measured sizes).
constexpr float kWidthSlack = 0.001f;

}  // namespace

void BuildingSpawnerV2::ClearBuildings() {
    for (auto& b : spawnedBuildings)
        if (engine::GameObject* o = b.get()) engine::Object::DestroyImmediate(o);
    spawnedBuildings.clear();
    if (!transform()) return;
    // Anything else left under the block goes too.
    std::vector<engine::GameObject*> rest;
    // Collected first, because destroying a child changes the list being walked. Every child goes,
    // including ones this component did not place.
    for (engine::Transform* child : transform()->children()) rest.push_back(child->gameObject());
    for (engine::GameObject* o : rest) engine::Object::DestroyImmediate(o);
}

void BuildingSpawnerV2::Measure(engine::GameObject* prefab) {
    // A template listed for both edges and centre is measured once.
    if (footprintCache.count(prefab)) return;
    if (prefab->GetComponent<BuildingSpawnerV2>()) {
        engine::Log::Error("[BuildingSpawnerV2] Template '", prefab->name(),
                           "' is itself a block filler; it is left out.");
        return;
    }
    engine::GameObject* copy = engine::Instantiate(prefab);
    if (!copy) {
        engine::Log::Error("[BuildingSpawnerV2] Template '", prefab->name(), "' cannot be copied.");
        return;
    }
    // Measured on a temporary copy, which is destroyed below before any spot is tested, so it
    // cannot occupy one.
    std::optional<engine::Bounds> bounds = blockqueries::ColliderBounds(*copy);
    if (!bounds) {
        engine::Log::Warning("[BuildingSpawnerV2] Template '", prefab->name(),
                             "' has no colliders; using a 1 m box.");
        bounds = engine::Bounds(copy->transform()->position(), glm::vec3(1.0f));
    }
    footprintCache[prefab] = bounds->size();
    widthCache[prefab] = bounds->size().x;
    engine::Object::DestroyImmediate(copy);
}

void BuildingSpawnerV2::MeasureTemplates() {
    // Starting empty lets a rebuild pick up changed colliders and forget templates no longer
    // listed.
    footprintCache.clear();
    widthCache.clear();
    for (auto* list : {&edgePrefabs, &centerPrefabs})
        for (auto& t : *list)
            if (t) Measure(t.get());
}

engine::GameObject* BuildingSpawnerV2::Place(engine::GameObject* prefab, glm::vec3 localPos,
                                             glm::quat worldRot) {
    engine::GameObject* copy = engine::Instantiate(prefab, transform());
    if (!copy) return nullptr;
    copy->transform()->SetLocalPosition(localPos);
    copy->transform()->SetRotation(worldRot);
    spawnedBuildings.emplace_back(copy);
    return copy;
}

bool BuildingSpawnerV2::IsSpotFree(const engine::GameObject* prefab, glm::vec3 localPos, glm::quat rot) {
    auto it = footprintCache.find(prefab);
    if (it == footprintCache.end()) {
        engine::Log::Warning("[BuildingSpawnerV2] No measured size for '", prefab ? prefab->name() : "none",
                             "'; the spot is not used.");
        return false;
    }
    if (CheckLayer == 0)
        engine::Log::Warning("[BuildingSpawnerV2] CheckLayer has no layers; nothing can be detected.");
    // Half extents stop at 50 per axis: a footprint 120 wide is tested as if it were 100.
    const glm::vec3 half = glm::min(it->second / 2.0f, glm::vec3(50.0f));
    const glm::vec3 centre = transform() ? transform()->TransformPoint(localPos) : localPos;
    return !blockqueries::BoxTaken(centre, half, rot, static_cast<std::uint32_t>(CheckLayer),
                                   engine::QueryTriggerInteraction::Ignore);
}

// Walks from start towards end, which may lie in either direction, with s as the distance already
// used. With an edge from -5 to 5, width 4 and borderSpacing 1, the centres fall at -3 and 2; s
// then reaches 10 and the walk ends.
void BuildingSpawnerV2::SpawnEdge(bool skipIfOverlaps, float start, float end, float fixedCoord,
                                  EdgeAxis axis, glm::vec3 faceDir) {
    if (end == start) return;
    const float span = std::abs(end - start);
    const float dir = end > start ? 1.0f : -1.0f;
    const glm::quat facing = engine::LookRotation(faceDir);
    float s = 0.0f;
    for (int placed = 0;; ++placed) {
        // Counts slots tried, not buildings made. It ends the loop when width plus borderSpacing
        // is zero or negative and s would never reach the span.
        if (placed >= kMaxPerEdge) {
            engine::Log::Error("SpawnEdge: out of index");
            return;
        }
        candidates_.clear();
        for (auto& t : edgePrefabs) {
            auto w = t ? widthCache.find(t.get()) : widthCache.end();
            // Templates without a measured width are left out here, so the lookup after the draw
            // finds an entry.
            if (w != widthCache.end() && w->second <= span - s + kWidthSlack) candidates_.push_back(t.get());
        }
        if (candidates_.empty()) return;
        engine::GameObject* tpl =
            candidates_[static_cast<std::size_t>(rng_.Range(0, static_cast<int>(candidates_.size())))];
        const float width = widthCache[tpl];
        const float c = start + dir * (s + width / 2.0f);
        const glm::vec3 pos = axis == EdgeAxis::X ? glm::vec3(c, 0, fixedCoord) : glm::vec3(fixedCoord, 0, c);
        // A taken spot still uses up its width and its random draw, so the later slots of this
        // edge do not shift.
        if (!skipIfOverlaps || IsSpotFree(tpl, pos, facing)) Place(tpl, pos, facing);
        s += width + borderSpacing;
        if (s >= span) return;
    }
}

void BuildingSpawnerV2::SpawnCentreGrid() {
    std::vector<engine::GameObject*> pool;
    // Templates that failed to measure stay in this pool; IsSpotFree refuses them when they are
    // drawn.
    for (auto& t : centerPrefabs)
        if (t) pool.push_back(t.get());
    if (pool.empty()) return;
    const float step = centerSpacing;
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(step > 0.0f)) {
        engine::Log::Warning("[BuildingSpawnerV2] centerSpacing must be above 0; the middle stays empty.");
        return;
    }
    const glm::vec3 centre = transform() ? transform()->position() : glm::vec3(0.0f);
    for (const glm::vec3& local : blockqueries::CentreGrid(areaSize, step)) {
        engine::GameObject* tpl =
            pool[static_cast<std::size_t>(rng_.Range(0, static_cast<int>(pool.size())))];
        if (!IsSpotFree(tpl, local, glm::quat(1, 0, 0, 0))) continue;
        const glm::vec3 world = transform() ? transform()->TransformPoint(local) : local;
        glm::vec3 toCentre = centre - world;
        toCentre.y = 0.0f;
        // A building exactly above or at the centre has no direction to normalise, so it keeps the
        // identity rotation.
        const glm::quat facing = glm::length(toCentre) > 0.0f ? engine::LookRotation(glm::normalize(toCentre))
                                                              : glm::quat(1, 0, 0, 0);
        engine::GameObject* b = Place(tpl, local, facing);
        // The height is drawn only for buildings that were placed. A spot that becomes taken
        // therefore changes the draws of all later spots, even with the same seed.
        if (b) b->transform()->SetLocalScale({1.0f, rng_.Range(minCenterSize, maxCenterSize), 1.0f});
    }
}

void BuildingSpawnerV2::SpawnBuildings() {
    SpawnBuildingsWithSeed(engine::Random::Range(0, 9999));
}

void BuildingSpawnerV2::SpawnBuildingsWithSeed(int newSeed) {
    // Clearing comes before the spot tests, so the previous block's buildings are not found as
    // obstacles.
    ClearBuildings();
    seed = newSeed;
    rng_.InitState(static_cast<std::uint32_t>(seed));
    MeasureTemplates();
    // An areaSize of 40 by 20 gives rows along x from -20 to 20 at z 10 and -10, and rows along z
    // from -10 to 10 at x -20 and 20.
    const float hx = areaSize.x / 2.0f, hz = areaSize.y / 2.0f;
    SpawnEdge(Edge_Up_SkipOverlaps, -hx, hx, hz, EdgeAxis::X, {0, 0, 1});
    SpawnEdge(Edge_Down_SkipOverlaps, -hx, hx, -hz, EdgeAxis::X, {0, 0, -1});
    SpawnEdge(Edge_Left_SkipOverlaps, -hz, hz, -hx, EdgeAxis::Z, {-1, 0, 0});
    SpawnEdge(Edge_Right_SkipOverlaps, -hz, hz, hx, EdgeAxis::Z, {1, 0, 0});
    SpawnCentreGrid();
}

// Touches only the first child of each building. It activates that object as well as its renderer,
// while DeactiveMeshrenderers switches off the renderer alone.
void BuildingSpawnerV2::ActiveMeshRenderers() {
    for (auto& b : spawnedBuildings) {
        if (!b || b->transform()->childCount() == 0) continue;
        engine::GameObject* first = b->transform()->GetChild(0)->gameObject();
        first->SetActive(true);
        if (auto* r = first->GetComponent<engine::MeshRenderer>()) r->SetEnabled(true);
    }
}

void BuildingSpawnerV2::DeactiveMeshrenderers() {
    for (auto& b : spawnedBuildings) {
        if (!b || b->transform()->childCount() == 0) continue;
        if (auto* r = b->transform()->GetChild(0)->gameObject()->GetComponent<engine::MeshRenderer>())
            r->SetEnabled(false);
    }
}

void BuildingSpawnerV2::OnValidate() {
    engine::GameObject* self = gameObject();
    if (!self) return;
    if (auto* old = self->GetComponent<BuildingSpawner>()) old->ClearBuildings();
    auto* box = self->GetComponent<engine::BoxCollider>();
    if (!CalculateBox) {
        // Disabled rather than removed, so its size is still there when CalculateBox is turned on
        // again.
        if (box) box->SetEnabled(false);
        return;
    }
    if (!box) box = self->AddComponent<engine::BoxCollider>();
    box->SetEnabled(true);
    // Leaves a margin of 2.5 on each side: a 10 by 10 area gets a box of 15 by 5 by 15. Without
    // AutoSizeBox the size set by hand stays.
    if (AutoSizeBox) box->SetSize({areaSize.x + 5.0f, 5.0f, areaSize.y + 5.0f});
}

void BuildingSpawnerV2::RemapReferences(const engine::CloneMap& map) {
    map(edgePrefabs, centerPrefabs, spawnedBuildings, candidates_);
    // The measure caches are keyed by prefab: key them by the copies' prefabs too.
    auto rekey = [&map](auto& cache) {
        // Map keys cannot be changed in place, so each cache is rebuilt under the mapped keys and
        // swapped in.
        std::remove_reference_t<decltype(cache)> out;
        for (auto& [prefab, value] : cache) out.emplace(map.Map(prefab), value);
        cache = std::move(out);
    };
    rekey(footprintCache);
    rekey(widthCache);
}

/*
 * Rebuilds a row of copies in the placer's local space. UpdatePrefabs clears the old row, then
 * sends corners first and even steps second to Place, which picks a template, parents and
 * positions the copy, and orients it last. Random draws go through Rng in that same order, so
 * changing the order of work changes the row a seeded stream gives.
 */
#include "worldtools/PrefabPlacer.h"

#include <algorithm>

#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "worldtools/Polyline.h"

namespace {

// A spot that lands on the polyline's end within rounding still gets its copy.
constexpr float kFit = 1e-4f;

// Unit vector between two points, or zero when they coincide, which ApplyTransformations takes as
// no facing.
glm::vec3 Direction(glm::vec3 from, glm::vec3 to) {
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    return len > 0.0f ? d / len : glm::vec3(0.0f);
}

}  // namespace

engine::RandomStream& PrefabPlacer::Rng() {
    return random ? *random : engine::Random::Stream();
}

void PrefabPlacer::ClearPrefabs() {
    for (auto& obj : placedObjects)
        if (engine::GameObject* o = obj.get()) engine::Object::DestroyImmediate(o);
    placedObjects.clear();
}

engine::GameObject* PrefabPlacer::GetRandomPrefab() {
    if (!useRandomPrefabs) return prefab.get();
    std::vector<engine::GameObject*> pool;
    if (prefab) pool.push_back(prefab.get());
    for (auto& p : randomPrefabs)
        if (p) pool.push_back(p.get());
    if (pool.empty()) return nullptr;
    // The main template has the same chance as each entry of randomPrefabs, and an entry listed
    // twice counts twice. The index relies on Range leaving out its upper bound.
    return pool[static_cast<std::size_t>(Rng().Range(0, static_cast<int>(pool.size())))];
}

glm::vec3 PrefabPlacer::GetPointAlongPolyline(const std::vector<float>& distances, float d) const {
    return Polyline::PointAt(controlPoints, distances, d);
}

glm::vec3 PrefabPlacer::GetForwardAlongPolyline(const std::vector<float>& distances, float d) const {
    return Polyline::ForwardAt(controlPoints, distances, d);
}

void PrefabPlacer::ApplyTransformations(engine::GameObject* instance, glm::vec3 forward) {
    if (!instance) return;
    engine::Transform* t = instance->transform();
    // This choice replaces the facing, rotationOffset and the size jitter, since it returns early.
    if (randomizeYRotation) {
        t->SetLocalRotation(engine::Euler(0.0f, Rng().Range(minYRotation, maxYRotation), 0.0f));
        return;
    }
    if (lookAtTarget && targetObject) {
        // The target is in world space; the copy's rotation is local to the placer.
        const glm::vec3 world = Direction(t->position(), targetObject->transform()->position());
        forward = transform() ? transform()->InverseTransformDirection(world) : world;
    }
    // A zero vector has no direction to look along, so the copy starts unrotated.
    const glm::quat base =
        glm::length(forward) > 0.0f ? engine::LookRotation(forward) : glm::quat(1, 0, 0, 0);
    // Multiplied on the right, the offset turns the copy about its own axes after the facing.
    t->SetLocalRotation(base * engine::Euler(rotationOffset));
    if (randomizeSize) {
        glm::vec3 s;
        // Each axis is drawn separately, so proportions vary as well as size.
        for (int a = 0; a < 3; ++a) s[a] = Rng().Range(minScale[a], maxScale[a]);
        t->SetLocalScale(s);
    }
}

void PrefabPlacer::Place(glm::vec3 localPosition, glm::vec3 forward) {
    engine::GameObject* tpl = GetRandomPrefab();
    if (!tpl) return;
    engine::GameObject* copy = engine::Instantiate(tpl, transform());
    if (!copy) return;
    // The position must be set before ApplyTransformations, which measures the look-at direction
    // from it.
    copy->transform()->SetLocalPosition(localPosition);
    placedObjects.emplace_back(copy);
    ApplyTransformations(copy, forward);
}

void PrefabPlacer::UpdatePrefabs() {
    ClearPrefabs();
    if (!prefab || controlPoints.size() < 2) return;
    const std::vector<float> lengths = Polyline::SegmentLengths(controlPoints);
    const float total = Polyline::Total(lengths);
    const float step = std::max(spacing, kMinSpacing);
    const std::size_t n = controlPoints.size();

    if (placementMode != PlacementMode::Normal) {
        for (std::size_t i = 0; i < n; ++i) {
            // The last point has no segment leaving it, so it faces along the one arriving.
            const glm::vec3 f = i + 1 < n ? Direction(controlPoints[i], controlPoints[i + 1])
                                          : Direction(controlPoints[i - 1], controlPoints[i]);
            Place(controlPoints[i], f);
        }
    }
    if (placementMode != PlacementMode::OnlyOnPoints) {
        for (int k = 0;; ++k) {
            const float d = step * static_cast<float>(k);
            // The end is included: 5 m at spacing 2 gives 0, 2 and 4, while spacing 2.5 gives 0,
            // 2.5 and 5.
            if (d > total + kFit) break;
            const glm::vec3 p = GetPointAlongPolyline(lengths, d);
            if (placementMode == PlacementMode::AlsoOnPoints) {
                // The corners already have their copies; `step` is also how close is too close.
                const bool nearCorner =
                    std::any_of(controlPoints.begin(), controlPoints.end(),
                                [&](glm::vec3 c) { return glm::length(p - c) < step - kFit; });
                // With corners at 0 and 5 m and a step of 2, the spots at 0 and 4 are dropped and
                // 2 stays, being exactly one step from a corner.
                if (nearCorner) continue;
            }
            Place(p, GetForwardAlongPolyline(lengths, d));
        }
    }
}

void PrefabPlacer::RemapReferences(const engine::CloneMap& map) {
    map(prefab, randomPrefabs, targetObject, placedObjects);
}

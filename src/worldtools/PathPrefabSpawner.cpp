/*
 * Rebuilds the row from scratch: old copies are destroyed, the segments are measured once, and
 * each multiple of the step becomes a point through Polyline. Copies keep the template's own
 * rotation, whatever way the path runs.
 */
#include "worldtools/PathPrefabSpawner.h"

#include <algorithm>

#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "worldtools/Polyline.h"

glm::vec3 PathPrefabSpawner::GetPointAlongPolyline(const std::vector<float>& distances, float d) const {
    return Polyline::PointAt(controlPoints, distances, d);
}

void PathPrefabSpawner::UpdatePrefabs() {
    for (auto& obj : spawned)
        if (engine::GameObject* o = obj.get()) engine::Object::DestroyImmediate(o);
    spawned.clear();
    // The old copies are already gone, so removing the template empties the row.
    if (!prefab || controlPoints.size() < 2) return;
    const std::vector<float> lengths = Polyline::SegmentLengths(controlPoints);
    const float total = Polyline::Total(lengths);
    const float step = std::max(spacing, kMinSpacing);
    for (int k = 0;; ++k) {
        const float d = step * static_cast<float>(k);
        // The end gets no copy: 5 m at spacing 1 gives 0, 1, 2, 3 and 4. The negated test also
        // stops on a NaN length.
        if (!(d < total)) break;
        engine::GameObject* copy = engine::Instantiate(prefab.get(), GetPointAlongPolyline(lengths, d),
                                                       prefab->transform()->rotation(), transform());
        if (copy) spawned.emplace_back(copy);
    }
}

void PathPrefabSpawner::RemapReferences(const engine::CloneMap& map) {
    map(prefab, spawned);
}

#include "worldtools/CableMaker.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "worldtools/CablePoints.h"
#include "worldtools/PrefabPlacer.h"

namespace {

std::optional<glm::vec3> Attachment(const engine::Ref<engine::GameObject>& obj, int i) {
    const engine::GameObject* o = obj.get();
    if (!o) return std::nullopt;
    const CablePoints* cp = o->GetComponent<CablePoints>();
    return cp ? cp->Position(i) : std::nullopt;
}

}  // namespace

void CableMaker::ClearOldLines() {
    lineRenderer.positions.clear();
    allCablePoints.clear();
}

void CableMaker::ClearAllLines() {
    ClearOldLines();
    lineRenderer = CableLine{};
}

void CableMaker::AddCablePoints(glm::vec3 start, glm::vec3 end) {
    if (vertexCount < 2) return;
    for (int i = 0; i < vertexCount; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(vertexCount - 1);
        glm::vec3 p = start + (end - start) * t;
        if (simulateHanging) p.y -= std::sin(engine::kPi * t) * hangHeight;
        allCablePoints.push_back(p);
    }
}

void CableMaker::GenerateCables() {
    ClearOldLines();
    if (cableMaterial.empty() || vertexCount < 2) return;
    lineRenderer.material = cableMaterial;
    lineRenderer.useWorldSpace = true;
    lineRenderer.castShadows = false;
    lineRenderer.receiveShadows = false;
    lineRenderer.widthMultiplier = lineWidth;

    std::vector<PrefabPlacer*> placers;
    if (gameObject())
        for (PrefabPlacer* p : gameObject()->GetComponentsInChildren<PrefabPlacer>())
            if (std::find(placers.begin(), placers.end(), p) == placers.end()) placers.push_back(p);

    // Wire 0 runs through every pole of every placer in turn; each placer's row continues from where
    // the previous one ended. Poles without attachment points are passed by.
    for (PrefabPlacer* placer : placers) {
        const auto& objs = placer->placedObjects;
        if (objs.size() < 2) continue;
        std::optional<glm::vec3> prev;
        if (!allCablePoints.empty()) prev = allCablePoints.back();
        for (const auto& obj : objs) {
            const std::optional<glm::vec3> p = Attachment(obj, 0);
            if (!p) continue;
            if (prev) AddCablePoints(*prev, *p);
            prev = p;
        }
    }

    // Further wires stay within one placer's row.
    for (PrefabPlacer* placer : placers) {
        const auto& objs = placer->placedObjects;
        if (objs.size() < 2) continue;
        for (int i = 1; i < vertexCount; ++i) {
            std::optional<glm::vec3> prev;
            for (const auto& obj : objs) {
                const std::optional<glm::vec3> p = Attachment(obj, i);
                if (!p) continue;
                if (prev && glm::length(*p - *prev) >= 1e-5f) AddCablePoints(*prev, *p);
                prev = p;
            }
        }
    }
    lineRenderer.positions = allCablePoints;
}

#include "worldtools/CableMaker.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/math/math.h"
#include "platform/object/clone_map.h"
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

// A copied maker starts with its original's references; it only ever uses the line on its own
// object and its own wire children.
bool CableMaker::OwnsWire(const engine::GameObject* obj) const {
    return obj && obj->transform()->parent() == transform();
}

engine::LineRenderer* CableMaker::OwnLine() const {
    engine::LineRenderer* line = lineRenderer.get();
    return line && line->gameObject() == gameObject() ? line : nullptr;
}

engine::LineRenderer* CableMaker::MainLine() {
    engine::GameObject* self = gameObject();
    if (!self) return nullptr;
    if (engine::LineRenderer* own = OwnLine()) return own;
    engine::LineRenderer* line = self->GetComponent<engine::LineRenderer>();
    if (!line) line = self->AddComponent<engine::LineRenderer>();
    lineRenderer = engine::Ref<engine::LineRenderer>(line);
    return line;
}

engine::LineRenderer* CableMaker::WireLine(std::size_t i) {
    engine::LineRenderer* main = MainLine();
    if (i == 0 || !main) return main;
    std::erase_if(wireObjects_, [&](const engine::Ref<engine::GameObject>& o) { return !OwnsWire(o.get()); });
    while (wireObjects_.size() < i) {
        auto* obj =
            engine::GameObject::Create("Cable Wire " + std::to_string(wireObjects_.size() + 1), transform());
        obj->AddComponent<engine::LineRenderer>();
        wireObjects_.emplace_back(obj);
    }
    engine::GameObject* obj = wireObjects_[i - 1].get();
    if (!obj) return nullptr;
    engine::LineRenderer* line = obj->GetComponent<engine::LineRenderer>();
    // Same look as the main line.
    line->SetSharedMaterial(main->sharedMaterial());
    line->useWorldSpace = true;
    line->startWidth = main->startWidth;
    line->endWidth = main->endWidth;
    line->widthMultiplier = main->widthMultiplier;
    line->startColor = main->startColor;
    line->endColor = main->endColor;
    return line;
}

void CableMaker::ClearOldLines() {
    if (engine::LineRenderer* own = OwnLine()) own->SetPositions({});
    for (auto& o : wireObjects_)
        if (engine::GameObject* obj = o.get(); OwnsWire(obj)) engine::Object::DestroyImmediate(obj);
    wireObjects_.clear();
    allCablePoints.clear();
    wireStarts.clear();
}

void CableMaker::ClearAllLines() {
    ClearOldLines();
    if (engine::LineRenderer* line = OwnLine()) {
        line->SetSharedMaterial(nullptr);
        line->widthMultiplier = 1.0f;
        line->useWorldSpace = true;
    }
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
    if (!cableMaterial || vertexCount < 2) return;
    // The renderer casts and receives no shadows at all, so only these settings are left to make.
    if (engine::LineRenderer* line = MainLine()) {
        line->SetSharedMaterial(cableMaterial);
        line->useWorldSpace = true;
        line->widthMultiplier = lineWidth;
    }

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
            if (prev) {
                if (wireStarts.empty()) wireStarts.push_back(0);
                AddCablePoints(*prev, *p);
            }
            prev = p;
        }
    }

    // Further wires stay within one placer's row.
    for (PrefabPlacer* placer : placers) {
        const auto& objs = placer->placedObjects;
        if (objs.size() < 2) continue;
        for (int i = 1; i < vertexCount; ++i) {
            std::optional<glm::vec3> prev;
            bool started = false;
            for (const auto& obj : objs) {
                const std::optional<glm::vec3> p = Attachment(obj, i);
                if (!p) continue;
                if (prev && glm::length(*p - *prev) >= 1e-5f) {
                    if (!started) wireStarts.push_back(allCablePoints.size());
                    started = true;
                    AddCablePoints(*prev, *p);
                }
                prev = p;
            }
        }
    }

    for (std::size_t w = 0; w < wireStarts.size(); ++w) {
        const std::size_t end = w + 1 < wireStarts.size() ? wireStarts[w + 1] : allCablePoints.size();
        if (engine::LineRenderer* line = WireLine(w))
            line->SetPositions({allCablePoints.begin() + static_cast<std::ptrdiff_t>(wireStarts[w]),
                                allCablePoints.begin() + static_cast<std::ptrdiff_t>(end)});
    }
}

void CableMaker::RemapReferences(const engine::CloneMap& map) {
    map(lineRenderer, wireObjects_);
}

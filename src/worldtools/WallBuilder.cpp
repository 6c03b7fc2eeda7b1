/*
 * Lays copies of a wall piece end to end along a polyline, stretched to close every gap.
 * UpdateWalls drives it: it destroys the earlier copies, has CalculateSegments turn the points
 * into world placements, instantiates one piece for each, then adds the optional pillars. What it
 * creates is recorded in placedSegments, which is how the next rebuild finds what to remove.
 */
#include "worldtools/WallBuilder.h"

#include <cmath>

#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "worldtools/MeshOutput.h"

int WallBuilder::Axis() const {
    switch (alignTo) {
        case AlignmentAxis::RightX:
            return 0;
        case AlignmentAxis::UpY:
            return 1;
        case AlignmentAxis::ForwardZ:
            break;
    }
    return 2;
}

float WallBuilder::GetPrefabLength() const {
    if (!wallPrefab) return 1.0f;
    for (engine::MeshFilter* slot : wallPrefab->GetComponentsInChildren<engine::MeshFilter>(true)) {
        if (!slot->sharedMesh) continue;
        const int a = Axis();
        const float len = slot->sharedMesh->bounds.size()[a] * slot->transform()->localScale()[a];
        // CalculateSegments divides by this result, so a zero length falls through to 1 instead of
        // giving an infinite piece count.
        if (len > 0.0f) return len;
        engine::Log::Warning("[WallBuilder] The wall piece has no length along its wall axis; using 1 m.");
        return 1.0f;
    }
    return 1.0f;
}

std::vector<WallBuilder::WallSegmentData> WallBuilder::CalculateSegments() const {
    std::vector<WallSegmentData> out;
    const float piece = GetPrefabLength();
    const glm::vec3 origin = transform() ? transform()->position() : glm::vec3(0.0f);
    for (std::size_t i = 0; i + 1 < wallPoints.size(); ++i) {
        const glm::vec3 start = origin + wallPoints[i];
        const glm::vec3 delta = origin + wallPoints[i + 1] - start;
        const float e = glm::length(delta);
        if (!(e > 0.0f)) continue;  // repeated point: no direction to build along
        const glm::vec3 u = delta / e;
        // Halves go to the even count (std::nearbyint in the default rounding mode).
        const int count = std::max(1, static_cast<int>(std::nearbyint(e / piece)));
        // With e = 5 and piece = 2, 2.5 rounds to 2 pieces of r = 2.5, centred 1.25 and 3.75
        // along, each stretched by 1.25.
        const float r = e / static_cast<float>(count);
        for (int k = 0; k < count; ++k)
            out.push_back({start + u * (r / 2.0f + r * static_cast<float>(k)), u, r / piece});
    }
    return out;
}

engine::GameObject* WallBuilder::CreateSegment(glm::vec3 position, glm::vec3 direction, float stretch) {
    if (!wallPrefab) return nullptr;
    engine::GameObject* copy = engine::Instantiate(wallPrefab.get(), transform());
    if (!copy) return nullptr;
    glm::quat base = engine::LookRotation(direction);
    // LookRotation points the piece's +z along the wall; these turns bring its +x or +y there
    // instead, so the axis that is measured and stretched is the one that runs along it.
    if (alignTo == AlignmentAxis::RightX) base = base * engine::AngleAxis(-90.0f, engine::kUp);
    if (alignTo == AlignmentAxis::UpY) base = base * engine::AngleAxis(90.0f, engine::kRight);
    engine::Transform* t = copy->transform();
    t->SetRotation(base * engine::Euler(rotationOffset));
    t->SetPosition(position);
    glm::vec3 s = t->localScale();
    s[Axis()] *= stretch;
    t->SetLocalScale(s);
    placedSegments.emplace_back(copy);
    return copy;
}

void WallBuilder::ClearSegments() {
    for (auto& obj : placedSegments)
        if (engine::GameObject* o = obj.get()) engine::Object::DestroyImmediate(o);
    placedSegments.clear();
}

void WallBuilder::UpdateWalls() {
    // Clearing comes before the check, so taking away the prefab or the points also removes the
    // old wall.
    ClearSegments();
    if (!wallPrefab || wallPoints.size() < 2) return;
    for (const WallSegmentData& s : CalculateSegments()) CreateSegment(s.position, s.direction, s.stretch);
    if (!placePillars || !pillarPrefab) return;

    // n is at least 2 here, so dir(0, 1) and dir(n - 2, n - 1) stay in range.
    const std::size_t n = wallPoints.size();
    auto dir = [&](std::size_t a, std::size_t b) {
        const glm::vec3 d = wallPoints[b] - wallPoints[a];
        const float len = glm::length(d);
        return len > 0.0f ? d / len : glm::vec3(0.0f);
    };
    for (std::size_t i = 0; i < n; ++i) {
        // An inner pillar faces halfway between its two runs: +x then +z adds up to (1, 0, 1).
        // Runs that double straight back cancel to zero, which leaves the identity rotation below.
        glm::vec3 f;
        if (i == 0)
            f = dir(0, 1);
        else if (i + 1 == n)
            f = dir(n - 2, n - 1);
        else
            f = dir(i - 1, i) + dir(i, i + 1);
        const float len = glm::length(f);
        const glm::quat facing = len > 0.0f ? engine::LookRotation(f / len) : glm::quat(1, 0, 0, 0);
        engine::GameObject* pillar = engine::Instantiate(pillarPrefab.get(), transform());
        if (!pillar) continue;
        pillar->transform()->SetLocalPosition(wallPoints[i] + pillarOffset);
        pillar->transform()->SetRotation(facing * engine::Euler(rotationOffset));
        placedSegments.emplace_back(pillar);
    }
}

void WallBuilder::RemapReferences(const engine::CloneMap& map) {
    map(wallPrefab, pillarPrefab, placedSegments);
}

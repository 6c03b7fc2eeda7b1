/*
 * Strings cables between the objects of the placers found on this object and below it.
 * GenerateCables clears the old result, gathers spans into allCablePoints through AddCablePoints,
 * and notes in wireStarts where each wire begins. Those two lists then feed either BakeWires, for
 * a single mesh, or WireLine, for one line renderer per wire. OwnLine and OwnsWire guard what may
 * be changed or destroyed, since references can point at another maker's objects.
 */
#include "worldtools/CableMaker.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "worldtools/CablePoints.h"
#include "worldtools/PrefabPlacer.h"

namespace {

// Gives nothing for an empty reference, an object without CablePoints, or an index the pole lacks;
// callers skip such poles and span across them.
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

// Only looks, unlike MainLine, which adds a missing renderer. The clearing methods use this one so
// that clearing never creates a line.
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
    // Drops destroyed objects and those under another parent before counting, so the loop below
    // creates exactly the wires that are lacking.
    std::erase_if(wireObjects_, [&](const engine::Ref<engine::GameObject>& o) { return !OwnsWire(o.get()); });
    while (wireObjects_.size() < i) {
        auto* obj =
            engine::GameObject::Create("Cable Wire " + std::to_string(wireObjects_.size() + 1), transform());
        obj->AddComponent<engine::LineRenderer>();
        wireObjects_.emplace_back(obj);
    }
    // Wire 0 is drawn by this object itself, so wire i sits at index i - 1.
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
    if (baked_) {
        // The renderer is emptied only while it still shows the baked mesh; a mesh set by someone
        // else stays.
        if (engine::GameObject* self = gameObject())
            if (auto* r = self->GetComponent<engine::MeshRenderer>(); r && r->mesh() == baked_)
                r->SetMesh(nullptr);
        baked_.reset();
    }
    // Wires under another parent are forgotten but not destroyed, as they belong to a different
    // maker.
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
    // One point would make the division below 0 / 0.
    if (vertexCount < 2) return;
    for (int i = 0; i < vertexCount; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(vertexCount - 1);
        glm::vec3 p = start + (end - start) * t;
        // The sag is a half sine, zero at both poles and deepest midway. With five points and
        // hangHeight 0.2 the drops are 0, 0.141, 0.2, 0.141 and 0.
        if (simulateHanging) p.y -= std::sin(engine::kPi * t) * hangHeight;
        allCablePoints.push_back(p);
    }
}

void CableMaker::GenerateCables() {
    // Runs before the material check, so taking the material away also removes the wires. It also
    // empties both kinds of output, so switching bakeMesh does not leave the wires drawn twice.
    ClearOldLines();
    if (!cableMaterial || vertexCount < 2) return;
    // The renderer casts and receives no shadows at all, so only these settings are left to make.
    if (!bakeMesh) {
        // The main line is set up before any WireLine call, because the other wires copy its
        // material and width.
        if (engine::LineRenderer* line = MainLine()) {
            line->SetSharedMaterial(cableMaterial);
            line->useWorldSpace = true;
            line->widthMultiplier = lineWidth;
        }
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
        // The last stored point is the previous row's final attachment, so the first span of this
        // row bridges the gap between the two placers.
        if (!allCablePoints.empty()) prev = allCablePoints.back();
        for (const auto& obj : objs) {
            const std::optional<glm::vec3> p = Attachment(obj, 0);
            if (!p) continue;
            if (prev) {
                // Noted only once a span exists. If wire 0 gets none, the first further wire takes
                // index 0 and is drawn by this object's own line.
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
                // Attachment points that coincide would give a span without length, so they add
                // nothing.
                if (prev && glm::length(*p - *prev) >= 1e-5f) {
                    // Must come before AddCablePoints, since the current size is the index of the
                    // wire's first point. Each placer and attachment index with a span starts a
                    // new wire.
                    if (!started) wireStarts.push_back(allCablePoints.size());
                    started = true;
                    AddCablePoints(*prev, *p);
                }
                prev = p;
            }
        }
    }

    if (bakeMesh) {
        engine::GameObject* self = gameObject();
        if (!self || allCablePoints.empty()) return;
        // The renderer draws in this object's space; the wire points are in the world's.
        std::vector<glm::vec3> local(allCablePoints);
        for (glm::vec3& p : local) p = transform()->InverseTransformPoint(p);
        // The width matches the drawn lines: with lineWidth 0.02 it is 0.1 * 0.02 = 0.002.
        baked_ = BakeWires(local, wireStarts, kLineBaseWidth * lineWidth);
        baked_->name = self->name() + " wires";
        ++bakeCount_;
        auto* r = self->GetComponent<engine::MeshRenderer>();
        if (!r) r = self->AddComponent<engine::MeshRenderer>();
        r->SetMesh(baked_);
        r->SetSharedMaterial(cableMaterial);
        return;
    }
    for (std::size_t w = 0; w < wireStarts.size(); ++w) {
        // With starts 0 and 16 and 24 points, wire 0 takes points 0 to 15 and wire 1 takes 16 to
        // 23.
        const std::size_t end = w + 1 < wireStarts.size() ? wireStarts[w + 1] : allCablePoints.size();
        if (engine::LineRenderer* line = WireLine(w))
            line->SetPositions({allCablePoints.begin() + static_cast<std::ptrdiff_t>(wireStarts[w]),
                                allCablePoints.begin() + static_cast<std::ptrdiff_t>(end)});
    }
}

std::shared_ptr<engine::Mesh> CableMaker::BakeWires(const std::vector<glm::vec3>& points,
                                                    const std::vector<std::size_t>& starts, float width) {
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<std::uint32_t> tris;
    // A triangle of circumradius r shows between 1.5 r and 1.73 r across: about the line's width
    // from every side.
    const float r = width / 1.6f;
    constexpr int kSides = 3;
    for (std::size_t w = 0; w < starts.size(); ++w) {
        const std::size_t begin = starts[w], end = w + 1 < starts.size() ? starts[w + 1] : points.size();
        if (end > points.size()) continue;
        // A span ends where the next begins: that point once, or the tube gets a ring of zero length.
        std::vector<glm::vec3> wire;
        // Two spans of 8 points hold 16 entries but only 15 distinct ones, giving 15 rings.
        for (std::size_t i = begin; i < end; ++i)
            if (wire.empty() || glm::length(points[i] - wire.back()) > 1e-5f) wire.push_back(points[i]);
        if (wire.size() < 2) continue;
        // All wires share one vertex list, so each wire's triangle indices start from the vertices
        // already stored.
        const auto first = static_cast<std::uint32_t>(mesh->vertices.size());
        for (std::size_t i = 0; i < wire.size(); ++i) {
            // The direction runs from the previous point to the next, which tilts a ring evenly
            // between its two segments; the end points use their single neighbour.
            const glm::vec3 prev = wire[i > 0 ? i - 1 : i], next = wire[i + 1 < wire.size() ? i + 1 : i];
            glm::vec3 t = next - prev;
            t = glm::dot(t, t) > 1e-12f ? glm::normalize(t) : glm::vec3(1, 0, 0);
            // One corner straight up, the others below either side: the same profile on every span.
            glm::vec3 side = glm::cross(t, glm::vec3(0, 1, 0));
            // A vertical wire is parallel to the up axis and the cross product vanishes, so a
            // fixed side is used.
            side = glm::dot(side, side) > 1e-8f ? glm::normalize(side) : glm::vec3(1, 0, 0);
            const glm::vec3 up = glm::cross(side, t);
            for (int k = 0; k < kSides; ++k) {
                // The corners lie at 90, 210 and 330 degrees; at 90 the cosine is 0 and the sine
                // 1, so the first corner points along up.
                const float a = engine::kPi * 0.5f + 2.0f * engine::kPi * static_cast<float>(k) / kSides;
                const glm::vec3 out = std::cos(a) * side + std::sin(a) * up;
                mesh->vertices.push_back(wire[i] + out * r);
                mesh->normals.push_back(out);
            }
        }
        const auto rings = static_cast<std::uint32_t>(wire.size());
        for (std::uint32_t i = 0; i + 1 < rings; ++i)
            for (std::uint32_t k = 0; k < kSides; ++k) {
                // a and b are neighbouring corners of this ring, c and d the same corners on the
                // next. The modulo closes the tube: for the first ring of the first wire, k = 2
                // gives a = 2, b = 0, c = 5, d = 3.
                const std::uint32_t a = first + i * kSides + k, b = first + i * kSides + (k + 1) % kSides;
                const std::uint32_t c = a + kSides, d = b + kSides;
                // Fronts face out of the tube.
                tris.insert(tris.end(), {a, c, b, b, c, d});
            }
    }
    mesh->colors.assign(mesh->vertices.size(), glm::vec4(1.0f));
    mesh->SetTriangles(std::move(tris), 0);
    return mesh;
}

void CableMaker::RemapReferences(const engine::CloneMap& map) {
    map(lineRenderer, wireObjects_);
}

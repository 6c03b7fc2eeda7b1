/*
 * Draws debug lines and rings with LineRenderers that are pooled and reused between frames. A
 * frame runs Begin, then Line or Ring calls, then End: Begin resets used_ to 0, Next hands out
 * pool_[used_] or grows the pool when it runs out, and End hides the rest. Entries below used_
 * belong to the current frame.
 */
#include "worldtools/DebugLines.h"

#include <cmath>

#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/random.h"
#include "platform/render/line_renderer.h"

engine::LineRenderer* DebugLines::Next() {
    if (used_ < static_cast<int>(pool_.size())) {
        engine::LineRenderer* line = pool_[static_cast<std::size_t>(used_++)];
        line->SetEnabled(true);
        return line;
    }
    engine::GameObject* go = engine::GameObject::Create("DebugLine", owner_);
    auto* line = go->AddComponent<engine::LineRenderer>();
    line->useWorldSpace = true;
    pool_.push_back(line);
    ++used_;
    return line;
}

void DebugLines::Line(glm::vec3 a, glm::vec3 b, engine::Color color, float width) {
    engine::LineRenderer* line = Next();
    // A pooled renderer may have drawn a Ring last time, so loop is set back.
    line->loop = false;
    line->startColor = line->endColor = color;
    line->startWidth = line->endWidth = width;
    line->SetPositions({a, b});
}

void DebugLines::Ring(glm::vec3 center, float radius, engine::Color color) {
    constexpr int kSides = 8;
    engine::LineRenderer* line = Next();
    line->loop = true;
    line->startColor = line->endColor = color;
    line->startWidth = line->endWidth = radius * 0.3f;
    std::vector<glm::vec3> points;
    points.reserve(kSides);
    for (int i = 0; i < kSides; ++i) {
        const float a = 2.0f * engine::kPi * static_cast<float>(i) / kSides;
        // loop joins the last point to the first, so eight points suffice; i = 2 lands at +z.
        points.push_back(center + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * radius);
    }
    line->SetPositions(std::move(points));
}

void DebugLines::End() {
    for (std::size_t i = static_cast<std::size_t>(used_); i < pool_.size(); ++i) pool_[i]->SetEnabled(false);
}

glm::vec3 DebugFan::RandomDirection() const {
    const float yaw = engine::Random::Range(minAngle, maxAngle);
    // Turning about the vertical keeps the forward vector's slope.
    return engine::Rotate(engine::AngleAxis(yaw, engine::kUp), transform()->forward());
}

// The caller must call End on a non-null result, or lines from a busier frame stay visible; owner
// is used just when lines is first made.
DebugLines* BeginDebugDraw(std::unique_ptr<DebugLines>& lines, bool drawing, engine::Transform* owner) {
    if (!drawing) {
        if (lines) lines->Clear();
        return nullptr;
    }
    if (!lines) lines = std::make_unique<DebugLines>(owner);
    lines->Begin();
    return lines.get();
}

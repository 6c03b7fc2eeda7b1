#include "worldtools/FanDebugLines.h"

#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/random.h"
#include "worldtools/DebugLines.h"

FanDebugLines::FanDebugLines() = default;
FanDebugLines::~FanDebugLines() = default;

const std::vector<FanDebugLines::FanLine>& FanDebugLines::Generate() {
    lines_.clear();
    const glm::vec3 origin = transform()->position();
    const glm::vec3 forward = transform()->forward();
    for (int i = 0; i < numberOfLines; ++i) {
        const float yaw = engine::Random::Range(minAngle, maxAngle);
        const float length = engine::Random::Range(minDistance, maxDistance);
        lines_.push_back(
            {origin, origin + engine::Rotate(engine::AngleAxis(yaw, engine::kUp), forward) * length});
    }
    return lines_;
}

void FanDebugLines::Update() {
    if (!debugDraw) {
        if (draw_) draw_->Clear();
        return;
    }
    Generate();
    if (!draw_) draw_ = std::make_unique<DebugLines>(transform());
    draw_->Begin();
    for (const FanLine& l : lines_) draw_->Line(l.start, l.end, {0, 1, 1, 1});
    draw_->End();
}

/*
 * Fills a list of random lines starting at the object's position and draws them. Update generates
 * new ones only when BeginDraw returns a target; each Generate call overwrites the list that
 * lines() exposes.
 */
#include "worldtools/FanDebugLines.h"

#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/random.h"
#include "worldtools/DebugLines.h"

const std::vector<FanDebugLines::FanLine>& FanDebugLines::Generate() {
    lines_.clear();
    const glm::vec3 origin = transform()->position();
    for (int i = 0; i < numberOfLines; ++i) {
        const glm::vec3 dir = RandomDirection();
        lines_.push_back({origin, origin + dir * engine::Random::Range(minDistance, maxDistance)});
    }
    return lines_;
}

void FanDebugLines::Update() {
    DebugLines* draw = BeginDraw();
    if (!draw) return;
    for (const FanLine& l : Generate()) draw->Line(l.start, l.end, {0, 1, 1, 1});
    draw->End();
}

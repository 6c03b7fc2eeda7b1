/*
 * Resolves an attachment index by looking its path up afresh on each call; an empty path means the
 * pole itself.
 */
#include "worldtools/CablePoints.h"

#include "platform/object/game_object.h"

std::optional<glm::vec3> CablePoints::Position(int i) const {
    if (i < 0 || i >= Count() || !transform()) return std::nullopt;
    const std::string& path = points[static_cast<std::size_t>(i)];
    const engine::Transform* t = path.empty() ? transform() : transform()->Find(path);
    if (!t) return std::nullopt;
    return t->position();
}

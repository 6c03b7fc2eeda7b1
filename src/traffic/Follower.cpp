/*
 * Leads an object round a closed list of points, moving it straight at the current point while its
 * heading turns there gradually. Start settles which list is used and switches movement off if
 * there is none. Each Update casts the ray ahead first, and only a clear way lets the object move
 * and the index go on.
 */
#include "traffic/Follower.h"

#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/time.h"
#include "traffic/PointManager.h"

void Follower::RemapReferences(const engine::CloneMap& map) {
    map(pointManager);
}

void Follower::Start() {
    rb = GetComponent<engine::Rigidbody>();
    // A list wired in the scene wins; otherwise the scene's own.
    if (!pointManager) pointManager = PointManager::FindInScene();
    if (!pointManager) {
        engine::Log::Error(kNoPointManagerLog);
        isMoving = false;
    }
}

void Follower::Update() {
    if (!isMoving || !pointManager) return;
    const float dt = engine::Time::deltaTime();
    engine::Transform* self = transform();
    const glm::vec3 pos = self->position();
    const auto& pts = pointManager->points;
    const int count = static_cast<int>(pts.size());
    // The list may have shrunk since the index was last moved on.
    if (count > 0 && currentPointIndex >= count) currentPointIndex %= count;
    // With an empty list the target is the object's own position, so the length below is zero and
    // it stays put.
    const glm::vec3 target = count > 0 ? pts[static_cast<std::size_t>(currentPointIndex)] : pos;

    if (engine::Physics::Raycast(pos, self->forward(), hit_, raycastDistance, obstacleLayer,
                                 engine::QueryTriggerInteraction::Ignore)) {
        if (rb) rb->SetVelocity(glm::vec3(0.0f));
        return;
    }

    const glm::vec3 to = target - pos;
    const float len = glm::length(to);
    if (len > 0.00001f) {
        const glm::vec3 dir = to / len;
        self->SetRotation(engine::Slerp(self->rotation(), engine::LookRotation(dir), dt * rotationSpeed));
        self->SetPosition(pos + dir * speed * dt);
    }
    // Within half a metre counts as reached; the index then wraps, so with four points 3 is
    // followed by 0.
    if (count > 0 && glm::distance(self->position(), target) < 0.5f)
        currentPointIndex = (currentPointIndex + 1) % count;
}

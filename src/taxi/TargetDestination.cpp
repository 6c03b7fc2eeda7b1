/*
 * Moves this object to a randomly drawn place at start and again when the player comes within
 * reachThreshold of the current one.
 */
#include "taxi/TargetDestination.h"

#include "platform/log.h"
#include "platform/object/transform.h"
#include "platform/random.h"
#include "street/PeopleRandom.h"

void TargetDestination::Start() {
    PickNext();
}

void TargetDestination::Update() {
    if (!player || !currentTarget) return;
    // Measured on x and y, as the target was laid out.
    const glm::vec3 d = player->position() - currentTarget->position();
    if (glm::length(glm::vec2(d.x, d.y)) < reachThreshold) PickNext();
}

void TargetDestination::PickNext() {
    if (possibleDestinations.empty()) {
        engine::Log::Warning("No destinations assigned.");
        return;
    }
    const int n = static_cast<int>(possibleDestinations.size());
    engine::Transform* next = nullptr;
    // Redraws until the place differs from the current one. With a single place the repeat is
    // accepted, as the loop could otherwise not end.
    do {
        next = possibleDestinations[static_cast<std::size_t>(PeopleRandom::Stream().Range(0, n))];
    } while (n > 1 && next == currentTarget);
    currentTarget = next;
    if (next) transform()->SetPosition(next->position());
}

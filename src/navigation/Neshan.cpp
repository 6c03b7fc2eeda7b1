/*
 * Asks the navigation service for a route and hands its length to the callback, after Start has
 * made sure that an empty graph is built.
 */
#include "navigation/Neshan.h"

#include <memory>

#include "navigation/LaneGraph.h"
#include "platform/log.h"

void Neshan::Awake() {
    PublishInstance();
}

void Neshan::Start() {
    engine::NavSystem* nav = engine::NavSystem::Current(true);
    if (nav && nav->graph().EdgeCount() == 0) LaneGraph::Rebuild();
}

void Neshan::OnDestroy() {
    ReleaseInstance();
}

void Neshan::GetLength(glm::vec3 A, glm::vec3 B, LengthCallback callback, const engine::Object* requester) {
    if (!callback) return;
    engine::NavSystem* nav = engine::NavSystem::Current(true);
    if (!nav) {
        engine::Log::Warning("[Neshan] no navigation service: route length not asked");
        return;
    }
    std::shared_ptr<engine::ObjectLife> requesterLife = requester ? requester->life() : nullptr;
    // Captures the requester's shared life record, not the requester, so the callback can still
    // check `alive` after that object is destroyed.
    seeker = nav->Request(
        A, B,
        [callback = std::move(callback),
         requesterLife = std::move(requesterLife)](const engine::NavPath& path) {
            if (requesterLife && !requesterLife->alive) return;
            callback(path.length);
        },
        this);
}

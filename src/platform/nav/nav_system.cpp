/*
 * Keeps route requests in a first-in, first-out queue and answers them from AfterUpdate, writing
 * each route into one path buffer that the next search reuses. A callback must therefore copy
 * whatever it wants to keep. Current attaches a single instance to the engine, and Shutdown ends
 * its life.
 */
#include "platform/nav/nav_system.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/time.h"

namespace engine {

NavSystem* NavSystem::Current(bool create) {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    if (auto* s = e->FindSystem<NavSystem>()) return s;
    // A shut-down engine runs no more frames.
    if (!create || !e->activeScene()) return nullptr;
    auto* s = new NavSystem();
    e->AddSystem(s);
    return s;
}

NavRequestId NavSystem::Request(glm::vec3 a, glm::vec3 b, Callback callback, const Object* owner,
                                glm::vec3 heading) {
    Pending p;
    p.id = nextId_++;
    p.a = a;
    p.b = b;
    p.heading = heading;
    p.callback = std::move(callback);
    if (owner) {
        // The flag tells a request made without an owner from one whose life pointer is null;
        // AfterUpdate drops the second kind.
        p.owner = owner->life();
        p.hasOwner = true;
    }
    p.frame = Time::frameCount();
    queue_.push_back(std::move(p));
    return queue_.back().id;
}

void NavSystem::Cancel(NavRequestId id) {
    auto it = std::find_if(queue_.begin(), queue_.end(), [id](const Pending& p) { return p.id == id; });
    if (it != queue_.end()) queue_.erase(it);
}

void NavSystem::AfterUpdate() {
    const std::int64_t now = Time::frameCount();
    int solved = 0;
    // Requests made by a callback below carry this frame's stamp and wait for the next one.
    while (!queue_.empty() && solved < maxSolvesPerFrame && queue_.front().frame < now) {
        // Moved out and popped before the callback runs, so that callback can call Request or
        // Cancel without disturbing this entry.
        Pending p = std::move(queue_.front());
        queue_.pop_front();
        if (p.hasOwner && !(p.owner && p.owner->alive)) continue;
        if (!p.callback) continue;
        // Counted before the search, so a failed route uses up budget too, while the requests
        // dropped above use none.
        solved++;
        if (!graph_.FindPath(p.a, p.b, path_, p.heading)) {
            Log::Warning("[Nav] no route from (", p.a.x, ", ", p.a.y, ", ", p.a.z, ") to (", p.b.x, ", ",
                         p.b.y, ", ", p.b.z, ")");
            continue;
        }
        p.callback(path_);
    }
}

void NavSystem::Shutdown() {
    delete this;
}

}  // namespace engine

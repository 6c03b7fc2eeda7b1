#pragma once
// The city's navigation graph and its queue of route requests. A request is answered on the frame
// loop in a later frame than the one that made it, never inside the call; each frame solves at most
// `maxSolvesPerFrame` of them, first come first served, so a burst of requests spreads over frames.
// A request whose owner has died, or that was cancelled, is dropped without a call. A route that
// cannot be found is logged and its callback is never called: the caller keeps what it had.
// The system attaches itself to the current engine on first use.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/nav/nav_graph.h"
#include "platform/object/object.h"

namespace engine {

using NavRequestId = std::uint64_t;

class NavSystem final : public EngineSystem {
  public:
    using Callback = std::function<void(const NavPath&)>;

    // The system of the current engine; made and attached when `create` is set and there is none.
    static NavSystem* Current(bool create);

    NavGraph& graph() { return graph_; }

    // Queues a search from a to b. With an owner, the answer is dropped once the owner is destroyed.
    // A non-zero `heading` is the way a car at a faces (see NavGraph::FindPath).
    NavRequestId Request(glm::vec3 a, glm::vec3 b, Callback callback, const Object* owner = nullptr,
                         glm::vec3 heading = glm::vec3(0.0f));
    // The request's callback will not be called (a no-op for answered or unknown ids).
    void Cancel(NavRequestId id);
    std::size_t PendingCount() const { return queue_.size(); }

    int maxSolvesPerFrame = 4;

    void AfterUpdate() override;
    void Shutdown() override;

  private:
    // The answer's buffer is made once, big enough for a route across a city.
    NavSystem() { path_.points.reserve(4096); }

    struct Pending {
        NavRequestId id = 0;
        glm::vec3 a{0.0f}, b{0.0f}, heading{0.0f};
        Callback callback;
        std::shared_ptr<ObjectLife> owner;  // null: no owner
        bool hasOwner = false;
        std::int64_t frame = 0;  // made during or after this frame
    };

    NavGraph graph_;
    std::deque<Pending> queue_;
    NavPath path_;  // reused by every answer
    NavRequestId nextId_ = 1;
};

}  // namespace engine

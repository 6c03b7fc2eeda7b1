#pragma once
// Answers the taxi service's one routing question: how long the driving route between two points
// is. The answer comes later, on the frame loop; a route that cannot be found never answers, and the
// caller keeps the value it had.
#include <functional>

#include <glm/glm.hpp>

#include "platform/nav/nav_system.h"
#include "platform/object/component.h"
#include "platform/object/singleton.h"

class Neshan : public engine::Component, public engine::Singleton<Neshan> {
  public:
    using LengthCallback = std::function<void(float)>;

    // The latest route request sent (0 before the first).
    engine::NavRequestId seeker = 0;

    void Awake() override;
    // A scene loaded in the background makes its lanes and this in one step, before any lane piece is
    // awake, so the route graph made then is empty: it is built again here, once they are.
    void Start() override;
    void OnDestroy() override;

    // Calls back once with distance(A, first route point) + the route's length along its points +
    // distance(last route point, B), in metres. Dropped when this component is destroyed first, or
    // the requester when one is given.
    void GetLength(glm::vec3 A, glm::vec3 B, LengthCallback callback,
                   const engine::Object* requester = nullptr);
};

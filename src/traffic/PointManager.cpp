/*
 * Holds world points for walkers and lists each manager from Awake until destruction, so that a
 * scene search needs no walk over the objects.
 */
#include "traffic/PointManager.h"

#include <algorithm>
#include <limits>

#include "platform/object/game_object.h"

// registered_ is not copied, so the copy enters all_ through its own Awake.
PointManager::PointManager(const PointManager& other)
    : engine::ClonableComponent<PointManager>(other),
      points(other.points),
      pointRadius(other.pointRadius),
      isLoop(other.isLoop),
      direction(other.direction),
      arrowSize(other.arrowSize) {}

PointManager::~PointManager() {
    if (!registered_) return;
    auto it = std::find(all_.begin(), all_.end(), this);
    if (it != all_.end()) all_.erase(it);
}

void PointManager::Awake() {
    // A second entry would outlive the object, as the destructor erases just one.
    if (registered_) return;
    registered_ = true;
    all_.push_back(this);
}

PointManager* PointManager::FindInScene() {
    // Inactive managers stay in all_, so they are skipped here.
    for (PointManager* m : all_)
        if (m->IsAlive() && m->gameObject() && m->gameObject()->activeInHierarchy()) return m;
    return nullptr;
}

glm::vec3 PointManager::GetNearestPoint(glm::vec3 worldPosition) const {
    glm::vec3 nearest(0.0f);
    float best = std::numeric_limits<float>::infinity();
    for (const glm::vec3& p : points) {
        const float d = glm::distance(p, worldPosition);
        if (d < best) {
            best = d;
            nearest = p;
        }
    }
    return nearest;
}

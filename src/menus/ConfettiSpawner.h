#pragma once
// Bursts of confetti over the screens after a purchase: pieces fly up, fall, fade and go back to a
// pool that grows when a burst needs more than are free and never shrinks.
#include <deque>
#include <string>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/singleton.h"
#include "platform/ui/ui_sprite.h"

namespace engine {
class Transform;
}
class ConfettiParticle;

class ConfettiSpawner : public engine::Component, public engine::Singleton<ConfettiSpawner> {
  public:
    // Scene values.
    engine::Transform* canvasRoot = nullptr;  // a full-screen rect the pieces move in
    std::string confettiPrefab;               // template name; its root carries ConfettiParticle
    int poolSize = 100;

    void Awake() override;
    void OnDestroy() override;

    // count pieces from a point in screen pixels, each showing icon.
    void SpawnConfetti(glm::vec2 screenPosition, int count, const engine::UiSprite& icon);
    void ReturnToPool(ConfettiParticle* piece);

    std::size_t PooledCount() const { return pool.size(); }
    int CreatedCount() const { return created_; }

  private:
    ConfettiParticle* Create();

    std::deque<ConfettiParticle*> pool;
    int created_ = 0;
};

#pragma once
// The walkers of the game, made once from a template and lent to the pedestrian areas. The pool never
// grows: an area that finds it empty stays partly populated. It outlives scene loads.
#include <vector>

#include "platform/object/component.h"
#include "platform/object/singleton.h"

namespace engine {
class GameObject;
}
class PedestrianPawn;

class PedestrianPool : public engine::Component, public engine::Singleton<PedestrianPool> {
  public:
    static constexpr const char* kExhaustedWarning = "Pedestrian Pool exhausted!";

    const engine::GameObject* walkerTemplate = nullptr;  // carries a PedestrianPawn
    int initialPoolSize = 50;

    void Awake() override;
    void OnDestroy() override;
    bool HasFrameHooks() const override { return false; }

    // The next idle walker, or null (with a warning) when every one is out.
    PedestrianPawn* GetPawn();
    // Hides the walker and puts it at the back of the queue.
    void ReturnPawn(PedestrianPawn* pawn);

    int IdleCount() const { return count_; }
    int Capacity() const { return static_cast<int>(ring_.size()); }
    // Every walker the pool made, idle or out.
    const std::vector<PedestrianPawn*>& All() const { return all_; }

  private:
    // First in, first out over a fixed ring: returning and taking never allocate.
    std::vector<PedestrianPawn*> ring_;
    std::vector<PedestrianPawn*> all_;
    int head_ = 0, count_ = 0;
};

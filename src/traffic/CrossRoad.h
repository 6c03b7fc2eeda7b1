#pragma once
// A three-phase crossroad: green, yellow and red each switch lists of barriers on and off, in a cycle
// that starts from red.
#include <vector>

#include "platform/object/component.h"
#include "platform/routine.h"
#include "traffic/CrossRoadBlock.h"

class CrossRoad : public engine::Component {
  public:
    struct TrafficState {
        float duration = 5.0f;
        std::vector<CrossRoadBlock*> blocksToActivate;
        std::vector<CrossRoadBlock*> blocksToDeactivate;
    };

    TrafficState greenState, yellowState, redState;
    TrafficState* currentState = nullptr;
    float stateTimer = 0.0f;
    bool isRunning = false;

    void SwitchToState(TrafficState* newState);
    void StartTrafficCycle();
    void StopTrafficCycle();

    void Start() override;
    void Update() override;

  private:
    engine::Routine Cycle();
    static void Apply(const std::vector<CrossRoadBlock*>& blocks, bool active);
    engine::RoutineId routine_;
};

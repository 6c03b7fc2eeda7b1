/*
 * Cycles a crossing through green, yellow and red, switching each state's blocks on entry and
 * undoing them on exit. A routine waits out the durations; stateTimer only records the time since
 * the last switch.
 */
#include "traffic/CrossRoad.h"

#include "platform/time.h"

void CrossRoad::Apply(const std::vector<CrossRoadBlock*>& blocks, bool active) {
    for (CrossRoadBlock* b : blocks)
        if (b) b->SetActive(active);
}

// The old state is undone before the new one is applied, so a block that both states activate goes
// off, then on, and ends active.
void CrossRoad::SwitchToState(TrafficState* newState) {
    if (currentState) {
        Apply(currentState->blocksToActivate, false);
        Apply(currentState->blocksToDeactivate, true);
    }
    if (newState) {
        Apply(newState->blocksToActivate, true);
        Apply(newState->blocksToDeactivate, false);
    }
    currentState = newState;
    stateTimer = 0.0f;
}

void CrossRoad::Start() {
    SwitchToState(&redState);
    isRunning = true;
    routine_ = StartRoutine(Cycle());
}

void CrossRoad::Update() {
    if (currentState) stateTimer += engine::Time::deltaTime();
}

engine::Routine CrossRoad::Cycle() {
    while (isRunning) {
        SwitchToState(&greenState);
        co_await engine::Seconds(greenState.duration);
        SwitchToState(&yellowState);
        co_await engine::Seconds(yellowState.duration);
        SwitchToState(&redState);
        co_await engine::Seconds(redState.duration);
    }
}

// Stopping the earlier routine first keeps two cycles from switching the same blocks. The new one
// begins at green.
void CrossRoad::StartTrafficCycle() {
    if (routine_) StopRoutine(routine_);
    isRunning = true;
    routine_ = StartRoutine(Cycle());
}

// Cycle tests isRunning only after red, so the routine is stopped too. The current state's blocks
// stay as they are.
void CrossRoad::StopTrafficCycle() {
    isRunning = false;
    if (routine_) StopRoutine(routine_);
    routine_ = {};
}

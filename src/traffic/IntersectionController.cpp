/*
 * Swaps the blocked state between two groups of signals and lights on a timer, and records where
 * the player runs a red. OnEnable starts the endless routine and OnDisable stops it, so each
 * enabling begins again from startWithWayA, while Start checks the wiring and subscribes to the
 * signals.
 */
#include "traffic/IntersectionController.h"

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/time.h"
#include "traffic/RedLightRecord.h"

IntersectionController::~IntersectionController() {
    // Only a controller that was enabled at least once was counted; disabling does not lower the
    // count.
    if (counted_) --s_count;
}

void IntersectionController::SetWay(const std::vector<CrosswalkSignal*>* signals,
                                    const std::vector<TrafficLight*>* lights, bool block) {
    if (!signals) return;
    for (CrosswalkSignal* s : *signals)
        if (s) s->SetBlock(block);
    if (!lights) return;
    for (TrafficLight* l : *lights)
        if (l) l->Set(block);
}

void IntersectionController::OnEnable() {
    if (!counted_) {
        counted_ = true;
        ++s_count;
    }
    _routine = StartRoutine(RunIntersection());
}

void IntersectionController::OnDisable() {
    // The signals, barriers and lights keep their last setting.
    if (_routine) StopRoutine(_routine);
    _routine = {};
}

void IntersectionController::Start() {
    const auto check = [this](const char* way, const auto& signals, const auto& lights) {
        if (!signals.empty() && lights.empty())
            engine::Log::Error("[IntersectionController] " + gameObject()->Path() + ": way " + way +
                               " has signals but no lights.");
    };
    check("A", wayA, wayA_Lights);
    check("B", wayB, wayB_Lights);
    // Signals added to a way after this point are switched but not listened to.
    for (const auto* way : {&wayA, &wayB})
        for (CrosswalkSignal* s : *way)
            if (s) tickets_.push_back(s->OnPlayerEnter.Subscribe([this, s] { OnPlayerEnter(*s); }));
}

void IntersectionController::OnPlayerEnter(const CrosswalkSignal& signal) {
    // The ticket alert subscribes to RedLightRecord::OnRun.
    RedLightRecord::Record(signal.transform()->position());
}

engine::Routine IntersectionController::RunIntersection() {
    bool aGreen = startWithWayA;
    for (;;) {
        // Both ways are set before the wait, so they stay opposite: with aGreen true, A opens, B
        // blocks, and durationA runs.
        SetWay(&wayA, &wayA_Lights, !aGreen);
        SetWay(&wayB, &wayB_Lights, aGreen);
        co_await engine::Seconds(aGreen ? durationA : durationB);
        aGreen = !aGreen;
    }
}

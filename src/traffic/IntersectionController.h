#pragma once
// Alternates right of way between two ways, A and B, each with its crosswalk signals and lights. There
// is no amber: one way's signals block while the other's pass. Any signal run on red is recorded.
#include <vector>

#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/routine.h"
#include "traffic/CrosswalkSignal.h"
#include "traffic/TrafficLight.h"

class IntersectionController : public engine::Component {
  public:
    std::vector<CrosswalkSignal*> wayA;
    std::vector<TrafficLight*> wayA_Lights;
    std::vector<CrosswalkSignal*> wayB;
    std::vector<TrafficLight*> wayB_Lights;
    float durationA = 10.0f;
    float durationB = 10.0f;
    bool startWithWayA = true;
    engine::RoutineId _routine;

    // Missing (null) signals or lights are skipped; nothing happens without signals.
    static void SetWay(const std::vector<CrosswalkSignal*>* signals, const std::vector<TrafficLight*>* lights,
                       bool block);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    bool HasFrameHooks() const override { return false; }

    // Live controllers, for the run report.
    static int Count() { return s_count; }

  private:
    engine::Routine RunIntersection();
    void OnPlayerEnter(const CrosswalkSignal& signal);
    std::vector<engine::EventHandle> tickets_;
    bool counted_ = false;
    static inline int s_count = 0;

  public:
    ~IntersectionController() override;
};

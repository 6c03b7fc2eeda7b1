#pragma once
// Turns the scene's lane pieces into the navigation graph the route search runs on: each piece,
// sampled along its spline, becomes one directed edge, and its `next` pieces become the edge's
// successors. Built again whenever the lanes change (the scene calls Rebuild once they are made).
#include "platform/nav/nav_graph.h"

class LaneGraph {
  public:
    LaneGraph() = delete;

    // Spline samples per span between two control points: enough for lengths within a few
    // centimetres on the city's curves.
    static constexpr int kSamplesPerSpan = 8;

    // Replaces `graph` with every live PathWay_CatmullRom piece; returns the number of edges.
    static int Build(engine::NavGraph& graph, int samplesPerSpan = kSamplesPerSpan);
    // Builds the current engine's navigation graph.
    static int Rebuild();
};

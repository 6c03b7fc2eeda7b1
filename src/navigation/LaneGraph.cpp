/*
 * Turns the traffic lane curves into the navigation graph in two passes: the first samples each
 * usable piece into an edge, the second links edges along the pieces' next lists. Rebuild runs
 * this on the current navigation service's graph.
 */
#include "navigation/LaneGraph.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "platform/nav/nav_system.h"
#include "traffic/PathWay_CatmullRom.h"

int LaneGraph::Build(engine::NavGraph& graph, int samplesPerSpan) {
    graph.Clear();
    samplesPerSpan = std::max(samplesPerSpan, 1);
    std::unordered_map<const PathWay_CatmullRom*, engine::NavGraph::EdgeId> edgeOf;
    std::vector<glm::vec3> samples;
    for (const PathWay_CatmullRom* piece : PathWay_CatmullRom::All()) {
        if (!piece || !piece->IsAlive() || piece->PointCount() < 2) continue;
        // A closed piece runs back to its first point.
        const int spans = piece->loop ? piece->PointCount() : piece->PointCount() - 1;
        samples.clear();
        // The bound is inclusive so the end point is sampled too: an open piece of 4 points at 5
        // per span runs k = 0..15, 16 samples.
        for (int k = 0; k <= spans * samplesPerSpan; ++k)
            samples.push_back(
                piece->GetWorldPosition(static_cast<float>(k) / static_cast<float>(samplesPerSpan)));
        const engine::NavGraph::EdgeId e = graph.AddEdge(samples);
        if (e < 0) continue;
        edgeOf[piece] = e;
        graph.SetStopAllowed(e, piece->stopAllowed);
    }
    // Linking waits until the pieces have their edges, since next may name one that comes later in
    // All().
    for (const auto& [piece, e] : edgeOf) {
        for (const PathWay_CatmullRom* n : piece->next) {
            auto it = edgeOf.find(n);
            // A successor that got no edge is left out.
            if (it != edgeOf.end()) graph.Link(e, it->second);
        }
        // A closed piece can be driven round again.
        if (piece->loop) graph.Link(e, e);
    }
    return graph.EdgeCount();
}

int LaneGraph::Rebuild() {
    engine::NavSystem* nav = engine::NavSystem::Current(true);
    if (!nav) {
        engine::Log::Warning("[LaneGraph] no navigation service: lane graph not built");
        return 0;
    }
    const int edges = Build(nav->graph());
    engine::Log::Info("[LaneGraph] ", edges, " lane pieces");
    return edges;
}

/*
 * Turns the pieces of the lane network into scene objects in two passes. The first gives every
 * piece a game object and a path with local points, and rebuilds the path once its fields are set.
 * The second links the paths, because a piece may lead to one that comes later in the list.
 */
#include "content/city/lane_paths.h"

#include <string>

#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "traffic/PathWay_CatmullRom.h"

namespace content {

std::vector<PathWay_CatmullRom*> BuildLanePaths(const LaneNetwork& network, engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create(kLanesName, parent);
    std::vector<PathWay_CatmullRom*> paths;
    paths.reserve(network.pieces.size());
    for (const LanePiece& piece : network.pieces) {
        engine::GameObject* go = engine::GameObject::Create(
            std::string(LanePieceKindName(piece.kind)) + " " + std::to_string(piece.id), root->transform());
        // The traffic finds a path by its object's position, so the object stands at the first point.
        const glm::vec3 origin = piece.points.empty() ? glm::vec3(0.0f) : piece.points.front();
        go->transform()->SetPosition(origin);
        auto* path = go->AddComponent<PathWay_CatmullRom>();
        path->loop = false;
        path->points.clear();
        for (const glm::vec3& p : piece.points) path->points.push_back(p - origin);
        path->SyncWidthOffsets();
        path->width = piece.width;
        path->maxCars = piece.maxCars;
        path->crowdness = piece.crowdness;
        path->turn = static_cast<PathWay_CatmullRom::Turn>(piece.turn);
        // Routes to a fare end beside a kerb, never in a junction or on the roundabout.
        path->stopAllowed = piece.kind == LanePiece::Kind::Street;
        path->Rebuild();
        paths.push_back(path);
    }
    for (const LanePiece& piece : network.pieces) {
        // Ids serve as indices here without a range check, so a piece's id must equal its position
        // in network.pieces.
        PathWay_CatmullRom* path = paths[static_cast<std::size_t>(piece.id)];
        for (const LanePiece::Link& l : piece.next) {
            // A link to an id outside the list is dropped whole, so next and nextTurns stay in
            // step.
            if (l.id < 0 || static_cast<std::size_t>(l.id) >= paths.size()) continue;
            path->next.push_back(paths[static_cast<std::size_t>(l.id)]);
            path->nextTurns.push_back(static_cast<PathWay_CatmullRom::Turn>(l.turn));
        }
    }
    return paths;
}

}  // namespace content

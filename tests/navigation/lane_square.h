#pragma once
// A one-way square of four open lane pieces, 10 m a side, each a straight three-point spline,
// driven (0,0) → (10,0) → (10,10) → (0,10) → back in x, z, under the object "Lanes" at `offset`.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "traffic/PathWay_CatmullRom.h"

namespace testsupport {

inline std::vector<PathWay_CatmullRom*> MakeLaneSquare(glm::vec3 offset) {
    engine::GameObject* lanes = engine::GameObject::Create("Lanes");
    lanes->transform()->SetPosition(offset);
    const glm::vec3 c[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    std::vector<PathWay_CatmullRom*> pieces;
    for (int i = 0; i < 4; ++i) {
        auto* p = engine::GameObject::Create("Piece", lanes->transform())->AddComponent<PathWay_CatmullRom>();
        p->loop = false;
        p->points = {c[i], (c[i] + c[(i + 1) % 4]) * 0.5f, c[(i + 1) % 4]};
        p->Rebuild();
        pieces.push_back(p);
    }
    for (std::size_t i = 0; i < 4; ++i) pieces[i]->next = {pieces[(i + 1) % 4]};
    return pieces;
}

// A lone open piece from `from` to `to` (world), linked to nothing.
inline PathWay_CatmullRom* MakeLonePiece(glm::vec3 from, glm::vec3 to) {
    auto* p = engine::GameObject::Create("Lone piece")->AddComponent<PathWay_CatmullRom>();
    p->loop = false;
    p->points = {from, (from + to) * 0.5f, to};
    p->Rebuild();
    return p;
}

}  // namespace testsupport

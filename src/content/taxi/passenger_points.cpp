#include "content/taxi/passenger_points.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "content/city/CityLayout.h"
#include "content/city/LaneNetwork.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"

namespace content {

namespace {

using glm::vec2;
using glm::vec3;

// A lane centre this close is one the taxi can pull up in beside the fare.
constexpr float kLaneReach = 6.0f;
// The square's ring, its entries and exits: cars merge there and must not stop.
constexpr float kRingClearance = 10.0f;
// Along each block side: the waiting places, and the drop-off between them clear of the lamp posts
// that stand at the sides' middles on the lit streets.
constexpr float kSpawnFractions[] = {0.3f, 0.7f};
constexpr float kDestinationFraction = 0.58f;

float SegmentDistance(vec2 p, vec2 a, vec2 b) {
    const vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

float PieceDistance(const LanePiece& piece, vec2 p) {
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < piece.points.size(); ++i)
        best = std::min(best, SegmentDistance(p, {piece.points[i].x, piece.points[i].z},
                                              {piece.points[i + 1].x, piece.points[i + 1].z}));
    if (piece.points.size() == 1) best = glm::length(p - vec2(piece.points[0].x, piece.points[0].z));
    return best;
}

float RectDistance(const CityRect& r, vec2 p) {
    const vec2 d = glm::max(glm::max(r.min - p, p - r.max), vec2(0.0f));
    return glm::length(d);
}

struct Checker {
    const CityLayout& L;
    const LaneNetwork& net;

    bool NearStreetLane(vec2 p) const {
        for (const LanePiece& piece : net.pieces)
            if (piece.kind == LanePiece::Kind::Street && PieceDistance(piece, p) <= kLaneReach) return true;
        return false;
    }
    bool NearRing(vec2 p) const {
        for (const LanePiece& piece : net.pieces) {
            const bool ring = piece.kind == LanePiece::Kind::Ring || piece.kind == LanePiece::Kind::Entry ||
                              piece.kind == LanePiece::Kind::Exit;
            if (ring && PieceDistance(piece, p) < kRingClearance) return true;
        }
        return false;
    }
    bool ClearOfCrossings(vec2 p) const {
        for (const CityIntersection& x : L.intersections)
            if (RectDistance(x.rect, p) < kPassengerCrossingClearance) return false;
        return true;
    }
    bool OnPavement(vec2 p) const {
        if (L.OnCarriageway(p)) return false;
        const CityBlock* sq = L.SquareBlock();
        if (sq && sq->rect.Contains(p)) return false;
        return true;
    }
};

// One side of a block: the kerb line from a to b, with `in` pointing into the block.
struct Side {
    vec2 a, b, in;
};

std::vector<Side> SidesOf(const CityBlock& blk) {
    const CityRect& r = blk.rect;
    return {{{r.min.x, r.min.y}, {r.max.x, r.min.y}, {0, 1}},   // south
            {{r.max.x, r.min.y}, {r.max.x, r.max.y}, {-1, 0}},  // east
            {{r.max.x, r.max.y}, {r.min.x, r.max.y}, {0, -1}},  // north
            {{r.min.x, r.max.y}, {r.min.x, r.min.y}, {1, 0}}};  // west
}

// Farthest-first: each next place is the one farthest from every place already listed, so that
// neighbours in the list lie apart and any stretch of the list covers the whole town.
std::vector<std::size_t> SpreadOrder(const std::vector<vec3>& pts) {
    std::vector<std::size_t> order;
    if (pts.empty()) return order;
    std::vector<float> nearest(pts.size(), std::numeric_limits<float>::max());
    std::vector<bool> taken(pts.size(), false);
    std::size_t next = 0;
    for (std::size_t n = 0; n < pts.size(); ++n) {
        order.push_back(next);
        taken[next] = true;
        std::size_t far = 0;
        float farD = -1.0f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            if (taken[i]) continue;
            nearest[i] = std::min(nearest[i], glm::length(pts[i] - pts[next]));
            if (nearest[i] > farD) {
                farD = nearest[i];
                far = i;
            }
        }
        next = far;
    }
    return order;
}

}  // namespace

PassengerPlaces PlanPassengerPlaces(const CityLayout& L, const LaneNetwork& lanes) {
    const Checker check{L, lanes};
    std::vector<vec3> spawns, bags;
    PassengerPlaces out;
    const CityBlock* mosque = L.mosque ? L.BlockAt(L.mosque->x, L.mosque->y) : nullptr;
    const CityBlock* garage = L.GarageBlock();
    const CityBlock* square = L.SquareBlock();
    bool squareNamed = false;
    for (const CityBlock& blk : L.blocks) {
        if (blk.kind == CityBlock::Kind::Square) continue;
        const std::vector<Side> sides = SidesOf(blk);
        for (std::size_t si = 0; si < sides.size(); ++si) {
            const Side& s = sides[si];
            const float len = glm::length(s.b - s.a);
            const vec2 dir = (s.b - s.a) / len;
            auto at = [&](float along, float inset) { return s.a + dir * along + s.in * inset; };
            for (float f : kSpawnFractions) {
                const vec2 p = at(len * f, kPassengerKerbInset);
                // The luggage stands a little further along, towards the side's middle.
                const float towardsMiddle = f < 0.5f ? kPassengerBagOffset : -kPassengerBagOffset;
                const vec2 q = at(len * f + towardsMiddle, kPassengerKerbInset);
                if (!check.OnPavement(p) || !check.OnPavement(q) || !check.ClearOfCrossings(p) ||
                    !check.NearStreetLane(p) || check.NearRing(p))
                    continue;
                spawns.push_back({p.x, L.kerbHeight, p.y});
                bags.push_back({q.x, L.kerbHeight, q.y});
            }
            const vec2 d = at(len * kDestinationFraction, kPassengerKerbInset);
            if (!check.OnPavement(d) || !check.ClearOfCrossings(d) || !check.NearStreetLane(d)) continue;
            std::string name = "Destination " + std::to_string(out.destinations.size());
            // South sides for the mosque and the garage (the garage's forecourt opens there); for
            // the square, the pavement across the street from its south side.
            if (&blk == mosque && si == 0) name = kMosqueDestinationName;
            if (&blk == garage && si == 0) name = kGarageDestinationName;
            if (square && !squareNamed && blk.ix == square->ix && blk.iz == square->iz - 1 && si == 2) {
                name = kSquareDestinationName;
                squareNamed = true;
            }
            out.destinations.push_back({d.x, L.kerbHeight, d.y});
            out.destinationNames.push_back(std::move(name));
        }
    }
    for (std::size_t i : SpreadOrder(spawns)) {
        out.spawns.push_back(spawns[i]);
        out.bags.push_back(bags[i]);
    }
    return out;
}

PassengerPoints BuildPassengerPoints(const CityLayout& plan, const LaneNetwork& lanes,
                                     engine::Transform* parent) {
    const PassengerPlaces places = PlanPassengerPlaces(plan, lanes);
    PassengerPoints out;
    out.root = engine::GameObject::Create(kPassengerPointsName, parent)->transform();
    auto group = [&](const char* name) { return engine::GameObject::Create(name, out.root)->transform(); };
    engine::Transform* spawns = group("Spawn points");
    engine::Transform* bags = group("Bag points");
    engine::Transform* dests = group("Destinations");
    for (std::size_t i = 0; i < places.spawns.size(); ++i) {
        auto* s = engine::GameObject::Create("Spawn " + std::to_string(i), spawns)->transform();
        s->SetPosition(places.spawns[i]);
        out.spawnPoints.push_back(s);
        auto* b = engine::GameObject::Create("Bag " + std::to_string(i), bags)->transform();
        b->SetPosition(places.bags[i]);
        out.bagPoints.push_back(b);
    }
    for (std::size_t i = 0; i < places.destinations.size(); ++i) {
        auto* d = engine::GameObject::Create(places.destinationNames[i], dests)->transform();
        d->SetPosition(places.destinations[i]);
        out.destinations.push_back(d);
    }
    return out;
}

}  // namespace content

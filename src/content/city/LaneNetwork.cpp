#include "content/city/LaneNetwork.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "content/city/CityLayout.h"
#include "content/city/city_builder.h"
#include "platform/assets/resources.h"
#include "platform/log.h"

namespace content {

namespace {

using glm::vec2;
using glm::vec3;

constexpr float kPi = 3.14159265358979f;
// Pieces stop at the zebra's far edge, so a car waits before the crossing and turns inside the box.
constexpr float kStopLine = kCityCrossingSetback + kCityCrossingDepth;
constexpr float kStraightStep = 8.0f;  // control point spacing along a street
constexpr float kCurveStep = 1.5f;     // and along a curve, so the spline follows the arc
constexpr float kCarSpacing = 9.0f;    // a car and its gap, for maxCars
// Entries and exits of the ring leave the street about this far either side of the opening's middle.
constexpr float kRingJoin = 6.0f;

vec2 Flat(const vec3& p) {
    return {p.x, p.z};
}
vec2 RightOf(vec2 d) {
    return {d.y, -d.x};
}
float Quantise(float v) {
    return std::round(v * 1000.0f) / 1000.0f;
}

struct Builder {
    const CityLayout& L;
    LaneNetwork net;

    int Add(LanePiece::Kind kind, std::vector<vec2> pts, int lanes, float crowdness) {
        LanePiece p;
        p.id = static_cast<int>(net.pieces.size());
        p.kind = kind;
        for (vec2 q : pts) p.points.push_back({Quantise(q.x), 0.0f, Quantise(q.y)});
        p.lanes = lanes;
        p.width = static_cast<float>(lanes) * L.laneWidth;
        p.crowdness = crowdness;
        p.maxCars = std::max(1, static_cast<int>(p.Length() * static_cast<float>(lanes) / kCarSpacing));
        net.pieces.push_back(std::move(p));
        return net.pieces.back().id;
    }
    void Link(int from, int to, LanePiece::Turn turn) {
        net.pieces[static_cast<std::size_t>(from)].next.push_back({to, turn});
        net.pieces[static_cast<std::size_t>(to)].turn = turn;
    }
    vec2 First(int id) const { return Flat(net.pieces[static_cast<std::size_t>(id)].points.front()); }
    vec2 Last(int id) const { return Flat(net.pieces[static_cast<std::size_t>(id)].points.back()); }
};

std::vector<vec2> Line(vec2 a, vec2 b) {
    const int n = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / kStraightStep)));
    std::vector<vec2> out;
    for (int i = 0; i <= n; ++i) out.push_back(glm::mix(a, b, static_cast<float>(i) / static_cast<float>(n)));
    return out;
}

// A cubic from a (leaving along da) to b (arriving along db), handles h0 and h1 long.
std::vector<vec2> Curve(vec2 a, vec2 da, vec2 b, vec2 db, float h0, float h1) {
    const vec2 p1 = a + da * h0, p2 = b - db * h1;
    const float rough = glm::length(p1 - a) + glm::length(p2 - p1) + glm::length(b - p2);
    const int n = std::max(4, static_cast<int>(std::ceil(rough / kCurveStep)));
    std::vector<vec2> out;
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n), s = 1.0f - t;
        out.push_back(s * s * s * a + 3.0f * s * s * t * p1 + 3.0f * s * t * t * p2 + t * t * t * b);
    }
    return out;
}

int LanesEachWay(const CityStreet& st) {
    return st.narrow ? 1 : 2;
}

// Distance from the street's centre line to the middle of one direction's lane group.
float LaneOffset(const CityLayout& L, const CityStreet& st) {
    if (st.boulevard) return st.medianWidth * 0.5f + (st.width - st.medianWidth) * 0.25f;
    return static_cast<float>(LanesEachWay(st)) * L.laneWidth * 0.5f;
}

float CrowdnessOf(const CityStreet& st) {
    if (st.boulevard) return 0.6f;
    return LanesEachWay(st) == 1 ? 0.3f : 0.5f;
}

LanePiece::Turn TurnBetween(vec2 din, vec2 dout) {
    if (glm::dot(din, dout) > 0.7f) return LanePiece::Turn::Straight;
    return glm::dot(RightOf(din), dout) > 0.7f ? LanePiece::Turn::Right : LanePiece::Turn::Left;
}

}  // namespace

float LanePiece::Length() const {
    float len = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) len += glm::length(points[i] - points[i - 1]);
    return len;
}

bool LaneNetwork::SameAs(const LaneNetwork& o, float tol) const {
    if (pieces.size() != o.pieces.size()) return false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const LanePiece &a = pieces[i], &b = o.pieces[i];
        if (a.id != b.id || a.kind != b.kind || a.lanes != b.lanes || a.maxCars != b.maxCars ||
            a.turn != b.turn || a.next != b.next || a.points.size() != b.points.size() ||
            std::abs(a.width - b.width) > tol || std::abs(a.crowdness - b.crowdness) > tol)
            return false;
        for (std::size_t k = 0; k < a.points.size(); ++k)
            if (glm::length(a.points[k] - b.points[k]) > tol) return false;
    }
    return true;
}

LaneNetwork BuildLaneNetwork(const CityLayout& L) {
    Builder b{L, {}};
    // Street pieces, keyed by (street line, block-length, +1 towards higher coordinates / -1):
    // the first and last piece of that stretch (they differ where the square's ring splits it).
    std::map<std::tuple<int, int, int>, std::pair<int, int>> stretch;
    const CityBlock* sq = L.SquareBlock();
    const float ringRadius = (L.squareIslandRadius + L.blockSize * 0.5f) * 0.5f;
    struct Opening {
        int first, mid, last;  // the split street pieces
        vec2 n, t;             // outward from the square, and the ring's direction there
        float laneDistance;    // from the square's centre to the lane group, along n
        float rho, join;       // the joins' loop radius, and how far either side of the middle
    };
    std::vector<Opening> openings;

    for (std::size_t si = 0; si < L.streets.size(); ++si) {
        const CityStreet& st = L.streets[si];
        const int n = st.northSouth ? L.blocksZ : L.blocksX;
        const vec2 along = st.northSouth ? vec2(0, 1) : vec2(1, 0);
        const vec2 acrossAxis = st.northSouth ? vec2(1, 0) : vec2(0, 1);
        const int lanes = LanesEachWay(st);
        const float off = LaneOffset(L, st);
        for (int k = 0; k < n; ++k) {
            const CityStreet& a = st.northSouth ? L.EastWest(k) : L.NorthSouth(k);
            const CityStreet& c = st.northSouth ? L.EastWest(k + 1) : L.NorthSouth(k + 1);
            const float lo = a.centre + a.width * 0.5f + kStopLine,
                        hi = c.centre - c.width * 0.5f - kStopLine;
            for (int dir : {1, -1}) {
                const vec2 d = along * static_cast<float>(dir);
                const vec2 side = RightOf(d) * off;
                auto point = [&](float s) { return acrossAxis * st.centre + along * s + side; };
                const float s0 = dir > 0 ? lo : hi, s1 = dir > 0 ? hi : lo;
                // The lane next to the square along one of its sides is split where the ring opens.
                if (sq) {
                    const vec2 C = sq->rect.Centre();
                    const float acrossC = st.northSouth ? C.x : C.y, alongC = st.northSouth ? C.y : C.x;
                    const bool besideSquare =
                        std::abs(std::abs(st.centre - acrossC) - (L.blockSize + st.width) * 0.5f) < 0.01f &&
                        alongC > lo && alongC < hi;
                    const vec2 laneP = point(alongC);
                    const vec2 nrm = glm::normalize(acrossAxis * (st.centre - acrossC));
                    const bool nearSide = glm::dot(laneP - C, nrm) < std::abs(st.centre - acrossC);
                    if (besideSquare && nearSide) {
                        // A loop of radius rho touching both the lane and the ring (outside it), its
                        // centre `join` along the street from the opening's middle.
                        const float D = glm::dot(laneP - C, nrm), R = ringRadius;
                        float rho = (kRingJoin * kRingJoin + D * D - R * R) / (2.0f * (R + D));
                        rho = std::max(rho, kLaneMinTurnRadius + 0.5f);
                        const float join =
                            std::sqrt(std::max(0.0f, (R + rho) * (R + rho) - (D - rho) * (D - rho)));
                        const float j0 = alongC - static_cast<float>(dir) * join;
                        const float j1 = alongC + static_cast<float>(dir) * join;
                        const float cr = CrowdnessOf(st);
                        Opening o;
                        o.first = b.Add(LanePiece::Kind::Street, Line(point(s0), point(j0)), lanes, cr);
                        o.mid = b.Add(LanePiece::Kind::Street, Line(point(j0), point(j1)), lanes, cr);
                        o.last = b.Add(LanePiece::Kind::Street, Line(point(j1), point(s1)), lanes, cr);
                        b.Link(o.first, o.mid, LanePiece::Turn::Straight);
                        b.Link(o.mid, o.last, LanePiece::Turn::Straight);
                        o.n = nrm;
                        o.t = -d;  // the ring runs against the lanes round the block
                        o.laneDistance = D;
                        o.rho = rho;
                        o.join = join;
                        openings.push_back(o);
                        stretch[{static_cast<int>(si), k, dir}] = {o.first, o.last};
                        continue;
                    }
                }
                const int id =
                    b.Add(LanePiece::Kind::Street, Line(point(s0), point(s1)), lanes, CrowdnessOf(st));
                stretch[{static_cast<int>(si), k, dir}] = {id, id};
            }
        }
    }

    // Connectors through every intersection: from each arm in, to every other arm out.
    const int nsCount = L.blocksX + 1;
    for (const CityIntersection& x : L.intersections) {
        const int ns = x.northSouth, ew = nsCount + x.eastWest;
        struct Arm {
            int street, k;
            int inDir;  // direction of the pieces arriving from this arm
            bool exists;
        };
        const Arm arms[] = {{ns, x.eastWest - 1, 1, x.eastWest > 0},
                            {ns, x.eastWest, -1, x.eastWest < L.blocksZ},
                            {ew, x.northSouth - 1, 1, x.northSouth > 0},
                            {ew, x.northSouth, -1, x.northSouth < L.blocksX}};
        for (const Arm& in : arms) {
            if (!in.exists) continue;
            const int from = stretch.at({in.street, in.k, in.inDir}).second;
            const LanePiece& fp = b.net.pieces[static_cast<std::size_t>(from)];
            const vec2 p = b.Last(from);
            const vec2 din = glm::normalize(p - Flat(fp.points[fp.points.size() - 2]));
            // Copied: adding the turns below moves the pieces, and `fp` with them.
            const int fromLanes = fp.lanes;
            for (const Arm& out : arms) {
                if (!out.exists || &out == &in) continue;
                const int to = stretch.at({out.street, out.k, -out.inDir}).first;
                const LanePiece& tp = b.net.pieces[static_cast<std::size_t>(to)];
                const vec2 q = b.First(to);
                const vec2 dout = glm::normalize(Flat(tp.points[1]) - q);
                if (glm::dot(din, dout) < -0.7f) continue;  // a U-turn
                const LanePiece::Turn turn = TurnBetween(din, dout);
                const vec2 gap = q - p;
                float h0, h1;
                if (turn == LanePiece::Turn::Straight) {
                    h0 = h1 = glm::length(gap) / 3.0f;
                } else {
                    // A quarter ellipse: 0.5523 of each radius gives the circle's cubic.
                    h0 = 0.5523f * std::abs(glm::dot(gap, din));
                    h1 = 0.5523f * std::abs(glm::dot(gap, dout));
                }
                const int lanes = std::min(fromLanes, tp.lanes);
                const int id = b.Add(LanePiece::Kind::Turn, Curve(p, din, q, dout, h0, h1), lanes, 0.2f);
                b.Link(from, id, turn);
                b.Link(id, to, LanePiece::Turn::Straight);
            }
        }
    }

    // The ring: counter-clockwise seen from above, cut where entries join and exits leave.
    if (sq && !openings.empty()) {
        const vec2 C = sq->rect.Centre();
        auto angleOf = [](vec2 v) { return std::atan2(v.y, v.x); };
        // A right-hand loop of radius rho about centre, from angle a0 clockwise to a1.
        auto loop = [&](vec2 centre, float rho, float a0, float a1) {
            float sweep = std::fmod(a0 - a1 + 4.0f * kPi, 2.0f * kPi);
            const int n = std::max(3, static_cast<int>(std::ceil(sweep * rho / kCurveStep)));
            std::vector<vec2> pts;
            for (int s = 0; s <= n; ++s) {
                const float a = a0 - sweep * static_cast<float>(s) / static_cast<float>(n);
                pts.push_back(centre + rho * vec2(std::cos(a), std::sin(a)));
            }
            return pts;
        };
        struct Node {
            float angle;
            int opening;
            bool exit;  // an exit leaves here; otherwise an entry joins
        };
        std::vector<Node> nodes;
        for (std::size_t i = 0; i < openings.size(); ++i) {
            const Opening& o = openings[i];
            for (float side : {-1.0f, 1.0f}) {
                const vec2 centre = C + o.n * (o.laneDistance - o.rho) + o.t * (side * o.join);
                nodes.push_back({angleOf(centre - C), static_cast<int>(i), side < 0.0f});
            }
        }
        for (Node& nd : nodes) nd.angle = std::fmod(nd.angle + 4.0f * kPi, 2.0f * kPi);
        std::sort(nodes.begin(), nodes.end(), [](const Node& p, const Node& q) { return p.angle < q.angle; });
        const std::size_t count = nodes.size();
        std::vector<int> arcs(count);
        auto ringPoint = [&](float a) { return C + ringRadius * vec2(std::cos(a), std::sin(a)); };
        for (std::size_t i = 0; i < count; ++i) {
            float a0 = nodes[i].angle, a1 = nodes[(i + 1) % count].angle;
            if (a1 <= a0) a1 += 2.0f * kPi;
            const int n = std::max(2, static_cast<int>(std::ceil((a1 - a0) * ringRadius / kCurveStep)));
            std::vector<vec2> pts;
            for (int s = 0; s <= n; ++s)
                pts.push_back(ringPoint(a0 + (a1 - a0) * static_cast<float>(s) / static_cast<float>(n)));
            arcs[i] = b.Add(LanePiece::Kind::Ring, pts, 2, 0.4f);
        }
        for (std::size_t i = 0; i < count; ++i)
            b.Link(arcs[i], arcs[(i + 1) % count], LanePiece::Turn::Straight);
        // Each join turns a car round, since the lanes run the other way round the block: one arc
        // touching the lane and the ring.
        for (std::size_t i = 0; i < count; ++i) {
            const Node& nd = nodes[i];
            const Opening& o = openings[static_cast<std::size_t>(nd.opening)];
            const float side = nd.exit ? -1.0f : 1.0f;
            const vec2 centre = C + o.n * (o.laneDistance - o.rho) + o.t * (side * o.join);
            const float onRing = angleOf(C - centre), onLane = angleOf(o.n);
            const int arcIn = arcs[(i + count - 1) % count], arcOut = arcs[i];
            if (nd.exit) {
                const int id = b.Add(LanePiece::Kind::Exit, loop(centre, o.rho, onRing, onLane), 1, 0.2f);
                b.Link(arcIn, id, LanePiece::Turn::Right);
                b.Link(id, o.last, LanePiece::Turn::Straight);
            } else {
                const int id = b.Add(LanePiece::Kind::Entry, loop(centre, o.rho, onLane, onRing), 1, 0.2f);
                b.Link(o.first, id, LanePiece::Turn::Right);
                b.Link(id, arcOut, LanePiece::Turn::Straight);
            }
        }
        // The ring's pieces arrive at the joins straight on, whatever else links to them.
        for (int a : arcs) b.net.pieces[static_cast<std::size_t>(a)].turn = LanePiece::Turn::Straight;
        for (const Opening& o : openings) {
            b.net.pieces[static_cast<std::size_t>(o.mid)].turn = LanePiece::Turn::Straight;
            b.net.pieces[static_cast<std::size_t>(o.last)].turn = LanePiece::Turn::Straight;
        }
    }
    return std::move(b.net);
}

std::vector<std::string> CheckLaneNetwork(const LaneNetwork& net, const CityLayout& L) {
    std::vector<std::string> faults;
    auto say = [&](auto&&... parts) {
        std::ostringstream o;
        (o << ... << parts);
        faults.push_back(o.str());
    };
    const std::size_t n = net.pieces.size();
    if (n == 0) {
        say("the network has no pieces");
        return faults;
    }
    std::vector<std::vector<int>> back(n);
    for (std::size_t i = 0; i < n; ++i) {
        const LanePiece& p = net.pieces[i];
        if (p.id != static_cast<int>(i)) say("piece ", i, " has id ", p.id);
        if (p.points.size() < 2) {
            say("piece ", i, " has fewer than two points");
            continue;
        }
        // Points on the asphalt; the lane group's middle may sit up to half a lane off it at a kerb corner.
        for (const vec3& q : p.points) {
            const vec2 f = Flat(q);
            const float slack = L.laneWidth * 0.5f;
            bool on = L.OnCarriageway(f);
            for (vec2 dd : {vec2(slack, 0), vec2(-slack, 0), vec2(0, slack), vec2(0, -slack)})
                if (!on && L.OnCarriageway(f + dd) && !L.InSquareIsland(f)) on = true;
            if (!on) {
                say("piece ", i, " (", LanePieceKindName(p.kind), ") leaves the carriageway at (", q.x, ", ",
                    q.z, ")");
                break;
            }
        }
        // Kinks: the turn at each point over the mean length of the segments either side.
        auto radiusAt = [](vec3 a, vec3 m, vec3 c) {
            const vec3 u = m - a, v = c - m;
            const float lu = glm::length(u), lv = glm::length(v);
            if (lu < 1e-4f || lv < 1e-4f) return 0.0f;
            const float ang = std::acos(std::clamp(glm::dot(u, v) / (lu * lv), -1.0f, 1.0f));
            return ang < 1e-4f ? 1e9f : 0.5f * (lu + lv) / ang;
        };
        for (std::size_t k = 1; k + 1 < p.points.size(); ++k) {
            const float r = radiusAt(p.points[k - 1], p.points[k], p.points[k + 1]);
            if (r < kLaneMinTurnRadius) {
                say("piece ", i, " (", LanePieceKindName(p.kind), ") turns on a ", r, " m radius at point ",
                    k);
                break;
            }
        }
        for (const LanePiece::Link& l : p.next) {
            if (l.id < 0 || static_cast<std::size_t>(l.id) >= n) {
                say("piece ", i, " links to missing piece ", l.id);
                continue;
            }
            const LanePiece& s = net.pieces[static_cast<std::size_t>(l.id)];
            back[static_cast<std::size_t>(l.id)].push_back(static_cast<int>(i));
            if (s.points.size() < 2) continue;
            if (glm::length(s.points.front() - p.points.back()) > 0.01f)
                say("piece ", i, " ends away from the start of its successor ", l.id);
            else if (radiusAt(p.points[p.points.size() - 2], p.points.back(), s.points[1]) <
                     kLaneMinTurnRadius)
                say("piece ", i, " meets its successor ", l.id, " at a kink");
        }
    }
    // Strongly connected: everything is reached from piece 0 forwards, and backwards.
    auto reach = [&](bool forward) {
        std::vector<char> seen(n, 0);
        std::vector<int> stack{0};
        seen[0] = 1;
        while (!stack.empty()) {
            const int c = stack.back();
            stack.pop_back();
            auto visit = [&](int o) {
                if (o >= 0 && static_cast<std::size_t>(o) < n && !seen[static_cast<std::size_t>(o)]) {
                    seen[static_cast<std::size_t>(o)] = 1;
                    stack.push_back(o);
                }
            };
            if (forward)
                for (const LanePiece::Link& l : net.pieces[static_cast<std::size_t>(c)].next) visit(l.id);
            else
                for (int o : back[static_cast<std::size_t>(c)]) visit(o);
        }
        return seen;
    };
    const auto fwd = reach(true), bwd = reach(false);
    for (std::size_t i = 0; i < n; ++i) {
        if (!fwd[i]) say("piece ", i, " cannot be reached from piece 0");
        if (!bwd[i]) say("piece 0 cannot be reached from piece ", i);
    }
    return faults;
}

const char* LanePieceKindName(LanePiece::Kind kind) {
    switch (kind) {
        case LanePiece::Kind::Street:
            return "street";
        case LanePiece::Kind::Turn:
            return "turn";
        case LanePiece::Kind::Ring:
            return "ring";
        case LanePiece::Kind::Entry:
            return "entry";
        case LanePiece::Kind::Exit:
            return "exit";
    }
    return "street";
}

namespace {

const char* TurnName(LanePiece::Turn t) {
    switch (t) {
        case LanePiece::Turn::Straight:
            return "straight";
        case LanePiece::Turn::Left:
            return "left";
        case LanePiece::Turn::Right:
            return "right";
    }
    return "straight";
}

std::optional<LanePiece::Turn> ParseTurn(const nlohmann::json& v) {
    if (!v.is_string()) return std::nullopt;
    for (auto t : {LanePiece::Turn::Straight, LanePiece::Turn::Left, LanePiece::Turn::Right})
        if (v.get<std::string>() == TurnName(t)) return t;
    return std::nullopt;
}

std::optional<LanePiece::Kind> ParseKind(const nlohmann::json& v) {
    if (!v.is_string()) return std::nullopt;
    for (auto k : {LanePiece::Kind::Street, LanePiece::Kind::Turn, LanePiece::Kind::Ring,
                   LanePiece::Kind::Entry, LanePiece::Kind::Exit})
        if (v.get<std::string>() == LanePieceKindName(k)) return k;
    return std::nullopt;
}

}  // namespace

nlohmann::json LaneNetworkToJson(const LaneNetwork& net) {
    nlohmann::json pieces = nlohmann::json::array();
    for (const LanePiece& p : net.pieces) {
        nlohmann::json pts = nlohmann::json::array();
        for (const vec3& q : p.points) pts.push_back({q.x, q.y, q.z});
        nlohmann::json next = nlohmann::json::array();
        for (const LanePiece::Link& l : p.next) next.push_back({{"id", l.id}, {"turn", TurnName(l.turn)}});
        pieces.push_back({{"id", p.id},
                          {"kind", LanePieceKindName(p.kind)},
                          {"lanes", p.lanes},
                          {"width", p.width},
                          {"maxCars", p.maxCars},
                          {"crowdness", p.crowdness},
                          {"turn", TurnName(p.turn)},
                          {"points", std::move(pts)},
                          {"next", std::move(next)}});
    }
    return {{"comment", "Generated from City/city.json by taxi --rebuild-lanes; do not edit."},
            {"version", LaneNetwork::kVersion},
            {"pieces", std::move(pieces)}};
}

std::optional<LaneNetwork> LaneNetworkFromJson(const nlohmann::json& json) {
    auto fail = [](auto&&... parts) {
        engine::Log::Error("[LaneNetwork] ", parts..., "; no lanes read");
        return std::optional<LaneNetwork>{};
    };
    if (!json.is_object()) return fail("the file is not an object");
    const auto version = json.find("version");
    if (version == json.end() || !version->is_number_integer() ||
        version->get<int>() != LaneNetwork::kVersion)
        return fail("version must be ", LaneNetwork::kVersion);
    const auto pieces = json.find("pieces");
    if (pieces == json.end() || !pieces->is_array() || pieces->empty())
        return fail("pieces must be a non-empty list");
    LaneNetwork net;
    const int count = static_cast<int>(pieces->size());
    auto finite = [](const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); };
    for (int i = 0; i < count; ++i) {
        const nlohmann::json& pj = (*pieces)[static_cast<std::size_t>(i)];
        if (!pj.is_object()) return fail("piece ", i, " is not an object");
        LanePiece p;
        auto id = pj.find("id");
        if (id == pj.end() || !id->is_number_integer() || id->get<int>() != i)
            return fail("piece ", i, " must have id ", i);
        p.id = i;
        auto kind = pj.find("kind");
        auto k = kind == pj.end() ? std::nullopt : ParseKind(*kind);
        if (!k) return fail("piece ", i, " has no known kind");
        p.kind = *k;
        auto lanes = pj.find("lanes");
        auto width = pj.find("width");
        auto cars = pj.find("maxCars");
        auto crowd = pj.find("crowdness");
        if (lanes == pj.end() || !lanes->is_number_integer() || lanes->get<int>() < 1 ||
            lanes->get<int>() > 8 || width == pj.end() || !finite(*width) || width->get<float>() <= 0.0f ||
            cars == pj.end() || !cars->is_number_integer() || cars->get<int>() < 0 || crowd == pj.end() ||
            !finite(*crowd) || crowd->get<float>() < 0.0f || crowd->get<float>() > 1.0f)
            return fail("piece ", i,
                        " needs lanes 1..8, a width above 0, maxCars of 0 or more and crowdness 0..1");
        p.lanes = lanes->get<int>();
        p.width = width->get<float>();
        p.maxCars = cars->get<int>();
        p.crowdness = crowd->get<float>();
        auto turn = pj.find("turn");
        auto t = turn == pj.end() ? std::nullopt : ParseTurn(*turn);
        if (!t) return fail("piece ", i, " has no known turn");
        p.turn = *t;
        auto pts = pj.find("points");
        if (pts == pj.end() || !pts->is_array() || pts->size() < 2)
            return fail("piece ", i, " needs two points or more");
        for (const auto& q : *pts) {
            if (!q.is_array() || q.size() != 3 || !finite(q[0]) || !finite(q[1]) || !finite(q[2]))
                return fail("piece ", i, " has a point that is not [x, y, z]");
            p.points.push_back({q[0].get<float>(), q[1].get<float>(), q[2].get<float>()});
        }
        auto next = pj.find("next");
        if (next == pj.end() || !next->is_array()) return fail("piece ", i, " needs a next list");
        for (const auto& l : *next) {
            if (!l.is_object() || !l.contains("id") || !l["id"].is_number_integer() ||
                l["id"].get<int>() < 0 || l["id"].get<int>() >= count || !l.contains("turn") ||
                !ParseTurn(l["turn"]))
                return fail("piece ", i, " links to a piece that does not exist or with no known turn");
            p.next.push_back({l["id"].get<int>(), *ParseTurn(l["turn"])});
        }
        net.pieces.push_back(std::move(p));
    }
    return net;
}

std::optional<LaneNetwork> LoadLaneNetwork(std::string_view path) {
    std::optional<nlohmann::json> json = engine::Resources::LoadJson(path);
    if (!json) return std::nullopt;
    std::optional<LaneNetwork> net;
    if (!engine::Resources::ReadAsset(std::string(path),
                                      [&] { return (net = LaneNetworkFromJson(*json)).has_value(); }))
        return std::nullopt;
    return net;
}

LaneNetwork LoadOrBuildLaneNetwork(const CityLayout& layout, std::string_view path) {
    if (auto net = LoadLaneNetwork(path)) {
        // A file left behind by an older plan would put the traffic on the pavements.
        const auto faults = CheckLaneNetwork(*net, layout);
        if (faults.empty()) return std::move(*net);
        engine::Log::Warning("[LaneNetwork] '", std::string(path), "' does not fit the city's plan (",
                             faults.size(), " faults, the first: ", faults.front(),
                             "); the lanes are generated from the plan (taxi --rebuild-lanes stores them)");
        return BuildLaneNetwork(layout);
    }
    engine::Log::Warning("[LaneNetwork] '", std::string(path),
                         "' could not be read; the lanes are generated from the plan (taxi --rebuild-lanes "
                         "stores them)");
    return BuildLaneNetwork(layout);
}

bool WriteLaneNetwork(const LaneNetwork& net, const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Written beside the target and moved over it, so a failed write leaves the old file whole.
    const std::filesystem::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            engine::Log::Error("[LaneNetwork] cannot write '", tmp.string(), "'");
            return false;
        }
        // A piece a line: small, and a change to the plan shows as a readable diff.
        const nlohmann::json j = LaneNetworkToJson(net);
        out << "{\n \"comment\": " << j["comment"].dump() << ",\n \"version\": " << j["version"].dump()
            << ",\n \"pieces\": [\n";
        const auto& pieces = j["pieces"];
        for (std::size_t i = 0; i < pieces.size(); ++i)
            out << "  " << pieces[i].dump() << (i + 1 < pieces.size() ? ",\n" : "\n");
        out << " ]\n}\n";
        if (!out.flush()) {
            engine::Log::Error("[LaneNetwork] writing '", tmp.string(), "' failed");
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        engine::Log::Error("[LaneNetwork] cannot replace '", file.string(), "': ", ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace content

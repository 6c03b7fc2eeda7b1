#include "content/people/pedestrian_areas.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "content/city/CityLayout.h"
#include "content/city/city_builder.h"
#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/layer_mask.h"
#include "platform/random.h"
#include "street/PedestrianArea.h"
#include "street/PedestrianPawn.h"
#include "street/PedestrianPool.h"
#include "street/PeopleRandom.h"

namespace content {

namespace {

using glm::vec2;

// What the city's models put where (CityModels, city_builder): the monument's plinth and the square's
// corner trees, the kerb's thickness, the median's jubes.
constexpr float kMonumentHalf = 5.6f;
constexpr float kSquareTreeInset = 2.5f;
constexpr float kTreeHalf = 0.28f;
constexpr float kKerb = 0.25f;
constexpr float kJubeFromEdge = 1.1f + 0.35f;  // the channel's outer edge from the median's kerb
constexpr float kGap = 0.2f;                   // between neighbouring areas
// Kiosks and phone boxes stand on the north and south pavements, centred 6 m in from a corner.
constexpr float kFurnitureClear = 6.0f + 1.0f + 0.5f;

struct Planner {
    const CityLayout& L;
    const PedestrianTuning& t;
    std::vector<PedestrianAreaPlan> out;

    void Add(std::string name, vec2 min, vec2 max, float height, int minPop, int maxPop) {
        if (max.x - min.x < 1.0f || max.y - min.y < 1.0f) return;
        PedestrianAreaPlan p;
        p.name = std::move(name);
        p.corner = {min.x, height, min.y};
        p.size = {max.x - min.x, 0.0f, max.y - min.y};
        p.minPop = minPop;
        p.maxPop = maxPop;
        out.push_back(std::move(p));
    }

    // A band along a kerb cut into pieces: [lo, hi] along the kerb, [a, b] across it; alongX says which
    // axis the kerb runs on.
    void Band(const std::string& name, bool alongX, float lo, float hi, float a, float b) {
        const float len = hi - lo;
        if (len < 1.0f) return;
        const int n = std::max(1, static_cast<int>(std::lround(len / std::max(t.pieceLength, 1.0f))));
        const float piece = len / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            const float p0 = lo + piece * static_cast<float>(i) + (i > 0 ? kGap * 0.5f : 0.0f);
            const float p1 = lo + piece * static_cast<float>(i + 1) - (i + 1 < n ? kGap * 0.5f : 0.0f);
            const vec2 min = alongX ? vec2(p0, std::min(a, b)) : vec2(std::min(a, b), p0);
            const vec2 max = alongX ? vec2(p1, std::max(a, b)) : vec2(std::max(a, b), p1);
            Add(name + " " + std::to_string(i), min, max, L.kerbHeight, t.pavementMinPop, t.pavementMaxPop);
        }
    }

    // The four pavements of a block, clear of the rounded corners and the corner kiosks.
    void Block(const CityBlock& b) {
        const float c = t.kerbClearance, d = t.kerbClearance + t.bandDepth;
        const std::string id = "Pavement " + std::to_string(b.ix) + "," + std::to_string(b.iz);
        const CityRect& r = b.rect;
        const float end = std::max(d, kFurnitureClear);
        Band(id + " S", true, r.min.x + end, r.max.x - end, r.min.y + c, r.min.y + d);
        Band(id + " N", true, r.min.x + end, r.max.x - end, r.max.y - d, r.max.y - c);
        Band(id + " W", false, r.min.y + d + kGap, r.max.y - d - kGap, r.min.x + c, r.min.x + d);
        Band(id + " E", false, r.min.y + d + kGap, r.max.y - d - kGap, r.max.x - d, r.max.x - c);
    }

    // The pavements between the outer streets and the city wall.
    void OuterStrips() {
        const float c = t.kerbClearance, d = t.kerbClearance + t.bandDepth;
        const CityStreet& w = L.NorthSouth(0);
        const CityStreet& e = L.NorthSouth(L.blocksX);
        const CityStreet& s = L.EastWest(0);
        const CityStreet& n = L.EastWest(L.blocksZ);
        const float west = w.centre - w.width * 0.5f, east = e.centre + e.width * 0.5f;
        const float south = s.centre - s.width * 0.5f, north = n.centre + n.width * 0.5f;
        if (L.edgeMargin - kKerb < d + 0.5f) return;  // too narrow for a band and the wall
        const CityRect in = L.WallRect();
        Band("Outer pavement S", true, in.min.x + 1.0f, in.max.x - 1.0f, south - d, south - c);
        Band("Outer pavement N", true, in.min.x + 1.0f, in.max.x - 1.0f, north + c, north + d);
        Band("Outer pavement W", false, south, north, west - d, west - c);
        Band("Outer pavement E", false, south, north, east + c, east + d);
    }

    // The square: the ring of island round the monument's plinth, and the paved corners beyond the
    // roundabout, each corner as two bands along its edges that stop short of the corner tree.
    void Square() {
        const CityBlock* sq = L.SquareBlock();
        if (!sq) return;
        const vec2 o = sq->rect.Centre();
        const float island = L.squareIslandRadius - kKerb;
        const float inner = kMonumentHalf + 0.3f, outer = island - 0.45f;
        if (outer - inner >= 1.0f) {
            const float half = std::sqrt(std::max(0.0f, island * island - outer * outer)) - 0.2f;
            const float h = L.kerbHeight;
            if (half >= 0.5f) {
                Add("Square island E", o + vec2(inner, -half), o + vec2(outer, half), h, t.squareMinPop,
                    t.squareMaxPop);
                Add("Square island W", o + vec2(-outer, -half), o + vec2(-inner, half), h, t.squareMinPop,
                    t.squareMaxPop);
                Add("Square island N", o + vec2(-half, inner), o + vec2(half, outer), h, t.squareMinPop,
                    t.squareMaxPop);
                Add("Square island S", o + vec2(-half, -outer), o + vec2(half, -inner), h, t.squareMinPop,
                    t.squareMaxPop);
            }
        }
        const float edge = L.blockSize * 0.5f;  // the roundabout's outer edge, and the block's half side
        const float c = t.kerbClearance, d = t.kerbClearance + t.bandDepth;
        const float bandIn = edge - d, bandOut = edge - c;
        // Where a band's inner edge clears the roundabout by half a metre.
        const float start = std::sqrt(std::max(0.0f, (edge + 0.5f) * (edge + 0.5f) - bandIn * bandIn));
        // Short of the corner tree, and of the other band of the same corner.
        const float stop = std::min(edge - kSquareTreeInset - kTreeHalf - 0.5f, bandIn - kGap);
        if (stop - start < 1.0f || bandIn <= 0.0f) return;
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const std::string id =
                    std::string("Square corner ") + (sz > 0 ? "N" : "S") + (sx > 0 ? "E" : "W");
                auto box = [&](vec2 a, vec2 b) {  // corners given in the north-east quarter
                    const vec2 p(a.x * sx, a.y * sz), q(b.x * sx, b.y * sz);
                    return std::pair<vec2, vec2>{o + glm::min(p, q), o + glm::max(p, q)};
                };
                const auto along = box({start, bandIn}, {stop, bandOut});   // by the north or south edge
                const auto across = box({bandIn, start}, {bandOut, stop});  // by the east or west edge
                Add(id + " 0", along.first, along.second, 0.0f, t.squareMinPop, t.squareMaxPop);
                Add(id + " 1", across.first, across.second, 0.0f, t.squareMinPop, t.squareMaxPop);
            }
    }

    // Each boulevard's planted strip between two intersections, one band each side of its trees,
    // inside the jubes and clear of the strip's rounded ends.
    void Medians() {
        for (const CityStreet& st : L.streets) {
            if (!st.boulevard || st.medianWidth <= 0.0f) continue;
            const float halfIn = st.medianWidth * 0.5f - kKerb - kJubeFromEdge - kGap;
            const float tree = kTreeHalf + 0.3f;
            if (halfIn - tree < 1.0f) continue;
            const int n = st.northSouth ? L.blocksZ : L.blocksX;
            for (int k = 0; k < n; ++k) {
                const CityStreet& a = st.northSouth ? L.EastWest(k) : L.NorthSouth(k);
                const CityStreet& b = st.northSouth ? L.EastWest(k + 1) : L.NorthSouth(k + 1);
                // The strip stops a metre short of the crossings; its rounded ends take another.
                const float end = st.medianWidth * 0.45f;
                const float lo =
                    a.centre + a.width * 0.5f + kCityCrossingSetback + kCityCrossingDepth + 1.0f + end;
                const float hi =
                    b.centre - b.width * 0.5f - kCityCrossingSetback - kCityCrossingDepth - 1.0f - end;
                if (hi - lo < 2.0f) continue;
                const std::string id = "Median " + std::to_string(st.index) +
                                       (st.northSouth ? "NS " : "EW ") + std::to_string(k);
                for (float side : {-1.0f, 1.0f}) {
                    const float p0 = st.centre + side * tree, p1 = st.centre + side * halfIn;
                    const vec2 min = st.northSouth ? vec2(std::min(p0, p1), lo) : vec2(lo, std::min(p0, p1));
                    const vec2 max = st.northSouth ? vec2(std::max(p0, p1), hi) : vec2(hi, std::max(p0, p1));
                    Add(id + (side < 0 ? " a" : " b"), min, max, L.kerbHeight, t.medianMinPop,
                        t.medianMaxPop);
                }
            }
        }
    }
};

}  // namespace

PedestrianTuning PedestrianTuning::FromJson(const nlohmann::json& json) {
    PedestrianTuning t;
    engine::JsonFields f(json, "Pedestrians");
    if (!f.IsObject()) return t;
    f.Float("kerbClearance", t.kerbClearance, 0.0f, 3.0f);
    f.Float("bandDepth", t.bandDepth, 0.5f, 4.0f);
    f.Float("pieceLength", t.pieceLength, 2.0f, 200.0f);
    f.Int("pavementMinPop", t.pavementMinPop, 0, 50);
    f.Int("pavementMaxPop", t.pavementMaxPop, 0, 50);
    f.Int("medianMinPop", t.medianMinPop, 0, 50);
    f.Int("medianMaxPop", t.medianMaxPop, 0, 50);
    f.Int("squareMinPop", t.squareMinPop, 0, 50);
    f.Int("squareMaxPop", t.squareMaxPop, 0, 50);
    f.Float("activationDistance", t.activationDistance, 1.0f, 500.0f);
    f.Float("walkSpeedMin", t.walkSpeedMin, 0.1f, 10.0f);
    f.Float("walkSpeedMax", t.walkSpeedMax, 0.1f, 10.0f);
    f.Float("runAwaySpeed", t.runAwaySpeed, 0.1f, 20.0f);
    f.Float("runAwayDistance", t.runAwayDistance, 0.5f, 50.0f);
    f.Float("waitForCursedDialogue", t.waitForCursedDialogue, 0.0f, 600.0f);
    f.Int("poolSize", t.poolSize, 0, 1000);
    std::string comment;
    f.String("comment", comment);
    f.WarnUnknownFields();
    if (t.walkSpeedMax < t.walkSpeedMin) {
        engine::Log::Warning("[Pedestrians] walkSpeedMax is below walkSpeedMin; both are walkSpeedMin");
        t.walkSpeedMax = t.walkSpeedMin;
    }
    return t;
}

PedestrianTuning PedestrianTuning::Load() {
    if (auto json = engine::Resources::LoadJson(kAssetPath)) return FromJson(*json);
    engine::Log::Warning("[Pedestrians] ", kAssetPath, " not found; the built-in values are used");
    return {};
}

std::vector<PedestrianAreaPlan> PlanPedestrianAreas(const CityLayout& layout,
                                                    const PedestrianTuning& tuning) {
    Planner p{layout, tuning, {}};
    for (const CityBlock& b : layout.blocks)
        if (b.kind != CityBlock::Kind::Square) p.Block(b);
    p.OuterStrips();
    p.Square();
    p.Medians();
    return std::move(p.out);
}

engine::GameObject* BuildPedestrianAreas(const CityLayout& layout, engine::Transform* parent,
                                         const PedestrianTuning& tuning) {
    engine::GameObject* root = engine::GameObject::Create(kPedestrianAreasName, parent);
    for (const PedestrianAreaPlan& plan : PlanPedestrianAreas(layout, tuning)) {
        engine::GameObject* go = engine::GameObject::Create(plan.name, root->transform());
        go->transform()->SetPosition(plan.corner);
        auto* area = go->AddComponent<PedestrianArea>();
        area->areaSize = plan.size;
        area->minPop = plan.minPop;
        area->maxPop = plan.maxPop;
        area->activationDistance = tuning.activationDistance;
        area->addVisualiser();
    }
    return root;
}

engine::GameObject* BuildPedestrianPool(const PedestrianTuning& tuning) {
    if (PedestrianPool* running = PedestrianPool::Instance()) return running->gameObject();
    engine::GameObject* go = engine::GameObject::Create(kPedestrianPoolName);
    go->SetActive(false);
    // The template rides along with the pool, which outlives the scene.
    engine::GameObject* shelf = engine::GameObject::Create("Walker template", go->transform());
    shelf->SetActive(false);
    engine::GameObject* walker = engine::GameObject::Create("Walker", shelf->transform());
    walker->SetLayer(engine::Layers::Pedestrian);
    auto* pawn = walker->AddComponent<PedestrianPawn>();
    pawn->speed = tuning.walkSpeedMin;
    pawn->runAwaySpeed = tuning.runAwaySpeed;
    pawn->runAwayDistance = tuning.runAwayDistance;
    pawn->waitForCursedDialogue = tuning.waitForCursedDialogue;
    // The player's car body lies on its own layer; buildings, walls, trees, lamps and kiosks stand on
    // Default, the street's props on Obstacle.
    pawn->carLayer = 1u << engine::Layers::PlayerCar;
    pawn->avoidLayer = (1u << engine::Layers::Default) | (1u << engine::Layers::Obstacle);
    auto* voice = walker->AddComponent<engine::AudioSource>();
    voice->playOnAwake = false;
    voice->spatialBlend = 1.0f;
    pawn->_as = voice;
    auto* pool = go->AddComponent<PedestrianPool>();
    pool->walkerTemplate = walker;
    pool->initialPoolSize = tuning.poolSize;
    go->SetActive(true);
    // Not everyone walks at the same pace.
    for (PedestrianPawn* w : pool->All())
        w->speed = PeopleRandom::Stream().Range(tuning.walkSpeedMin, tuning.walkSpeedMax);
    return go;
}

}  // namespace content

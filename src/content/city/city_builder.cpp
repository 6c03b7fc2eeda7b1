#include "content/city/city_builder.h"
#include "content/city/city_billboards.h"
#include "content/city/city_stations.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/city/CityMeshKit.h"
#include "content/city/CityModels.h"
#include "content/city/CitySignAtlas.h"
#include "content/city/CitySky.h"
#include "core/QualityTier.h"
#include "navigation/GraphicObject.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/object/templates.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/mesh_collider.h"
#include "platform/random.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "street/ObstacleCrashDetector.h"
#include "worldtools/BuildingSpawnerV2.h"
#include "worldtools/CableMaker.h"
#include "worldtools/CrosswalkBorderGenerator.h"
#include "worldtools/CrosswalkGenerator.h"
#include "worldtools/HologramMapCopier.h"
#include "worldtools/MeshPathBuilder.h"
#include "worldtools/MeshTiles.h"
#include "worldtools/PrefabPlacer.h"
#include "worldtools/StreetLineBuilder.h"
#include "worldtools/StreetMeshGenerator.h"
#include "worldtools/WallBuilder.h"

namespace content {

namespace {

using CrossWalkObject::CrosswalkBorderGenerator;
using CrossWalkObject::CrosswalkGenerator;
using engine::GameObject;
using engine::kPi;
using engine::Material;
using engine::Transform;
using glm::vec2;
using glm::vec3;

constexpr float kKerbThickness = 0.25f;
constexpr float kCrossingDepth = kCityCrossingDepth;      // along the traffic
constexpr float kCrossingSetback = kCityCrossingSetback;  // from the intersection's edge
// Lamp posts keep this far from the middle of a station's driveway at the kerb.
constexpr float kDrivewayClear = 4.0f;
constexpr float kMarkingGap = 8.5f;  // lane paint stops this far from an intersection
constexpr float kCrossingHeight = 0.03f;
constexpr float kPaintHeight = 0.02f;
constexpr float kRailingPiece = 1.4f;  // one railing piece's length
constexpr float kRailingHeight = 0.85f;
constexpr float kMedianRailingInset = 0.4f;      // from the median's outer edge
const vec3 kSquareModelSpot{-3.3f, 0.0f, 3.3f};  // in the garage stage's frame, beside the turntable
constexpr float kSquareModelPedestal = 0.75f;
constexpr float kSquareModelScale = 0.13f;

// The plan the city was built from, kept on its root for traffic, stations and the map.
class CityPlan : public engine::ClonableComponent<CityPlan> {
  public:
    std::shared_ptr<const CityLayout> layout;
};

// The ground's colours. The flat ground is one vertex-coloured mesh: each surface's colour sits in
// its vertices, so a tile of all of them is one draw with the shared vertex-colour material.
constexpr glm::vec4 kAsphalt{0.27f, 0.27f, 0.28f, 1}, kPaving{0.74f, 0.68f, 0.58f, 1},
    kPavement{0.80f, 0.76f, 0.68f, 1}, kKerb{0.90f, 0.88f, 0.82f, 1}, kGrass{0.42f, 0.56f, 0.26f, 1},
    kMarking{0.95f, 0.94f, 0.88f, 1}, kCrossing{0.30f, 0.30f, 0.31f, 1};

std::shared_ptr<Material> Lit(const char* name, glm::vec4 c) {
    auto m = Material::Create("Lit", name);
    m->SetColor(c);
    return m;
}

struct CityWork {
    CityOptions options;
    std::shared_ptr<const CityLayout> layout;
    GameObject* root = nullptr;
    Transform* shelf = nullptr;
    Transform* blocks = nullptr;
    CityModels models;
    std::shared_ptr<Material> vertexLit, buildings, wire, land;
    engine::RandomStream treeRng;
    CityMeshKit kerbKit;  // kerbs from pavements and planted strips, merged in one go
    CityMeshKit ground;   // every flat surface, coloured, until it is cut into tiles
    glm::vec2 groundTile{0.0f};
    std::shared_ptr<engine::Mesh> railingPiece;
    std::shared_ptr<Material> iron;

    const CityLayout& L() const { return *layout; }
};

// A surface that stops the car: a collider of its whole merged mesh on its own object and layer.
// It is drawn with the rest of the ground.
GameObject* SolidGround(CityWork& w, const char* name, const CityMeshKit& kit, glm::vec4 colour, int layer) {
    GameObject* go = GameObject::Create(name, w.root->transform());
    go->SetLayer(layer);
    w.ground.Append(kit, colour);
    if (!kit.Empty()) go->AddComponent<engine::MeshCollider>()->SetSharedMesh(kit.Build(name));
    return go;
}

// The flat ground in tiles, so a camera draws the few it sees; the colliders stay whole.
void GroundTiles(CityWork& w) {
    GameObject* go = GameObject::Create(kCityGroundName, w.root->transform());
    if (!w.ground.Empty()) AddTileRenderers(go, *w.ground.Take(kCityGroundName), {w.vertexLit}, w.groundTile);
}

// A kerbed slab from the crossing tools, added to the kits at world position centre (slab top at
// centre.y). size is along x and z; rotated turns the slab a quarter about y.
struct SlabSpec {
    vec3 centre{0.0f};
    vec2 size{1.0f};
    float cornerRadius = 0.0f;
    int cornerSegments = 4;
    float sideHeight = 0.15f;
    bool kerb = true;
    float kerbRise = 0.03f;  // kerb top above the slab
    bool disable[8] = {};    // kerb regions in CrosswalkBorderGenerator order
};

void AddSlab(const SlabSpec& s, CityMeshKit& slabKit, CityMeshKit* kerbKit) {
    GameObject* tmp = GameObject::Create("Slab (building)");
    auto* gen = tmp->AddComponent<CrosswalkGenerator>();
    gen->width = s.size.x;
    gen->length = s.size.y;
    gen->widthSegments = 1;
    gen->lengthSegments = 1;
    gen->useRoundedCorners = s.cornerRadius > 0.0f;
    gen->cornerRadius = s.cornerRadius;
    gen->cornerSegments = s.cornerSegments;
    gen->sideHeight = s.sideHeight;
    gen->GenerateCrosswalk();
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), s.centre);
    if (gen->mesh) slabKit.Append(*gen->mesh, m);
    if (s.kerb && kerbKit) {
        auto* border = tmp->AddComponent<CrosswalkBorderGenerator>();
        border->crosswalk = gen;
        border->thickness = kKerbThickness;
        border->verticalOffset = s.kerbRise;
        border->depth = s.sideHeight + s.kerbRise;
        bool* flags[8] = {&border->disableBottom,   &border->disableBottomRight, &border->disableRight,
                          &border->disableTopRight, &border->disableTop,         &border->disableTopLeft,
                          &border->disableLeft,     &border->disableBottomLeft};
        for (int i = 0; i < 8; ++i) *flags[i] = s.disable[i];
        border->Build();
        if (border->mesh) kerbKit->Append(*border->mesh, m);
    }
    engine::Object::DestroyImmediate(tmp);
}

// ---- Steps ----

void StepPlan(CityWork& w) {
    w.root = GameObject::Create(kCityRootName);
    w.root->AddComponent<CityPlan>()->layout = w.layout;
    GameObject* shelf = GameObject::Create("City templates", w.root->transform());
    shelf->SetActive(false);
    w.shelf = shelf->transform();
    w.vertexLit = Lit("City vertex colour", {1, 1, 1, 1});
    w.buildings = Lit("City buildings", {1, 1, 1, 1});
    w.buildings->SetMainTexture(CitySignAtlas::Shared().texture());
    w.wire = Lit("Wire", {0.10f, 0.09f, 0.09f, 1});
    w.land = Lit("Countryside", {0.78f, 0.68f, 0.50f, 1});
    w.groundTile = w.options.groundTile > 0.0f ? glm::vec2(w.options.groundTile) : GroundTile(w.L());
    const int seed = w.L().buildingSeed + w.options.seed;
    w.treeRng.InitState(static_cast<std::uint32_t>(w.L().treeSeed + w.options.seed));
    w.models = MakeCityModels(w.shelf, w.L(), seed, w.options.detail, w.vertexLit, w.buildings);
}

// The colour-coded ground map drawn from the plan: white carriageway, black ground under the
// raised pavements, half red for the paving of the square's corners and under the planted strips.
std::shared_ptr<engine::Image> GroundMap(const CityLayout& L) {
    const int wpx = static_cast<int>(std::ceil(L.size.x / L.tileSize));
    const int hpx = static_cast<int>(std::ceil(L.size.y / L.tileSize));
    auto img = std::make_shared<engine::Image>(wpx, hpx, glm::u8vec4(110, 110, 110, 255));
    const CityRect inside = L.WallRect();
    const CityBlock* sq = L.SquareBlock();
    for (int tz = 0; tz < hpx; ++tz) {
        for (int tx = 0; tx < wpx; ++tx) {
            const vec2 p((static_cast<float>(tx) + 0.5f) * L.tileSize,
                         (static_cast<float>(tz) + 0.5f) * L.tileSize);
            glm::u8vec4 c(110, 110, 110, 255);
            if (!inside.Contains(p))
                c = {110, 110, 110, 255};
            else if (L.OnCarriageway(p))
                c = {255, 255, 255, 255};
            else if ((sq && sq->rect.Contains(p)) || [&] {
                         for (const CityStreet& s : L.streets)
                             if (s.boulevard &&
                                 std::abs((s.northSouth ? p.x : p.y) - s.centre) < s.width * 0.5f)
                                 return true;
                         return false;
                     }())
                c = {128, 0, 0, 255};
            else
                c = {0, 0, 0, 255};
            img->Set(tx, hpx - 1 - tz, c);  // picture rows run from the north
        }
    }
    return img;
}

void StepGround(CityWork& w) {
    const CityLayout& L = w.L();
    GameObject* go = GameObject::Create(kCityStreetsName, w.root->transform());
    go->SetLayer(engine::Layers::Default);
    {
        GameObject* tmp = GameObject::Create("Street mesh (building)");
        auto* gen = tmp->AddComponent<StreetMeshGenerator>();
        gen->mapTexture = GroundMap(L);
        gen->tileSize = L.tileSize;
        gen->GenerateMesh();
        // The ground under the pavements only shows where a kerb meets the tile grid: asphalt too.
        const glm::vec4 colours[3] = {kAsphalt, kPaving, kAsphalt};
        if (gen->mesh)
            for (int r = 0; r < 3; ++r) w.ground.AppendSubMesh(*gen->mesh, r, colours[r]);
        engine::Object::DestroyImmediate(tmp);
    }
    // What the wheels stand on: a slab under every street line and under the square, top at 0.
    // Boxes rather than the tile mesh: a mesh collider of tens of thousands of triangles is slow to
    // build, and the carriageways are rectangles anyway.
    auto slab = [&](vec2 centre, vec2 size) {
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetCenter({centre.x, -0.25f, centre.y});
        box->SetSize({size.x, 0.5f, size.y});
    };
    for (const CityStreet& st : L.streets) {
        const vec2 mid = (st.from + st.to) * 0.5f;
        const float len = glm::length(st.to - st.from);
        slab(mid, st.northSouth ? vec2(st.width, len) : vec2(len, st.width));
    }
    if (const CityBlock* sq = L.SquareBlock()) slab(sq->rect.Centre(), sq->rect.Size());

    GameObject* land = GameObject::Create("Countryside", w.root->transform());
    auto* r = land->AddComponent<engine::MeshRenderer>();
    // Reaching past every camera's far clip, so the land never ends short of the haze: wherever
    // it is cut off, the fog has already turned it the sky's horizon colour.
    r->SetMesh(engine::CreatePlaneMesh({12000.0f, 12000.0f}, 8));
    r->SetSharedMaterial(w.land);
    land->transform()->SetPosition({L.size.x * 0.5f, -0.05f, L.size.y * 0.5f});
}

// Each boulevard's planted strip between two intersections, as the span [lo, hi] along the boulevard
// that stays `margin` clear of the crossings at both ends.
template <class Fn>
void ForEachBoulevardStretch(const CityLayout& L, float margin, Fn&& fn) {
    for (const CityStreet& st : L.streets) {
        if (!st.boulevard) continue;
        const int n = st.northSouth ? L.blocksZ : L.blocksX;
        for (int k = 0; k < n; ++k) {
            const CityStreet& a = st.northSouth ? L.EastWest(k) : L.NorthSouth(k);
            const CityStreet& b = st.northSouth ? L.EastWest(k + 1) : L.NorthSouth(k + 1);
            const float lo = a.centre + a.width * 0.5f + kCrossingSetback + kCrossingDepth + margin;
            const float hi = b.centre - b.width * 0.5f - kCrossingSetback - kCrossingDepth - margin;
            fn(st, lo, hi);
        }
    }
}

void StepPavements(CityWork& w) {
    const CityLayout& L = w.L();
    CityMeshKit pave, planted, jube;
    for (const CityBlock& b : L.blocks) {
        if (b.kind == CityBlock::Kind::Square) continue;
        SlabSpec s;
        s.centre = {b.rect.Centre().x, L.kerbHeight, b.rect.Centre().y};
        s.size = b.rect.Size() - vec2(2.0f * kKerbThickness);
        s.cornerRadius = 3.0f;
        s.sideHeight = L.kerbHeight;
        AddSlab(s, pave, &w.kerbKit);
    }
    // The strips between the outer streets and the wall, kerbed on the street side only.
    const CityRect in = L.WallRect();
    const float m = L.edgeMargin - kKerbThickness;
    struct Strip {
        vec2 min, max;
        int open;  // the kerbed side
    };
    const Strip strips[] = {
        {{in.min.x, in.min.y}, {in.max.x, in.min.y + m}, CrosswalkBorderGenerator::Top},
        {{in.min.x, in.max.y - m}, {in.max.x, in.max.y}, CrosswalkBorderGenerator::Bottom},
        {{in.min.x, in.min.y + m}, {in.min.x + m, in.max.y - m}, CrosswalkBorderGenerator::Right},
        {{in.max.x - m, in.min.y + m}, {in.max.x, in.max.y - m}, CrosswalkBorderGenerator::Left}};
    // Each strip runs the city's length: it is laid in pieces from cross street to cross street, so
    // that the ground tile holding a piece does not reach across the town.
    for (const Strip& st : strips) {
        const bool alongX = st.max.x - st.min.x > st.max.y - st.min.y;
        const int axis = alongX ? 0 : 1;
        std::vector<float> cuts{st.min[axis]};
        for (const CityStreet& cross : L.streets)
            if (cross.northSouth == alongX && cross.centre > st.min[axis] && cross.centre < st.max[axis])
                cuts.push_back(cross.centre);
        cuts.push_back(st.max[axis]);
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            vec2 lo = st.min, hi = st.max;
            lo[axis] = cuts[i];
            hi[axis] = cuts[i + 1];
            if (hi[axis] - lo[axis] < 0.01f) continue;
            SlabSpec s;
            const vec2 c = (lo + hi) * 0.5f;
            s.centre = {c.x, L.kerbHeight, c.y};
            s.size = hi - lo;
            s.sideHeight = L.kerbHeight;
            for (int r = 0; r < 8; ++r) s.disable[r] = r != st.open;
            AddSlab(s, pave, &w.kerbKit);
        }
    }
    // Boulevard medians between the intersections, clear of the crossings.
    ForEachBoulevardStretch(L, 1.0f, [&](const CityStreet& st, float lo, float hi) {
        if (hi - lo < 2.0f) return;
        SlabSpec s;
        const float mid = (lo + hi) * 0.5f;
        s.centre = st.northSouth ? vec3(st.centre, L.kerbHeight, mid) : vec3(mid, L.kerbHeight, st.centre);
        const vec2 len(st.medianWidth - 2.0f * kKerbThickness, hi - lo);
        s.size = st.northSouth ? len : vec2(len.y, len.x);
        s.cornerRadius = st.medianWidth * 0.45f;
        s.sideHeight = L.kerbHeight;
        AddSlab(s, planted, &w.kerbKit);
        // A jube, the open water channel, down each side of the strip.
        const float r = s.cornerRadius;
        for (float side : {-1.0f, 1.0f}) {
            const float off = st.centre + side * (st.medianWidth * 0.5f - 1.1f);
            const float j0 = lo + r, j1 = hi - r;
            if (j1 <= j0) continue;
            const vec3 p0 = st.northSouth ? vec3(off - 0.35f, 0, j0) : vec3(j0, 0, off - 0.35f);
            const vec3 p1 = st.northSouth ? vec3(off + 0.35f, 0, j1) : vec3(j1, 0, off + 0.35f);
            jube.Box(p0 + vec3(0, L.kerbHeight - 0.02f, 0), p1 + vec3(0, L.kerbHeight + 0.012f, 0),
                     {0.78f, 0.76f, 0.70f, 1}, CityMeshKit::kPosY);
            const vec3 inset = st.northSouth ? vec3(0.12f, 0, 0) : vec3(0, 0, 0.12f);
            jube.Box(p0 + inset + vec3(0, L.kerbHeight - 0.02f, 0),
                     p1 - inset + vec3(0, L.kerbHeight + 0.016f, 0), {0.26f, 0.46f, 0.52f, 1},
                     CityMeshKit::kPosY);
        }
    });
    if (const CityBlock* sq = L.SquareBlock()) {
        SlabSpec s;
        s.centre = {sq->rect.Centre().x, L.kerbHeight, sq->rect.Centre().y};
        const float d = 2.0f * (L.squareIslandRadius - kKerbThickness);
        s.size = {d, d};
        s.cornerRadius = d * 0.5f;
        s.cornerSegments = 10;
        s.sideHeight = L.kerbHeight;
        AddSlab(s, planted, &w.kerbKit);
    }
    SolidGround(w, "Pavements", pave, kPavement, engine::Layers::Default);
    SolidGround(w, "Planted strips", planted, kGrass, engine::Layers::Grass);
    w.ground.Append(jube);
    // The kerbs are drawn only: the pavement slabs they wrap already stop the car.
    w.ground.Append(w.kerbKit, kKerb);
}

// Lane paint and zebra crossings, from the line tool, merged into two meshes.
void StepMarkings(CityWork& w) {
    const CityLayout& L = w.L();
    CityMeshKit paint, slabs, stripes;
    GameObject* tmp = GameObject::Create("Paint (building)");
    auto* line = tmp->AddComponent<StreetLineBuilder>();
    auto run = [&](StreetLineBuilder::LineMode mode, vec3 a, vec3 b, float width, int count, float distance) {
        line->mode = mode;
        line->controlPoints = {a, b};
        line->width = width;
        line->lineCount = count;
        line->linesDistance = distance;
        line->UpdateMesh();
        if (line->mesh) paint.Append(*line->mesh, glm::mat4(1.0f));
    };
    line->segmentLength = 3.0f;
    line->segmentSpacing = 4.0f;
    for (const CityStreet& st : L.streets) {
        const int n = st.northSouth ? L.blocksZ : L.blocksX;
        for (int k = 0; k < n; ++k) {
            const CityStreet& a = st.northSouth ? L.EastWest(k) : L.NorthSouth(k);
            const CityStreet& b = st.northSouth ? L.EastWest(k + 1) : L.NorthSouth(k + 1);
            const float lo = a.centre + a.width * 0.5f + kMarkingGap;
            const float hi = b.centre - b.width * 0.5f - kMarkingGap;
            if (hi <= lo) continue;
            auto at = [&](float across, float along) {
                return st.northSouth ? vec3(across, kPaintHeight, along) : vec3(along, kPaintHeight, across);
            };
            using Mode = StreetLineBuilder::LineMode;
            if (st.narrow) {
                // One lane each way: a dashed centre line, solid edges.
                run(Mode::CrossSection, at(st.centre, lo), at(st.centre, hi), 0.15f, 1, 1.0f);
                run(Mode::Straight, at(st.centre, lo), at(st.centre, hi), 0.15f, 2, st.width - 0.7f);
            } else if (!st.boulevard) {
                // Two lanes each way: dashed lane lines and centre, solid edges.
                run(Mode::CrossSection, at(st.centre, lo), at(st.centre, hi), 0.15f, 3, L.laneWidth);
                run(Mode::Straight, at(st.centre, lo), at(st.centre, hi), 0.15f, 2, st.width - 0.7f);
            } else {
                const float cw = (st.width - st.medianWidth) * 0.5f;
                for (float side : {-1.0f, 1.0f}) {
                    const float c = st.centre + side * (st.medianWidth * 0.5f + cw * 0.5f);
                    run(Mode::CrossSection, at(c, lo), at(c, hi), 0.15f, 1, 1.0f);
                    run(Mode::Straight, at(c, lo), at(c, hi), 0.15f, 2, cw - 0.7f);
                }
            }
        }
    }
    // A zebra on every approach of every intersection.
    line->mode = StreetLineBuilder::LineMode::CrossWalk;
    line->crosswalkStripeWidth = 0.6f;
    line->crosswalkSpacing = 0.6f;
    line->crosswalkLineWidth = kCrossingDepth - 0.8f;
    for (const CityIntersection& x : L.intersections) {
        const CityStreet& ns = L.NorthSouth(x.northSouth);
        const CityStreet& ew = L.EastWest(x.eastWest);
        struct Approach {
            const CityStreet* street;
            float sign;
            bool exists;
        };
        const Approach approaches[] = {{&ns, 1.0f, x.eastWest < L.blocksZ},
                                       {&ns, -1.0f, x.eastWest > 0},
                                       {&ew, 1.0f, x.northSouth < L.blocksX},
                                       {&ew, -1.0f, x.northSouth > 0}};
        for (const Approach& ap : approaches) {
            if (!ap.exists) continue;
            const CityStreet& st = *ap.street;
            const CityStreet& cross = st.northSouth ? ew : ns;
            const float along =
                cross.centre + ap.sign * (cross.width * 0.5f + kCrossingSetback + kCrossingDepth * 0.5f);
            const float half = st.width * 0.5f;
            const vec3 c = st.northSouth ? vec3(st.centre, kCrossingHeight, along)
                                         : vec3(along, kCrossingHeight, st.centre);
            SlabSpec s;
            s.centre = c;
            s.size = st.northSouth ? vec2(st.width, kCrossingDepth) : vec2(kCrossingDepth, st.width);
            s.sideHeight = kCrossingHeight;
            s.kerb = false;
            AddSlab(s, slabs, nullptr);
            const vec3 across = st.northSouth ? vec3(1, 0, 0) : vec3(0, 0, 1);
            line->controlPoints = {c - across * (half - 0.4f) + vec3(0, 0.01f, 0),
                                   c + across * (half - 0.4f) + vec3(0, 0.01f, 0)};
            line->UpdateMesh();
            if (line->mesh) stripes.Append(*line->mesh, glm::mat4(1.0f));
        }
    }
    engine::Object::DestroyImmediate(tmp);
    w.ground.Append(paint, kMarking);
    SolidGround(w, kCityCrossingsName, slabs, kCrossing, engine::Layers::Crosswalk);
    w.ground.Append(stripes, kMarking);
    GroundTiles(w);
}

// One row of blocks: the block spawner lays the buildings edge to edge along the four sides.
void StepBlockRow(CityWork& w, int iz) {
    const CityLayout& L = w.L();
    if (!w.blocks) w.blocks = GameObject::Create("Blocks", w.root->transform())->transform();
    Transform* blocks = w.blocks;
    for (int ix = 0; ix < L.blocksX; ++ix) {
        const CityBlock& b = *L.BlockAt(ix, iz);
        const std::string name = "Block " + std::to_string(ix) + "," + std::to_string(iz);
        if (b.kind == CityBlock::Kind::Square) continue;
        GameObject* go = GameObject::Create(name, blocks);
        if (b.kind == CityBlock::Kind::Mosque) {
            go->transform()->SetPosition({b.rect.Centre().x, 0.0f, b.rect.Centre().y});
            MakeMosque(go->transform(), L, w.vertexLit);
            continue;
        }
        go->transform()->SetPosition({b.rect.Centre().x, L.kerbHeight, b.rect.Centre().y});
        auto* spawner = go->AddComponent<BuildingSpawnerV2>();
        spawner->edgePrefabs = w.models.buildings;
        spawner->borderSpacing = 0.0f;
        spawner->CheckLayer = 1 << engine::Layers::Default;
        spawner->Edge_Up_SkipOverlaps = spawner->Edge_Down_SkipOverlaps = false;
        spawner->Edge_Left_SkipOverlaps = spawner->Edge_Right_SkipOverlaps = false;
        // The spawner measures its templates and takes the block's seed on a rebuild; with no area
        // it lays nothing itself. The sides are then laid here so that the east and west rows stop
        // short of the corner buildings of the north and south rows: while a scene is being built
        // its colliders are not in the physics world yet, so the spawner's overlap test cannot see
        // them.
        spawner->areaSize = {0.0f, 0.0f};
        spawner->SpawnBuildingsWithSeed(L.buildingSeed + w.options.seed + iz * 97 + ix * 13);
        const vec2 area = b.rect.Size() - vec2(2.0f * L.pavementWidth);
        spawner->areaSize = area;
        const float hx = area.x * 0.5f, hz = area.y * 0.5f, d = L.buildingDepth;
        using Axis = BuildingSpawnerV2::EdgeAxis;
        spawner->SpawnEdge(false, -hx, hx, hz, Axis::X, {0, 0, 1});
        if (b.kind == CityBlock::Kind::GasStation || b.kind == CityBlock::Kind::RepairGarage) {
            BuildStationLot(go->transform(), b, L, w.vertexLit);  // open to the south street
            continue;
        }
        if (b.kind == CityBlock::Kind::Garage) {
            // No south row: the forecourt opens onto the street, and the side rows run further south
            // to frame it, stopping short of the pavement so the yard stays open.
            const float open = hz * 0.45f;
            spawner->SpawnEdge(false, hz - d, -open, -hx, Axis::Z, {-1, 0, 0});
            spawner->SpawnEdge(false, -open, hz - d, hx, Axis::Z, {1, 0, 0});
            GameObject* stage = GameObject::Create(kGarageStageName, go->transform());
            // Towards the open side, turned to face the street.
            stage->transform()->SetLocalPosition({0.0f, 0.0f, -hz * 0.35f});
            stage->transform()->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
            continue;
        }
        spawner->SpawnEdge(false, hx, -hx, -hz, Axis::X, {0, 0, -1});
        spawner->SpawnEdge(false, hz - d, -hz + d, -hx, Axis::Z, {-1, 0, 0});
        spawner->SpawnEdge(false, -hz + d, hz - d, hx, Axis::Z, {1, 0, 0});
    }
}

void StepSquare(CityWork& w) {
    const CityLayout& L = w.L();
    const CityBlock* sq = L.SquareBlock();
    if (!sq) return;
    GameObject* go = GameObject::Create("Square", w.root->transform());
    go->transform()->SetPosition({sq->rect.Centre().x, 0.0f, sq->rect.Centre().y});
    MakeSquareMonument(go->transform(), L, w.vertexLit);
    const float c = L.blockSize * 0.5f - 2.5f;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            GameObject* t = engine::Instantiate(w.models.tree, go->transform());
            t->transform()->SetLocalPosition({sx * c, 0.0f, sz * c});
        }
    // Jets over the basin.
    GameObject* jets = GameObject::Create("Fountain", go->transform());
    jets->transform()->SetLocalPosition({0.0f, L.kerbHeight + 2.4f, 0.0f});
    jets->transform()->SetEulerAngles({-90.0f, 0.0f, 0.0f});
    auto* ps = jets->AddComponent<engine::ParticleSystem>();
    ps->shapeAngle = 25.0f;
    ps->startSpeed = {4.0f, 5.5f};
    ps->startSize = {0.25f, 0.45f};
    ps->startLifetime = {1.1f, 1.5f};
    ps->rateOverTime = 120.0f;
    ps->gravityModifier = 1.0f;
    ps->startColor = {0.85f, 0.95f, 1.0f, 0.85f};
    auto spray = Material::Create("Particle", "Spray");
    spray->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    ps->SetSharedMaterial(spray);
}

// Plane trees down the boulevards' planted strips, one placer per strip.
void StepTrees(CityWork& w) {
    const CityLayout& L = w.L();
    GameObject* group = GameObject::Create("Boulevard trees", w.root->transform());
    ForEachBoulevardStretch(L, 3.5f, [&](const CityStreet& st, float lo, float hi) {
        if (hi <= lo) return;
        GameObject* row = GameObject::Create("Tree row", group->transform());
        row->transform()->SetPosition({0.0f, L.kerbHeight, 0.0f});
        auto* placer = row->AddComponent<PrefabPlacer>();
        placer->prefab = w.models.tree;
        auto at = [&](float along) {
            return st.northSouth ? vec3(st.centre, 0, along) : vec3(along, 0, st.centre);
        };
        placer->controlPoints = {at(lo), at(hi)};
        placer->spacing = std::max(6.0f, (hi - lo) / std::max(1.0f, std::round((hi - lo) / 8.0f)) - 0.01f);
        placer->randomizeYRotation = true;
        placer->random = &w.treeRng;
        placer->UpdatePrefabs();
    });
}

// Lamp rows with their wires along the boulevards and the streets round the square; one cable
// maker per row, since a maker bridges its rows end to start.
void StepLamps(CityWork& w) {
    const CityLayout& L = w.L();
    GameObject* group = GameObject::Create("Street lamps", w.root->transform());
    // The stations' driveways at the kerb, in the plan's frame.
    std::vector<vec2> driveways;
    for (const StationPlace& p : StationPlaces(L)) {
        const float kerb = p.entry.z + 4.0f;
        driveways.push_back({p.entry.x, kerb});
        driveways.push_back({p.exit.x, kerb});
    }
    const CityBlock* sq = L.SquareBlock();
    auto lit = [&](const CityStreet& st) {
        if (st.boulevard) return true;
        if (!sq) return false;
        return st.northSouth ? (st.index == sq->ix || st.index == sq->ix + 1)
                             : (st.index == sq->iz || st.index == sq->iz + 1);
    };
    for (const CityStreet& st : L.streets) {
        if (!lit(st)) continue;
        const int n = st.northSouth ? L.blocksZ : L.blocksX;
        for (int k = 0; k < n; ++k) {
            const CityStreet& a = st.northSouth ? L.EastWest(k) : L.NorthSouth(k);
            const CityStreet& b = st.northSouth ? L.EastWest(k + 1) : L.NorthSouth(k + 1);
            const float lo = a.centre + a.width * 0.5f + kCrossingSetback + kCrossingDepth + 1.5f;
            const float hi = b.centre - b.width * 0.5f - kCrossingSetback - kCrossingDepth - 1.5f;
            if (hi <= lo) continue;
            for (float side : {-1.0f, 1.0f}) {
                // No lamps on the square's own side: the ring is open there.
                const float across = st.centre + side * (st.width * 0.5f + 0.8f);
                const vec2 probe =
                    st.northSouth ? vec2(across, (lo + hi) * 0.5f) : vec2((lo + hi) * 0.5f, across);
                if (sq && sq->rect.Contains(probe)) continue;
                // Walk so that the road lies to the right: the lamp arms reach out over it.
                const bool forward = st.northSouth ? side < 0.0f : side > 0.0f;
                auto at = [&](float along) {
                    return st.northSouth ? vec3(across, 0, along) : vec3(along, 0, across);
                };
                GameObject* rig = GameObject::Create("Lamp row", group->transform());
                auto* cables = rig->AddComponent<CableMaker>();
                cables->cableMaterial = w.wire;
                cables->vertexCount = 8;
                cables->simulateHanging = true;
                cables->hangHeight = 0.35f;
                cables->lineWidth = 0.05f;
                GameObject* row = GameObject::Create("Lamp posts", rig->transform());
                row->transform()->SetPosition({0.0f, L.kerbHeight, 0.0f});
                auto* placer = row->AddComponent<PrefabPlacer>();
                placer->prefab = w.models.lampPost;
                placer->controlPoints =
                    forward ? std::vector<vec3>{at(lo), at(hi)} : std::vector<vec3>{at(hi), at(lo)};
                placer->spacing = (hi - lo) / std::max(1.0f, std::round((hi - lo) / 12.0f)) - 0.01f;
                placer->UpdatePrefabs();
                // None in a station's driveway: cars turn in and out there.
                for (engine::Ref<GameObject>& post : placer->placedObjects) {
                    GameObject* g = post.get();
                    if (!g) continue;
                    const vec3 at3 = g->transform()->position() - w.root->transform()->position();
                    for (const vec2 d : driveways)
                        if (glm::length(vec2(at3.x, at3.z) - d) < kDrivewayClear) {
                            GameObject::Destroy(g);
                            post = {};
                            break;
                        }
                }
                std::erase_if(placer->placedObjects,
                              [](const engine::Ref<GameObject>& r) { return !r.get(); });
                // A lone post left has nothing to hang wires to: the row goes.
                if (placer->placedObjects.size() < 2) {
                    GameObject::Destroy(rig);
                    continue;
                }
                // The posts stand for good: the wires are built once as a mesh, not turned to every
                // camera each frame.
                cables->bakeMesh = true;
                cables->GenerateCables();
                // The wires hang over the pavement: overhangs, never walls, for the camera.
                rig->SetLayer(OverhangLayer());
            }
        }
    }
}

// Newspaper kiosks and phone boxes at some block corners, on the pavement clear of the lamps.
void StepFurniture(CityWork& w) {
    const CityLayout& L = w.L();
    GameObject* group = GameObject::Create("Street furniture", w.root->transform());
    engine::RandomStream rng(static_cast<std::uint32_t>(L.treeSeed * 7 + w.options.seed + 1));
    for (const CityBlock& b : L.blocks) {
        if (b.kind != CityBlock::Kind::Buildings) continue;
        for (int corner = 0; corner < 4; ++corner) {
            const float pick = rng.Value();
            if (pick > 0.45f) continue;
            const float sx = corner & 1 ? 1.0f : -1.0f, sz = corner & 2 ? 1.0f : -1.0f;
            // On the north or south pavement, 5 m in from the corner, facing the street.
            const float mid = L.pavementWidth * 0.5f;
            const vec3 at{b.rect.Centre().x + sx * (b.rect.Size().x * 0.5f - 6.0f), L.kerbHeight,
                          b.rect.Centre().y + sz * (b.rect.Size().y * 0.5f - mid)};
            GameObject* tpl = pick < 0.28f ? w.models.kiosk : w.models.phoneBox;
            GameObject* o = engine::Instantiate(tpl, group->transform());
            o->transform()->SetPosition(at);
            o->transform()->SetRotation(engine::LookRotation({0, 0, sz}));
        }
    }
}

// ---- Railings ----

// One piece of the low iron railing, kRailingPiece long on z from its origin: a post at each end
// (they stand side by side where two pieces meet, as one stouter post) and two rails between.
std::shared_ptr<engine::Mesh> RailingPiece() {
    CityMeshKit kit;
    constexpr glm::vec4 c(1.0f);  // the railing's material gives the colour
    constexpr float len = kRailingPiece, h = kRailingHeight, post = 0.035f;
    constexpr unsigned sides =
        CityMeshKit::kPosX | CityMeshKit::kNegX | CityMeshKit::kPosY | CityMeshKit::kNegY;
    kit.Box({-post, 0, 0}, {post, h, 2 * post}, c);
    kit.Box({-post, 0, len - 2 * post}, {post, h, len}, c);
    kit.Box({-0.025f, h - 0.08f, 2 * post}, {0.025f, h - 0.03f, len - 2 * post}, c, sides);
    kit.Box({-0.02f, 0.30f, 2 * post}, {0.02f, 0.34f, len - 2 * post}, c, sides);
    return kit.Build("Railing piece");
}

// The closed outline of a boulevard's planted strip between lo and hi along it, inset from its kerb:
// straight sides and half-round ends, cut into chords close to a railing piece's length.
std::vector<vec3> MedianOutline(const CityStreet& st, float lo, float hi, float halfWidth) {
    const float r = halfWidth;
    // The half-round ends keep the same distance inside the strip's ends as the sides do inside its edges.
    const float a0 = lo + r + (kMedianRailingInset - kKerbThickness),
                a1 = hi - r - (kMedianRailingInset - kKerbThickness);
    auto at = [&](float along, float across) {
        return st.northSouth ? vec3(st.centre + across, 0, along) : vec3(along, 0, st.centre + across);
    };
    std::vector<vec3> pts;
    const int sideCuts = std::max(1, static_cast<int>(std::round((a1 - a0) / kRailingPiece)));
    constexpr int kEndCuts = 8;
    // Round the outline once: along the +across side, the far end, back, and the near end.
    for (int i = 0; i < sideCuts; ++i)
        pts.push_back(at(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(sideCuts), r));
    for (int i = 0; i < kEndCuts; ++i) {
        const float t = kPi * static_cast<float>(i) / kEndCuts;
        pts.push_back(at(a1 + r * std::sin(t), r * std::cos(t)));
    }
    for (int i = 0; i < sideCuts; ++i)
        pts.push_back(at(a1 - (a1 - a0) * static_cast<float>(i) / static_cast<float>(sideCuts), -r));
    for (int i = 0; i < kEndCuts; ++i) {
        const float t = kPi * static_cast<float>(i) / kEndCuts;
        pts.push_back(at(a0 - r * std::sin(t), -r * std::cos(t)));
    }
    pts.push_back(pts.front());
    return pts;
}

// One railing run: the piece laid along points (world, at pavement height) as one mesh, shown from
// Medium quality up.
void AddRailingRun(CityWork& w, Transform* parent, const char* name, std::vector<vec3> points) {
    // Each chord gets one piece: the shortest chord sets the length, so none overlaps the next.
    float shortest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        shortest = std::min(shortest, glm::length(points[i + 1] - points[i]));
    if (points.size() < 2 || !(shortest > 0.5f)) return;
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition({0.0f, w.L().kerbHeight, 0.0f});
    auto* path = go->AddComponent<MeshPathBuilder>();
    path->sourceMesh = w.railingPiece;
    path->material = w.iron;
    path->pathPoints = std::move(points);
    path->segmentSize = shortest * 0.999f;
    path->UpdateMeshPath();
    go->AddComponent<GraphicObject>()->ActiveTier = QualityTier::Medium;
}

// Low iron railings round the boulevards' planted strips and round the square's island, on the kerb.
void StepRailings(CityWork& w) {
    const CityLayout& L = w.L();
    w.railingPiece = RailingPiece();
    w.iron = Lit("Iron railing", {0.12f, 0.20f, 0.16f, 1});
    GameObject* group = GameObject::Create(kCityRailingsName, w.root->transform());
    ForEachBoulevardStretch(L, 1.0f, [&](const CityStreet& st, float lo, float hi) {
        const float half = st.medianWidth * 0.5f - kMedianRailingInset;
        if (hi - lo < 2.0f * st.medianWidth) return;
        AddRailingRun(w, group->transform(), "Median railing", MedianOutline(st, lo, hi, half));
    });
    if (const CityBlock* sq = L.SquareBlock()) {
        const vec2 c = sq->rect.Centre();
        const float r = L.squareIslandRadius - kKerbThickness * 0.5f;
        const int cuts = std::max(8, static_cast<int>(std::round(2.0f * kPi * r / kRailingPiece)));
        std::vector<vec3> ring;
        for (int i = 0; i <= cuts; ++i) {
            const float t = 2.0f * kPi * static_cast<float>(i % cuts) / static_cast<float>(cuts);
            ring.push_back({c.x + r * std::cos(t), 0.0f, c.y + r * std::sin(t)});
        }
        AddRailingRun(w, group->transform(), "Square railing", std::move(ring));
    }
}

// A small glowing copy of the square's monument on a pedestal in the garage's yard, beside the
// turntable, where the menu camera sees it.
void StepSquareModel(CityWork& w) {
    Transform* stage = GarageStageOf(w.root);
    Transform* monument = w.root->transform()->Find("Square/Monument");
    if (!stage || !monument) return;
    GameObject* go = GameObject::Create(kSquareModelName, stage);
    go->transform()->SetLocalPosition(kSquareModelSpot);
    go->AddComponent<GraphicObject>()->ActiveTier = QualityTier::Medium;

    CityMeshKit kit;
    kit.Prism({0, 0, 0}, 0.95f, 0.15f, 8, {0.62f, 0.58f, 0.52f, 1}, kPi / 8);
    kit.Prism({0, 0.15f, 0}, 0.8f, kSquareModelPedestal - 0.15f, 8, {0.90f, 0.86f, 0.78f, 1}, kPi / 8);
    kit.Prism({0, kSquareModelPedestal, 0}, 0.85f, 0.02f, 16, {0.30f, 0.75f, 0.85f, 1});
    GameObject* pedestal = GameObject::Create("Pedestal", go->transform());
    auto* pr = pedestal->AddComponent<engine::MeshRenderer>();
    pr->SetMesh(kit.Build("Pedestal"));
    pr->SetSharedMaterial(w.vertexLit);
    // The yard is open to the street: a car that drives in meets the stone, as it would a building.
    auto* box = pedestal->AddComponent<engine::BoxCollider>();
    box->SetCenter({0.0f, kSquareModelPedestal * 0.5f, 0.0f});
    box->SetSize({1.6f, kSquareModelPedestal, 1.6f});
    pedestal->AddComponent<ObstacleCrashDetector>();

    auto glow = Material::Create("Unlit", "Hologram");
    // See-through rather than added light: the yard's sand is bright enough to wash an added glow out.
    glow->SetBlend(engine::BlendMode::Alpha);
    glow->SetColor({0.35f, 0.90f, 1.0f, 0.6f});
    glow->renderQueue = 3000;
    auto* copier = go->AddComponent<HologramMapCopier>();
    copier->sourceObject = monument->gameObject();
    copier->hologramMaterial = glow;
    GameObject* holo = copier->CreateHologramCopy();
    if (!holo || holo->transform()->childCount() == 0) return;
    // The copies stand where the monument does; shrink the root and bring the model's foot onto the
    // pedestal.
    const vec3 foot = holo->transform()->GetChild(0)->localPosition();
    holo->transform()->SetLocalScale(vec3(kSquareModelScale));
    holo->transform()->SetLocalPosition(vec3(0.0f, kSquareModelPedestal, 0.0f) - foot * kSquareModelScale);
}

void StepWall(CityWork& w) {
    const CityLayout& L = w.L();
    GameObject* go = GameObject::Create(kCityWallName, w.root->transform());
    auto* wall = go->AddComponent<WallBuilder>();
    wall->wallPrefab = w.models.wallPiece;
    wall->placePillars = true;
    wall->pillarPrefab = w.models.wallPillar;
    const float e = 0.6f;
    wall->wallPoints = {
        {e, 0, e}, {L.size.x - e, 0, e}, {L.size.x - e, 0, L.size.y - e}, {e, 0, L.size.y - e}, {e, 0, e}};
    wall->UpdateWalls();
}

void StepLandmarks(CityWork& w) {
    GameObject* go = GameObject::Create("Surroundings", w.root->transform());
    MakeOutskirts(go->transform(), w.L(), w.vertexLit);
    // The Alborz stand in the sky: geometry that far out would fall past the drive's draw distance.
    GameObject::Create("Sky", w.root->transform())->AddComponent<CitySky>()->material = CitySkyMaterial();
}

std::vector<std::pair<std::string, std::function<void()>>> CitySteps(const CityOptions& options,
                                                                     engine::GameObject** out) {
    auto w = std::make_shared<CityWork>();
    w->options = options;
    w->layout = options.layout ? options.layout
                               : std::make_shared<const CityLayout>(CityLayout::Load(options.layoutPath));
    std::vector<std::pair<std::string, std::function<void()>>> steps;
    steps.emplace_back("city plan", [w, out] {
        StepPlan(*w);
        if (out) *out = w->root;
    });
    steps.emplace_back("city ground", [w] { StepGround(*w); });
    steps.emplace_back("city pavements", [w] { StepPavements(*w); });
    steps.emplace_back("city markings", [w] { StepMarkings(*w); });
    for (int iz = 0; iz < w->L().blocksZ; ++iz)
        steps.emplace_back("city blocks row " + std::to_string(iz), [w, iz] { StepBlockRow(*w, iz); });
    steps.emplace_back("city square", [w] { StepSquare(*w); });
    steps.emplace_back("city trees", [w] { StepTrees(*w); });
    steps.emplace_back("city lamps", [w] { StepLamps(*w); });
    steps.emplace_back("city furniture", [w] { StepFurniture(*w); });
    steps.emplace_back("city railings", [w] { StepRailings(*w); });
    steps.emplace_back("city square model", [w] { StepSquareModel(*w); });
    steps.emplace_back("city wall", [w] { StepWall(*w); });
    steps.emplace_back("city billboards", [w] { BuildCityBillboards(w->root, w->L()); });
    steps.emplace_back("city landmarks", [w] { StepLandmarks(*w); });
    return steps;
}

}  // namespace

engine::GameObject* BuildCity(const CityOptions& options) {
    engine::GameObject* root = nullptr;
    for (auto& [label, work] : CitySteps(options, &root)) work();
    return root;
}

void AddCityBuildSteps(engine::SceneBuilder& builder, const CityOptions& options, engine::GameObject** out) {
    for (auto& [label, work] : CitySteps(options, out)) builder.Step(label, std::move(work));
}

engine::Transform* GarageStageOf(const engine::GameObject* root) {
    const CityLayout* plan = CityLayoutOf(root);
    const CityBlock* b = plan ? plan->GarageBlock() : nullptr;
    if (!b) return nullptr;
    return root->transform()->Find("Blocks/Block " + std::to_string(b->ix) + "," + std::to_string(b->iz) +
                                   "/" + kGarageStageName);
}

const CityLayout* CityLayoutOf(const engine::GameObject* root) {
    if (!root) return nullptr;
    const auto* plan = root->GetComponent<CityPlan>();
    return plan ? plan->layout.get() : nullptr;
}

}  // namespace content

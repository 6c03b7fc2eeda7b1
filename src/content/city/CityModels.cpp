/*
 * Models the city's buildings, street furniture, wall parts, square monument, mosque and
 * surrounding countryside out of simple solids. A maker fills a CityMeshKit, turns it into an
 * object through MeshObject and adds box colliders that are simpler than the visible shape; the
 * countryside has none and is split into tiles instead. MakeCityModels makes the templates under
 * one shelf, and all building choices come from one seeded random stream, so adding, removing or
 * reordering a draw changes the buildings that follow. Sign boards draw from a second stream,
 * which keeps the two apart.
 */
#include "content/city/CityModels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/city/CityMeshKit.h"
#include "content/city/CitySignAtlas.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/random.h"
#include "platform/render/mesh_renderer.h"
#include "street/ObstacleCrashDetector.h"
#include "worldtools/CablePoints.h"
#include "worldtools/MeshTiles.h"

namespace content {

namespace {

using engine::GameObject;
using glm::vec3;
using glm::vec4;

constexpr float kPi = 3.14159265f;

// A factor above 1 brightens, so the result is clamped to the valid range; alpha is left alone.
vec4 Shade(vec4 c, float k) {
    return {glm::clamp(glm::vec3(c) * k, 0.0f, 1.0f), c.a};
}
// t is how far to go from a to b: 0.6 gives 40% of a and 60% of b.
vec4 Mix(vec4 a, vec4 b, float t) {
    return a + (b - a) * t;
}

const vec4 kGlass{0.18f, 0.23f, 0.30f, 1};
const vec4 kShopGlass{0.26f, 0.33f, 0.38f, 1};
const vec4 kCream{0.96f, 0.92f, 0.82f, 1};
const vec4 kIron{0.16f, 0.17f, 0.16f, 1};
const vec4 kWood{0.42f, 0.26f, 0.16f, 1};
const vec4 kRoof{0.72f, 0.64f, 0.54f, 1};
constexpr float kSignHeight = 0.7f;
constexpr float kSignDepth = 0.12f;

// centre and size are in the object's own frame, and size is the full edge length. Each call adds
// another collider, so a model can be covered by several boxes.
void AddBox(GameObject* go, vec3 centre, vec3 size) {
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetCenter(centre);
    box->SetSize(size);
}

// Buildings and walls only report the player's crashes into them; they never move.
void MakeCrashOnly(GameObject* go) {
    go->AddComponent<ObstacleCrashDetector>();
}

// Thin parts that stick out over the pavement or the street, on their own object on the overhang
// layer, so a camera can tell them from walls and look past them. They have no colliders: nothing
// bumps into them, and a ray cast down onto the pavement meets the pavement, not an awning.
GameObject* OverhangObject(const char* name, engine::Transform* parent, const CityMeshKit& kit,
                           const std::shared_ptr<engine::Material>& material) {
    // Nothing sticks out, so no object is made; callers must expect null.
    if (kit.Empty()) return nullptr;
    GameObject* go = MeshObject(name, parent, kit, material);
    go->SetLayer(OverhangLayer());
    return go;
}

// Windows across one façade. The façade is the plane at `depthAt` facing `out` (±x or ±z);
// `across` runs along it from a to b.
struct Facade {
    // Must be a unit vector along x or z, as OnFacade looks at a single component of it.
    vec3 out;            // outward normal
    // A signed position, not a distance: the back wall of a building 10 deep has plane -10.
    float plane = 0.0f;  // coordinate along out
    // The ends along x for a façade facing z, along z for one facing x; a is the smaller.
    float a = 0.0f, b = 0.0f;
};

// Turns façade coordinates into a point: u along the wall, y up, off outwards from the plane and
// negative into the wall. On a west wall with out.x = -1 and plane -4, an off of 0.1 gives x =
// -4.1.
vec3 OnFacade(const Facade& f, float u, float y, float off) {
    if (f.out.z != 0.0f) return {u, y, f.plane + f.out.z * off};
    return {f.plane + f.out.x * off, y, u};
}

void FacadeBox(CityMeshKit& kit, const Facade& f, float u0, float u1, float y0, float y1, float d0, float d1,
               vec4 colour) {
    // On a façade facing -x or -z a larger depth is a smaller coordinate, so the two corners are
    // sorted again before Box, which needs the low one first.
    const vec3 p = OnFacade(f, u0, y0, d0), q = OnFacade(f, u1, y1, d1);
    kit.Box(glm::min(p, q), glm::max(p, q), colour, CityMeshKit::kAllButBottom);
}

// The choices for one building template, filled in by MakeCityModels and read by MakeBuilding and
// its helpers.
struct Style {
    float width = 8.0f, depth = 10.0f;
    int storeys = 3;
    vec4 wall, trim, awning, tileColour;
    bool brick = false, tiles = false, balconies = false, arched = false;
};

// Balconies go into balconyOut when given, else into kit.
void WindowRow(CityMeshKit& kit, const Facade& f, float y, const Style& s, bool balconies,
               CityMeshKit* balconyOut = nullptr) {
    const float span = f.b - f.a;
    // About one window per 2.3 m after 0.8 m of margin, and at least one. A span of 8 gives
    // floor(7.2 / 2.3) = 3 windows, 2.67 m apart, centred at -2.67, 0 and 2.67.
    const int count = std::max(1, static_cast<int>(std::floor((span - 0.8f) / 2.3f)));
    const float step = span / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float c = f.a + step * (static_cast<float>(i) + 0.5f);
        const float hw = 0.55f;
        // The wall is an unbroken box, so a window is a thin slab laid on it. Its front stands
        // 0.04 proud, as a face in the wall's own plane would flicker.
        FacadeBox(kit, f, c - hw, c + hw, y + 0.75f, y + 2.35f, -0.02f, 0.04f, kGlass);
        FacadeBox(kit, f, c - hw - 0.14f, c + hw + 0.14f, y + 2.35f, y + 2.6f, 0.0f, 0.1f, s.trim);
        if (s.arched) FacadeBox(kit, f, c - hw, c + hw, y + 2.2f, y + 2.35f, 0.0f, 0.06f, s.trim);
        // Every second window gets a balcony, starting with the first; the others get a sill
        // instead.
        if (balconies && i % 2 == 0) {
            CityMeshKit& b = balconyOut ? *balconyOut : kit;
            // The floor slab reaches 0.85 out; two rails and four posts near its outer edge form
            // the railing, open at the sides.
            FacadeBox(b, f, c - 0.95f, c + 0.95f, y + 0.55f, y + 0.68f, 0.0f, 0.85f, s.trim);
            FacadeBox(b, f, c - 0.95f, c + 0.95f, y + 1.45f, y + 1.55f, 0.78f, 0.86f, kIron);
            FacadeBox(b, f, c - 0.95f, c + 0.95f, y + 1.0f, y + 1.05f, 0.8f, 0.84f, kIron);
            for (float u : {c - 0.9f, c - 0.3f, c + 0.3f, c + 0.9f})
                FacadeBox(b, f, u - 0.03f, u + 0.03f, y + 0.68f, y + 1.45f, 0.8f, 0.84f, kIron);
        } else {
            FacadeBox(kit, f, c - hw - 0.1f, c + hw + 0.1f, y + 0.62f, y + 0.75f, 0.0f, 0.16f, s.trim);
        }
    }
}

// Which board each shop gets: every word once before any comes again, so neighbouring templates
// rarely repeat a shop, and no two boards side by side in one colour.
class SignDeck {
  public:
    // One deck is shared by all templates of a city, so its word order and last colour carry over
    // from one building to the next.
    explicit SignDeck(std::uint32_t seed) : rng_(seed) {}
    int NextWord() {
        // Refills only when every word has been dealt. The shuffle swaps each place, from the last
        // down, with a random one at or before it. Range has to leave out its upper end, or the
        // index would run past the list when i equals its size.
        if (words_.empty()) {
            for (int i = 0; i < CitySignAtlas::WordCount(); ++i) words_.push_back(i);
            for (std::size_t i = words_.size(); i > 1; --i)
                std::swap(words_[i - 1],
                          words_[static_cast<std::size_t>(rng_.Range(0, static_cast<int>(i)))]);
        }
        const int w = words_.back();
        words_.pop_back();
        return w;
    }
    int NextPalette() {
        const int n = CitySignAtlas::PaletteCount();
        int p = rng_.Range(0, n);
        // Steps on by 1 to n - 1 places, which can never come back to the same colour. With n = 5
        // and p = 2 the result is 3, 4, 0 or 1. A single palette has to repeat.
        if (p == last_ && n > 1) p = (p + 1 + rng_.Range(0, n - 1)) % n;
        return last_ = p;
    }

  private:
    engine::RandomStream rng_;
    std::vector<int> words_;
    int last_ = -1;
};

// Shop fronts on the street side: glass, a door, a signboard and a striped awning per bay. With
// lettered set the boards' faces take their words from CitySignAtlas; otherwise they stay plain.
// The awnings go into `awnings`, each with the stretch of pavement it shades.
void ShopFronts(CityMeshKit& kit, CityMeshKit& awnings, bool lettered, const Style& s, SignDeck& deck) {
    const float w = s.width;
    // Bays are about 4.2 m wide and always fill the front: a width of 8 gives round(1.9) = 2 bays
    // of 4 m, a width of 5 a single bay.
    const int bays = std::max(1, static_cast<int>(std::round(w / 4.2f)));
    const float bw = w / static_cast<float>(bays);
    const Facade front{{0, 0, 1}, 0.0f, -w / 2, w / 2};
    for (int i = 0; i < bays; ++i) {
        const float x0 = -w / 2 + bw * static_cast<float>(i), x1 = x0 + bw;
        FacadeBox(kit, front, x0 + 0.35f, x1 - 0.35f, 0.0f, 0.35f, 0.0f, 0.08f, s.trim);  // stall riser
        FacadeBox(kit, front, x0 + 0.35f, x1 - 0.35f, 0.35f, 2.7f, -0.02f, 0.05f, kShopGlass);
        // The door's face at 0.07 lies in front of the glass at 0.05, so it covers the pane
        // without sharing its plane.
        FacadeBox(kit, front, x1 - 1.4f, x1 - 0.45f, 0.0f, 2.5f, -0.02f, 0.07f, kWood);  // door
        // The board between the awning and the string course, as wide as its lettering needs (the
        // atlas cell's shape, so the word is never stretched), centred over the shop.
        const int palette = deck.NextPalette(), cell = CitySignAtlas::Cell(deck.NextWord(), palette);
        // The cast keeps this from being an integer division.
        const float aspect = static_cast<float>(CitySignAtlas::kCellWidth) / CitySignAtlas::kCellHeight;
        // The board shrinks when its full height would make it too wide, leaving at least 0.25 m
        // free on each side of the bay. If the aspect were 6, a 4 m bay would give a height of 3.5
        // / 6 = 0.58 instead of 0.7.
        const float bh = std::min(kSignHeight, (bw - 0.5f) / aspect), hw = bh * aspect * 0.5f;
        // Centred at 3.45, a full board spans 3.1 to 3.8, clear of the awning's top at 3.0 and the
        // string course at 3.85.
        const float cx = (x0 + x1) * 0.5f, y0 = 3.45f - bh * 0.5f, y1 = y0 + bh;
        const vec4 board = CitySignAtlas::BoardColour(palette);
        // With lettering the front is left out, because the textured quad below takes exactly its
        // place. The underside is included in both cases, as the board hangs above eye level.
        kit.Box({cx - hw, y0, 0.0f}, {cx + hw, y1, kSignDepth}, board,
                lettered ? CityMeshKit::kPosX | CityMeshKit::kNegX | CityMeshKit::kPosY | CityMeshKit::kNegY
                         : CityMeshKit::kAllButBottom | CityMeshKit::kNegY);
        if (lettered) {
            const glm::vec4 uv = CitySignAtlas::CellUv(cell);
            // Seen from the street, looking along -z, +x is on the left (x right, z forward): u runs
            // towards -x so the word reads the right way round, v upwards.
            kit.TexturedQuad({cx + hw, y0, kSignDepth}, {cx - hw, y0, kSignDepth}, {cx - hw, y1, kSignDepth},
                             {cx + hw, y1, kSignDepth}, {0, 0, 1}, vec4(1.0f), {uv.x, uv.y}, {uv.z, uv.y},
                             {uv.z, uv.w}, {uv.x, uv.w});
        }
        // The awning slopes out over the pavement in stripes.
        const vec4 stripe = s.awning;
        // An odd number, so both outer stripes have the awning's own colour. A 4 m bay gives
        // stripes 0.7 m wide.
        const int stripes = 5;
        const float ax0 = x0 + 0.25f, ax1 = x1 - 0.25f, sw = (ax1 - ax0) / static_cast<float>(stripes);
        for (int k = 0; k < stripes; ++k) {
            const vec4 c = k % 2 ? kCream : stripe;
            const float u0 = ax0 + sw * static_cast<float>(k), u1 = u0 + sw;
            // The cloth drops 0.45 over a reach of 1.3, and the normal is at right angles to that
            // slope: (0, 1.3, 0.45) scaled to length 1 is about (0, 0.94, 0.33).
            awnings.Quad({u0, 3.0f, 0.05f}, {u1, 3.0f, 0.05f}, {u1, 2.55f, 1.35f}, {u0, 2.55f, 1.35f},
                         {0, 0.94f, 0.34f}, c);
            // The short flap hanging 0.25 down from the outer edge.
            awnings.Quad({u0, 2.55f, 1.35f}, {u1, 2.55f, 1.35f}, {u1, 2.3f, 1.35f}, {u0, 2.3f, 1.35f},
                         {0, 0, 1}, c);
        }
    }
}

// The origin is at the foot of the front, in the middle. The street side lies at z = 0 facing +z,
// and the body runs back to z = -depth.
GameObject* MakeBuilding(engine::Transform* shelf, const Style& s, int detail, int index,
                         engine::RandomStream& rng, SignDeck& deck,
                         const std::shared_ptr<engine::Material>& material, bool lettered) {
    CityMeshKit kit;
    // Has to come before any geometry: plain walls share the lettered material, so their vertices
    // must point at its white spot.
    if (lettered) kit.SetDefaultUv(CitySignAtlas::WhiteUv());
    const float w = s.width, d = s.depth;
    // storeys counts the ground floor, which has a height of its own.
    const float h = kGroundFloorHeight + kStoreyHeight * static_cast<float>(s.storeys - 1);
    kit.Box({-w / 2, 0, -d}, {w / 2, h, 0}, s.wall, CityMeshKit::kAllButBottom);
    // A string course over the shops and a cornice under the parapet.
    kit.Box({-w / 2, 3.85f, 0}, {w / 2, 4.0f, 0.18f}, s.trim);
    kit.Box({-w / 2, h - 0.25f, 0}, {w / 2, h, 0.2f}, s.trim);
    if (s.tiles) {
        kit.Box({-w / 2, h - 1.0f, 0}, {w / 2, h - 0.4f, 0.05f}, s.tileColour);
        // The side bands show only their outer face; the other faces would be hidden or a 5 cm
        // edge.
        kit.Box({-w / 2 - 0.05f, h - 1.0f, -d}, {-w / 2, h - 0.4f, 0}, s.tileColour, CityMeshKit::kNegX);
        kit.Box({w / 2, h - 1.0f, -d}, {w / 2 + 0.05f, h - 0.4f, 0}, s.tileColour, CityMeshKit::kPosX);
    }
    // Flat roof inside a low parapet.
    const float t = 0.3f, ph = 0.7f;
    // Raised 3 cm above the top of the body, which lies at h, so the two surfaces do not flicker.
    kit.Box({-w / 2 + t, h, -d + t}, {w / 2 - t, h + 0.03f, -t}, kRoof, CityMeshKit::kPosY);
    const vec4 parapet = Shade(s.wall, 0.93f);
    kit.Box({-w / 2, h, -t}, {w / 2, h + ph, 0}, parapet);
    kit.Box({-w / 2, h, -d}, {w / 2, h + ph, -d + t}, parapet);
    // The side parapets run only between the front and back ones, so the corners do not overlap.
    kit.Box({-w / 2, h, -d + t}, {-w / 2 + t, h + ph, -t}, parapet);
    kit.Box({w / 2 - t, h, -d + t}, {w / 2, h + ph, -t}, parapet);
    // A coping along the front only, slightly wider than the parapet and 4 cm above it to hide its
    // top edge.
    kit.Box({-w / 2 - 0.04f, h + ph - 0.08f, -0.04f}, {w / 2 + 0.04f, h + ph + 0.04f, 0.06f}, s.trim);
    // How many values are drawn depends on the branch taken, which shifts the stream for all later
    // templates. A tank and a hut each come up in about 17.5% of buildings.
    if (rng.Value() < 0.35f) {  // a water tank or a stair hut on the roof
        // The hut reaches 1.2 to each side, so 1.5 m from the edge leaves just the parapet's 0.3.
        // The narrowest width, 5, still allows -1 to 1.
        const float cx = rng.Range(-w / 2 + 1.5f, w / 2 - 1.5f);
        if (rng.Value() < 0.5f)
            kit.Prism({cx, h, -d * 0.6f}, 0.7f, 1.4f, 8, {0.78f, 0.78f, 0.76f, 1});
        else
            kit.Box({cx - 1.2f, h, -d * 0.7f}, {cx + 1.2f, h + 2.4f, -d * 0.4f}, parapet);
    }

    // Awnings and balconies share one object: one more draw per template, not two.
    CityMeshKit overhangs;
    // The default uv belongs to a kit, so this second one needs it as well.
    if (lettered) overhangs.SetDefaultUv(CitySignAtlas::WhiteUv());
    ShopFronts(kit, overhangs, lettered, s, deck);
    // Starts at 1 because the shops fill the ground floor; y is the floor level of the storey.
    for (int storey = 1; storey < s.storeys; ++storey) {
        const float y = kGroundFloorHeight + kStoreyHeight * static_cast<float>(storey - 1);
        WindowRow(kit, {{0, 0, 1}, 0.0f, -w / 2, w / 2}, y, s, s.balconies, &overhangs);
        // Detail 0 has windows on the front only, 1 adds the back and the sides, and 2 also allows
        // balconies at the back.
        if (detail >= 1) {
            WindowRow(kit, {{0, 0, -1}, -d, -w / 2, w / 2}, y, s, detail >= 2 && s.balconies, &overhangs);
            // Side windows keep half a metre away from the corners, so a depth of 10 leaves a span
            // of 9 and three windows.
            WindowRow(kit, {{1, 0, 0}, w / 2, -d + 0.5f, -0.5f}, y, s, false);
            WindowRow(kit, {{-1, 0, 0}, -w / 2, -d + 0.5f, -0.5f}, y, s, false);
        }
    }

    const std::string name =
        "Building " + std::to_string(index) + " (" + std::to_string(s.storeys) + " storeys)";
    GameObject* go = MeshObject(name.c_str(), shelf, kit, material);
    // The collider ends at the roof line; parapet, signs and overhangs are outside it.
    AddBox(go, {0, h / 2, -d / 2}, {w, h, d});
    MakeCrashOnly(go);
    OverhangObject(kOverhangsName, go->transform(), overhangs, material);
    // Records the measurements the mesh was built with, without parapet or overhangs.
    auto* info = go->AddComponent<CityBuilding>();
    info->storeys = s.storeys;
    info->width = w;
    info->depth = d;
    info->height = h;
    return go;
}

GameObject* MakeLampPost(engine::Transform* shelf, const std::shared_ptr<engine::Material>& material) {
    CityMeshKit kit;
    const vec4 iron{0.20f, 0.27f, 0.24f, 1}, lamp{1.0f, 0.93f, 0.72f, 1};
    kit.Prism({0, 0, 0}, 0.2f, 0.6f, 6, iron);
    kit.Prism({0, 0, 0}, 0.09f, 6.2f, 6, iron);
    // The arm reaches out along +x, so turning the post decides which way the lamp hangs.
    kit.Box({0, 5.75f, -0.05f}, {1.5f, 5.85f, 0.05f}, iron);
    kit.Box({1.2f, 5.45f, -0.18f}, {1.6f, 5.75f, 0.18f}, lamp);
    kit.Cone({1.4f, 5.75f, 0}, 0.32f, 0.25f, 6, iron);
    GameObject* go = MeshObject("Lamp post", shelf, kit, material);
    // Covers the pole over its full height but not the arm, which hangs well above the ground.
    AddBox(go, {0, 3.1f, 0}, {0.3f, 6.2f, 0.3f});
    // Two empty children mark where wires attach, at the top of the pole and on the arm's upper
    // edge. CablePoints lists them by name, so a name changed here must be changed there too.
    GameObject::Create("Wire top", go->transform())->transform()->SetLocalPosition({0, 6.2f, 0});
    GameObject::Create("Wire arm", go->transform())->transform()->SetLocalPosition({1.0f, 5.85f, 0});
    go->AddComponent<CablePoints>()->points = {"Wire top", "Wire arm"};
    return go;
}

GameObject* MakeTree(engine::Transform* shelf, const std::shared_ptr<engine::Material>& material) {
    CityMeshKit kit;
    const vec4 bark{0.62f, 0.58f, 0.48f, 1}, leaf{0.34f, 0.52f, 0.22f, 1}, leaf2{0.44f, 0.60f, 0.26f, 1};
    kit.Prism({0, 0, 0}, 0.28f, 4.2f, 6, bark);
    // The crown spreads over the carriageway beside the median: an overhang, the trunk a post.
    CityMeshKit crown;
    // The crown starts at 3.6, below the trunk's top at 4.2, so the trunk ends inside it and no
    // gap shows. Two smaller domes set off-centre break up the outline.
    crown.Dome({0, 3.6f, 0}, 3.2f, 7, 3, leaf);
    crown.Dome({1.2f, 5.0f, 0.6f}, 2.0f, 6, 2, leaf2, 0.0f);
    crown.Dome({-1.0f, 5.4f, -0.6f}, 1.8f, 6, 2, Shade(leaf, 1.1f));
    GameObject* go = MeshObject("Plane tree", shelf, kit, material);
    // Only the trunk is solid: 0.56 is twice its radius.
    AddBox(go, {0, 2.1f, 0}, {0.56f, 4.2f, 0.56f});
    OverhangObject(kTreeCrownName, go->transform(), crown, material);
    return go;
}

GameObject* MakeWallPiece(engine::Transform* shelf, const std::shared_ptr<engine::Material>& material) {
    CityMeshKit kit;
    const vec4 brick{0.74f, 0.48f, 0.32f, 1}, cap{0.90f, 0.80f, 0.62f, 1};
    // A piece is 4 m long along z and centred on its origin, so pieces set 4 m apart join without
    // a gap.
    kit.Box({-0.6f, 0, -2.0f}, {0.6f, 3.4f, 2.0f}, brick);
    kit.Box({-0.7f, 3.4f, -2.0f}, {0.7f, 3.65f, 2.0f}, cap);
    // The two battlements span -1.4 to -0.6 and 0.6 to 1.4. The gap between them is 1.2, and so is
    // the gap to the next piece's, so the rhythm runs on along the wall.
    for (float z : {-1.4f, 0.6f}) kit.Box({-0.5f, 3.65f, z}, {0.5f, 4.25f, z + 0.8f}, brick);
    // A darker band standing 2 cm out of the brick; only its two long faces are drawn.
    kit.Box({-0.62f, 1.2f, -2.0f}, {0.62f, 1.45f, 2.0f}, Shade(brick, 0.85f),
            CityMeshKit::kPosX | CityMeshKit::kNegX);
    GameObject* go = MeshObject("Wall piece", shelf, kit, material);
    AddBox(go, {0, 1.8f, 0}, {1.2f, 3.6f, 4.0f});
    MakeCrashOnly(go);
    return go;
}

GameObject* MakeWallPillar(engine::Transform* shelf, const std::shared_ptr<engine::Material>& material) {
    CityMeshKit kit;
    const vec4 brick{0.70f, 0.44f, 0.30f, 1}, cap{0.90f, 0.80f, 0.62f, 1};
    // With eight sides a twist of half a side, 22.5 degrees, turns flat faces towards the x and z
    // axes instead of corners.
    kit.Prism({0, 0, 0}, 1.5f, 5.5f, 8, brick, kPi / 8);
    kit.Prism({0, 5.5f, 0}, 1.7f, 0.4f, 8, cap, kPi / 8);
    // Sits on the cap, whose top is at 5.5 + 0.4 = 5.9.
    kit.Dome({0, 5.9f, 0}, 1.2f, 8, 3, {0.16f, 0.62f, 0.62f, 1}, 0.3f);
    GameObject* go = MeshObject("Wall tower", shelf, kit, material);
    // A square box round the octagon, as wide as twice its radius; most of the dome rises above
    // it.
    AddBox(go, {0, 3.0f, 0}, {3.0f, 6.0f, 3.0f});
    MakeCrashOnly(go);
    return go;
}

GameObject* MakeKiosk(engine::Transform* shelf, const std::shared_ptr<engine::Material>& material) {
    CityMeshKit kit;
    const vec4 green{0.18f, 0.44f, 0.32f, 1}, roof{0.78f, 0.24f, 0.16f, 1};
    const vec4 papers[] = {{0.95f, 0.92f, 0.84f, 1},
                           {0.86f, 0.30f, 0.22f, 1},
                           {0.24f, 0.42f, 0.70f, 1},
                           {0.94f, 0.76f, 0.22f, 1}};
    kit.Box({-1.0f, 0, -0.8f}, {1.0f, 2.3f, 0.8f}, green);
    kit.Box({-1.25f, 2.3f, -1.0f}, {1.25f, 2.5f, 1.25f}, roof);
    kit.Box({-0.85f, 0.9f, 0.8f}, {0.85f, 2.1f, 0.82f}, kShopGlass, CityMeshKit::kPosZ);
    kit.Box({-1.0f, 0.85f, 0.8f}, {1.0f, 0.95f, 1.1f}, kWood);
    for (int i = 0; i < 4; ++i) {
        // Four papers 0.3 wide at steps of 0.42: the last runs from 0.46 to 0.76 and stays within
        // the pane's 0.85.
        const float x = -0.8f + 0.42f * static_cast<float>(i);
        kit.Box({x, 1.3f, 0.82f}, {x + 0.3f, 1.7f, 0.86f}, papers[i], CityMeshKit::kPosZ);
    }
    GameObject* go = MeshObject("Kiosk", shelf, kit, material);
    // The box covers the hut; the counter and the roof's edge stick out of it.
    AddBox(go, {0, 1.25f, 0}, {2.0f, 2.5f, 1.6f});
    return go;
}

GameObject* MakePhoneBox(engine::Transform* shelf, const std::shared_ptr<engine::Material>& material) {
    CityMeshKit kit;
    const vec4 orange{0.92f, 0.48f, 0.14f, 1};
    kit.Box({-0.5f, 0, -0.5f}, {0.5f, 2.3f, 0.5f}, orange);
    kit.Box({-0.55f, 2.3f, -0.55f}, {0.55f, 2.45f, 0.55f}, kCream);
    for (const vec3 n : {vec3(0, 0, 1), vec3(1, 0, 0), vec3(-1, 0, 0)}) {
        // plane is a signed coordinate, so the sides need 0.5 times the direction: +0.5 on the
        // east, -0.5 on the west. The back has no pane.
        const Facade f{n, n.z != 0.0f ? 0.5f : 0.5f * n.x, -0.35f, 0.35f};
        FacadeBox(kit, f, -0.35f, 0.35f, 0.9f, 2.0f, 0.0f, 0.02f, kShopGlass);
    }
    GameObject* go = MeshObject("Phone box", shelf, kit, material);
    AddBox(go, {0, 1.2f, 0}, {1.0f, 2.45f, 1.0f});
    return go;
}

}  // namespace

int OverhangLayer() {
    // The name is looked up first, so a layer already registered under it is used whatever its
    // index.
    int layer = engine::LayerMask::NameToLayer(kOverhangLayerName);
    // A negative result means the name is unknown; it is then registered, and later calls find it
    // through the lookup.
    if (layer < 0 && engine::LayerMask::SetLayerName(kOverhangLayerIndex, kOverhangLayerName))
        layer = kOverhangLayerIndex;
    // When the name cannot be registered, overhangs still get a layer of their own kind of use:
    // one that raycasts ignore.
    return layer < 0 ? engine::Layers::IgnoreRaycast : layer;
}

CityModels MakeCityModels(engine::Transform* shelf, const CityLayout& layout, int seed, int detail,
                          const std::shared_ptr<engine::Material>& material,
                          const std::shared_ptr<engine::Material>& buildingMaterial) {
    CityModels m;
    engine::RandomStream rng(static_cast<std::uint32_t>(seed));
    // Derived from the same seed, so a city's signs are repeatable too, while the number of signs
    // drawn does not disturb the building choices. The unsigned product may wrap, which is well
    // defined.
    SignDeck deck(static_cast<std::uint32_t>(seed) * 2654435761u + 17u);
    static const float kWidths[] = {5.0f, 6.5f, 8.0f, 9.0f, 10.5f, 12.0f};
    const CityPalette& p = layout.palette;
    for (int i = 0; i < layout.buildingTemplates; ++i) {
        Style s;
        // Widths go round in turn rather than at random, so any six templates in a row cover all
        // of them.
        s.width = kWidths[i % 6];
        s.depth = layout.buildingDepth;
        // Between 2 and 5 storeys. For i = 3 and a draw of 2 the sum is 23, 23 % 4 = 3, and the
        // building gets 5.
        s.storeys = 2 + (i * 7 + rng.Range(0, 4)) % 4;
        s.brick = rng.Value() < 0.3f;
        if (s.brick) {
            // The palette lists must not be empty, since an entry is always picked.
            s.wall = p.brick[static_cast<std::size_t>(rng.Range(0, static_cast<int>(p.brick.size())))];
            s.trim = kCream;
        } else {
            s.wall = p.plaster[static_cast<std::size_t>(rng.Range(0, static_cast<int>(p.plaster.size())))];
            s.trim = Mix(s.wall, kCream, 0.6f);
            // About three plastered buildings in ten get a trim darker than the wall instead of
            // the pale one.
            if (rng.Value() < 0.3f) s.trim = Shade(s.wall, 0.8f);
        }
        s.awning = p.awnings[static_cast<std::size_t>(rng.Range(0, static_cast<int>(p.awnings.size())))];
        s.tiles = rng.Value() < 0.35f;
        s.tileColour = p.tile;
        // The check on storeys comes first, so low buildings draw no number here.
        s.balconies = s.storeys >= 3 && rng.Value() < 0.45f;
        s.arched = rng.Value() < 0.3f;
        // Material and lettering go together: the sign uvs only fit the building material, so
        // without one the boards stay plain and the common material is used.
        m.buildings.emplace_back(MakeBuilding(shelf, s, detail, i, rng, deck,
                                              buildingMaterial ? buildingMaterial : material,
                                              buildingMaterial != nullptr));
    }
    m.lampPost = MakeLampPost(shelf, material);
    m.tree = MakeTree(shelf, material);
    m.wallPiece = MakeWallPiece(shelf, material);
    m.wallPillar = MakeWallPillar(shelf, material);
    m.kiosk = MakeKiosk(shelf, material);
    m.phoneBox = MakePhoneBox(shelf, material);
    return m;
}

void MakeSquareMonument(engine::Transform* parent, const CityLayout& layout,
                        const std::shared_ptr<engine::Material>& material) {
    CityMeshKit kit;
    const vec4 stone{0.93f, 0.89f, 0.80f, 1}, water{0.30f, 0.62f, 0.72f, 1}, tile = layout.palette.tile;
    // Everything stands on the raised island, one kerb height above the street.
    const float y0 = layout.kerbHeight;
    // A wide octagonal basin round a tiled monument that tapers into a point.
    for (int i = 0; i < 8; ++i) {
        // Corners lie at 22.5 degrees plus steps of 45, so the basin's flat sides face the axes.
        const float a0 = kPi / 4 * static_cast<float>(i) + kPi / 8, a1 = a0 + kPi / 4;
        const float r0 = 5.0f, r1 = 5.6f;
        const vec3 p0(std::cos(a0), 0, std::sin(a0)), p1(std::cos(a1), 0, std::sin(a1));
        const vec3 n = glm::normalize(p0 + p1);
        // Each side of the basin is three quads: the outer wall, the flat rim between radius 5.0
        // and 5.6, and the inner wall, whose normal is reversed to face the water.
        kit.Quad(p0 * r1 + vec3(0, y0, 0), p1 * r1 + vec3(0, y0, 0), p1 * r1 + vec3(0, y0 + 0.7f, 0),
                 p0 * r1 + vec3(0, y0 + 0.7f, 0), n, stone);
        kit.Quad(p0 * r0 + vec3(0, y0 + 0.7f, 0), p1 * r0 + vec3(0, y0 + 0.7f, 0),
                 p1 * r1 + vec3(0, y0 + 0.7f, 0), p0 * r1 + vec3(0, y0 + 0.7f, 0), {0, 1, 0}, stone);
        kit.Quad(p0 * r0 + vec3(0, y0 + 0.7f, 0), p1 * r0 + vec3(0, y0 + 0.7f, 0), p1 * r0 + vec3(0, y0, 0),
                 p0 * r0 + vec3(0, y0, 0), -n, stone);
    }
    // The same radius and twist as the inner wall make the water meet it exactly; its surface lies
    // 0.2 below the rim.
    kit.Prism({0, y0, 0}, 5.0f, 0.5f, 8, water, kPi / 8);
    kit.Prism({0, y0, 0}, 2.2f, 1.2f, 4, stone, kPi / 4);
    // The parts stack by height above y0: this shaft ends at 1.2 + 8.0 = 9.2, the next at 9.2 +
    // 3.5 = 12.7, and the cone's tip is at 17.2. Changing one height means moving what stands on
    // it.
    kit.Prism({0, y0 + 1.2f, 0}, 1.5f, 8.0f, 4, stone, kPi / 4);
    // Slightly wider than the shaft, so the tiles show as a band round it.
    kit.Prism({0, y0 + 6.0f, 0}, 1.56f, 1.2f, 4, tile, kPi / 4);
    kit.Prism({0, y0 + 9.2f, 0}, 1.2f, 3.5f, 4, stone, kPi / 4);
    kit.Cone({0, y0 + 12.7f, 0}, 1.3f, 4.5f, 4, tile, kPi / 4);
    GameObject* go = MeshObject("Monument", parent, kit, material);
    // A low square box for the basin, 11.2 being twice its outer radius, and a tall one for the
    // monument.
    AddBox(go, {0, y0 + 0.35f, 0}, {11.2f, 0.7f, 11.2f});
    AddBox(go, {0, y0 + 8.0f, 0}, {3.0f, 16.0f, 3.0f});
    MakeCrashOnly(go);
}

void MakeMosque(engine::Transform* parent, const CityLayout& layout,
                const std::shared_ptr<engine::Material>& material) {
    CityMeshKit kit;
    const vec4 wall{0.93f, 0.86f, 0.70f, 1}, tile = layout.palette.tile, deep{0.10f, 0.30f, 0.56f, 1},
                                             gold{0.92f, 0.76f, 0.30f, 1};
    // Half the width left inside the pavement: a block of 40 with 4 m pavements gives 16, and the
    // courtyard wall then stands at 15.5.
    const float inner = layout.blockSize * 0.5f - layout.pavementWidth;
    const float y0 = layout.kerbHeight;
    // Courtyard wall with a tiled portal facing south.
    const float cw = inner - 0.5f, t = 0.5f, wh = 3.0f;
    kit.Box({-cw, y0, cw - t}, {cw, y0 + wh, cw}, wall);
    // The side walls stop where the north wall begins, so they do not overlap at those corners.
    kit.Box({-cw, y0, -cw}, {-cw + t, y0 + wh, cw - t}, wall);
    kit.Box({cw - t, y0, -cw}, {cw, y0 + wh, cw - t}, wall);
    // The south wall leaves 6 m open in the middle, which the 8 m wide portal covers with a metre
    // to spare on each side.
    kit.Box({-cw, y0, -cw}, {-3.0f, y0 + wh, -cw + t}, wall);
    kit.Box({3.0f, y0, -cw}, {cw, y0 + wh, -cw + t}, wall);
    kit.Box({-4.0f, y0, -cw - 0.3f}, {4.0f, y0 + 9.0f, -cw + 1.2f}, tile);
    // The doorway is a dark panel 5 cm in front of the portal, of which only the south face is
    // drawn.
    kit.Box({-2.4f, y0, -cw - 0.35f}, {2.4f, y0 + 6.5f, -cw - 0.3f}, deep, CityMeshKit::kNegZ);
    for (float x : {-cw + 0.4f, cw - 0.4f})
        for (float z : {-cw + 0.4f, cw - 0.4f}) kit.Prism({x, y0, z}, 0.45f, wh + 0.4f, 8, tile);
    // Prayer hall, drum and the turquoise onion dome.
    const vec3 hall{0, y0, 4.0f};
    kit.Box(hall + vec3(-8, 0, -7), hall + vec3(8, 9, 7), wall);
    kit.Box(hall + vec3(-8.05f, 7.2f, -7.05f), hall + vec3(8.05f, 8.2f, 7.05f), tile);
    kit.Box(hall + vec3(-3, 0, -7.3f), hall + vec3(3, 11, -6.5f), tile);
    kit.Box(hall + vec3(-1.8f, 0, -7.35f), hall + vec3(1.8f, 7.5f, -7.3f), deep, CityMeshKit::kNegZ);
    kit.Prism(hall + vec3(0, 9, 0), 6.2f, 3.5f, 16, wall);
    kit.Prism(hall + vec3(0, 11.5f, 0), 6.3f, 0.8f, 16, tile);
    // Starts at the drum's top, 9 + 3.5 = 12.5, and overhangs it a little, 6.6 against 6.2.
    kit.Dome(hall + vec3(0, 12.5f, 0), 6.6f, 16, 6, tile, 0.45f);
    // The dome's tip is at its base plus radius * (1 + pointed), hence 1.45; the gold finial is
    // sunk 0.2 into it. Change these numbers together with the dome's.
    kit.Prism(hall + vec3(0, 12.5f + 6.6f * 1.45f - 0.2f, 0), 0.18f, 2.0f, 6, gold);
    // Two minarets beside the portal.
    for (float x : {-6.0f, 6.0f}) {
        const vec3 b{x, y0, -cw + 1.5f};
        kit.Prism(b, 1.3f, 24.0f, 8, wall);
        kit.Prism(b + vec3(0, 8, 0), 1.34f, 1.0f, 8, tile);
        kit.Prism(b + vec3(0, 16, 0), 1.34f, 1.0f, 8, tile);
        kit.Prism(b + vec3(0, 24, 0), 1.9f, 0.6f, 8, wall);
        kit.Prism(b + vec3(0, 24.6f, 0), 1.0f, 3.0f, 8, tile);
        // The shaft, balcony and lantern below end at 24, 24.6 and 27.6. This small dome's tip
        // reaches 27.6 + 1.05 * 1.8 = 29.49, so the finial at 29.0 starts inside it.
        kit.Dome(b + vec3(0, 27.6f, 0), 1.05f, 8, 3, tile, 0.8f);
        kit.Prism(b + vec3(0, 29.0f, 0), 0.1f, 1.2f, 4, gold);
    }
    GameObject* go = MeshObject("Mosque", parent, kit, material);
    // Reaches 12 above the floor, which takes in the hall and part of the drum but not the dome.
    AddBox(go, hall + vec3(0, 6.0f, 0), {16, 12, 14});
    for (float x : {-6.0f, 6.0f}) AddBox(go, {x, y0 + 12, -cw + 1.5f}, {2.6f, 24, 2.6f});
    AddBox(go, {0, y0 + wh / 2, cw - t / 2}, {2 * cw, wh, t});
    AddBox(go, {-cw + t / 2, y0 + wh / 2, 0}, {t, wh, 2 * cw});
    AddBox(go, {cw - t / 2, y0 + wh / 2, 0}, {t, wh, 2 * cw});
    // The west half of the south wall, from -cw to -3. With cw = 15.5 its centre is -9.25 and its
    // length 12.5; the next box mirrors it.
    AddBox(go, {(-cw - 3.0f) / 2, y0 + wh / 2, -cw + t / 2}, {cw - 3.0f, wh, t});
    AddBox(go, {(cw + 3.0f) / 2, y0 + wh / 2, -cw + t / 2}, {cw - 3.0f, wh, t});
    MakeCrashOnly(go);
}

void MakeOutskirts(engine::Transform* parent, const CityLayout& layout,
                   const std::shared_ptr<engine::Material>& material) {
    CityMeshKit kit;
    // Seeded from the tree seed, so a new building seed leaves the countryside as it is.
    engine::RandomStream rng(static_cast<std::uint32_t>(layout.treeSeed * 17 + 3));
    const vec4 mud[] = {{0.80f, 0.66f, 0.48f, 1}, {0.74f, 0.60f, 0.44f, 1}, {0.86f, 0.74f, 0.56f, 1}};
    const vec4 poplar{0.36f, 0.50f, 0.22f, 1}, orchard{0.42f, 0.56f, 0.26f, 1};
    const CityRect city{{0, 0}, layout.size};
    // 900 attempts, not 900 objects: those that land in the city are dropped.
    for (int i = 0; i < 900; ++i) {
        // The braces fix the order of the two draws, x before z, which plain function arguments
        // would not. The area reaches 700 m beyond the city to the north and 500 m on the other
        // sides.
        const vec3 p{rng.Range(-500.0f, layout.size.x + 500.0f), 0.0f,
                     rng.Range(-500.0f, layout.size.y + 700.0f)};
        const glm::vec2 q{p.x, p.z};
        // Also leaves room for what grows from the point: a row of poplars runs 16 m on from it,
        // and a house reaches at most 7 m along an axis.
        const float gap = 25.0f;
        if (q.x > city.min.x - gap && q.x < city.max.x + gap && q.y > city.min.y - gap &&
            q.y < city.max.y + gap)
            continue;
        const float kind = rng.Value();
        if (kind < 0.55f) {  // a walled house with a flat roof
            const float w = rng.Range(6.0f, 14.0f), d = rng.Range(6.0f, 12.0f), h = rng.Range(3.0f, 6.5f);
            const vec4 c = mud[rng.Range(0, 3)];
            kit.Box(p - vec3(w / 2, 0, d / 2), p + vec3(w / 2, h, d / 2), c);
            // A low parapet along the south edge only.
            kit.Box(p + vec3(-w / 2, h, -d / 2), p + vec3(w / 2, h + 0.5f, -d / 2 + 0.3f), Shade(c, 0.9f));
        } else if (kind < 0.85f) {  // a row of poplars
            // The row runs along x or along z, never diagonally; exactly one of the two steps is
            // 4.
            const float dx = rng.Value() < 0.5f ? 4.0f : 0.0f, dz = dx > 0.0f ? 0.0f : 4.0f;
            for (int k = 0; k < 5; ++k)
                kit.Cone(p + vec3(dx * static_cast<float>(k), 0, dz * static_cast<float>(k)), 1.3f,
                         rng.Range(9.0f, 13.0f), 5, poplar);
        } else {  // an orchard clump
            kit.Dome(p, rng.Range(3.0f, 5.0f), 6, 2, orchard);
        }
    }
    GameObject* go = GameObject::Create("Outskirts", parent);
    // Sorts a coordinate into before, alongside or beyond the city, so the countryside falls into
    // at most nine cells.
    const auto side = [](float v, float size) { return v < 0.0f ? 0 : v < size ? 1 : 2; };
    if (!kit.Empty())
        AddTileRenderers(go, *kit.Build("Outskirts"), {material}, [&](glm::vec3 c) {
            return glm::ivec2(side(c.x, layout.size.x), side(c.z, layout.size.y));
        });
}

glm::vec2 GroundTile(const CityLayout& layout) {
    // Two block pitches: the tile edges then fall near every other block's middle.
    const float pitch = layout.blockSize + layout.streetWidth;
    // Rounded to a whole number of tiles, at least one, so that they fill the city exactly and
    // nothing is divided by zero. For a 400 m side and a pitch of 54, 400 / 108 rounds to 4 tiles
    // of 100 m.
    const glm::vec2 cells = glm::max(glm::round(layout.size / (2.0f * pitch)), glm::vec2(1.0f));
    return layout.size / cells;
}

int AddTileRenderers(GameObject* go, const engine::Mesh& mesh,
                     const std::vector<std::shared_ptr<engine::Material>>& materials, glm::vec2 tile) {
    // Keeps a zero or negative tile size out of the divisions below.
    const glm::vec2 step = glm::max(tile, glm::vec2(1e-3f));
    return AddTileRenderers(go, mesh, materials, [step](glm::vec3 c) {
        // floor, not a plain cast, which would put -0.5 and 0.5 into the same cell 0.
        return glm::ivec2(static_cast<int>(std::floor(c.x / step.x)),
                          static_cast<int>(std::floor(c.z / step.y)));
    });
}

int AddTileRenderers(GameObject* go, const engine::Mesh& mesh,
                     const std::vector<std::shared_ptr<engine::Material>>& materials,
                     const std::function<glm::ivec2(glm::vec3)>& cellOf) {
    const std::vector<MeshTile> tiles = SplitMeshIntoTiles(mesh, cellOf, go->name());
    for (const MeshTile& t : tiles) {
        GameObject* part = GameObject::Create(t.mesh->name, go->transform());
        // The layer is copied once, so set it on the parent before calling this.
        part->SetLayer(go->layer());
        auto* r = part->AddComponent<engine::MeshRenderer>();
        r->SetMesh(t.mesh);
        r->SetSharedMaterials(materials);
    }
    return static_cast<int>(tiles.size());
}

}  // namespace content

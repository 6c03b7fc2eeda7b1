#include "content/city/city_stations.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "content/audio/ui_sounds.h"
#include "content/city/CityMeshKit.h"
#include "content/city/city_builder.h"
#include "core/NumberFormat.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/texture.h"
#include "platform/text/utf8.h"
#include "platform/ui/ui_font.h"
#include "stations/GasStation.h"
#include "stations/RepairGarage.h"
#include "stations/StationTuning.h"
#include "text/PersianChar.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Transform;
using glm::vec3;
using glm::vec4;

// Enamel and brass of the period: cream and signal red on the pumps, a white canopy with an orange
// fascia, bottle-green for the workshop trim.
constexpr vec4 kCream{0.96f, 0.92f, 0.80f, 1}, kRed{0.78f, 0.16f, 0.12f, 1}, kOrange{0.93f, 0.49f, 0.13f, 1},
    kWhite{0.97f, 0.96f, 0.92f, 1}, kSteel{0.55f, 0.56f, 0.58f, 1}, kDark{0.16f, 0.15f, 0.15f, 1},
    kAsphalt{0.30f, 0.30f, 0.31f, 1}, kGreen{0.16f, 0.40f, 0.30f, 1}, kBrass{0.80f, 0.64f, 0.30f, 1},
    kBrick{0.72f, 0.42f, 0.28f, 1}, kGlass{0.30f, 0.42f, 0.48f, 1};

// Lot plan in the block's frame (centre at the origin, y 0 on the pavement's top, south towards -z).
struct GasLot {
    static constexpr float kEntryX = 10.0f, kExitX = -10.0f, kDriveway = 5.0f;
    static constexpr float kCanopyZ = -6.0f, kLaneSouth = -8.7f;
    static constexpr float kSideWall = 16.0f;  // the forecourt's edge, where the side pavements begin
};
struct GarageLot {
    static constexpr float kHalfWidth = 6.0f, kFront = -7.0f, kBack = 5.0f, kHeight = 5.0f;
    static constexpr float kDoorHalf = 2.6f, kDoorHeight = 3.3f, kWall = 0.3f;
    static constexpr float kBayZ = -1.0f, kExitZ = -13.0f, kDriveway = 6.0f;
};

std::shared_ptr<engine::Material> Textured(const char* name, std::shared_ptr<engine::Texture> tex) {
    auto m = engine::Material::Create("Lit", name);
    m->SetColor({1, 1, 1, 1});
    m->SetMainTexture(std::move(tex));
    return m;
}

// A solid box the car runs into, drawn by the lot's merged mesh.
void Solid(Transform* parent, const char* name, vec3 lo, vec3 hi) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition((lo + hi) * 0.5f);
    go->AddComponent<engine::BoxCollider>()->SetSize(hi - lo);
}

engine::BoxCollider* Trigger(Transform* parent, const char* name, vec3 centre, vec3 size) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(engine::Layers::IgnoreRaycast);  // never seen by the cars' sensors or wheels
    go->transform()->SetLocalPosition(centre);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return box;
}

// A sloped strip over the kerb from the street (y = -kerb) up to the pavement's top, so the car
// rolls in instead of climbing the step; x from x0 to x1 at the kerb line z.
void Driveway(Transform* lot, CityMeshKit& kit, float x0, float x1, float kerbZ, float kerb) {
    const float run = 1.2f;
    const vec3 a{x0, -kerb + 0.01f, kerbZ - run}, b{x1, -kerb + 0.01f, kerbZ - run},
        c{x1, 0.02f, kerbZ + 0.3f}, d{x0, 0.02f, kerbZ + 0.3f};
    const vec3 n = glm::normalize(glm::cross(c - b, a - b));
    kit.Quad(a, b, c, d, n.y > 0 ? n : -n, kAsphalt);
    GameObject* ramp = GameObject::Create("Driveway", lot);
    const float angle = glm::degrees(std::atan2(kerb, run + 0.3f));
    ramp->transform()->SetLocalPosition({(x0 + x1) * 0.5f, -kerb * 0.5f - 0.03f, kerbZ - run * 0.5f + 0.15f});
    ramp->transform()->SetLocalEulerAngles({-angle, 0, 0});
    ramp->AddComponent<engine::BoxCollider>()->SetSize({x1 - x0, 0.06f, run + 0.3f + 0.1f});
}

// Persian lines lettered on an enamel board: each line in its own band of the picture, as large as
// fits. Drawn with the game's font; a font that cannot load leaves a plain board.
std::shared_ptr<engine::Texture> SignTexture(const std::vector<std::string>& lines, glm::u8vec4 board,
                                             glm::u8vec4 ink, int width, int height) {
    engine::Image img(width, height, board);
    engine::UiFont& font = engine::UiFont::Default();
    const PersianChar shaper;
    const int band = height / std::max<int>(1, static_cast<int>(lines.size()));
    // A brass frame round the board.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x < 6 || y < 6 || x >= width - 6 || y >= height - 6) {
                std::uint8_t* p = img.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
                p[0] = 204, p[1] = 163, p[2] = 77, p[3] = 255;
            }
    if (!font.ok()) return engine::Texture::Create(std::move(img), "Station sign");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u32string shaped = engine::DecodeUtf8(shaper.UnityPersianText(lines[i]));
        // The largest size whose ink fits the band with a margin.
        int size = std::min(band - 16, 72);
        struct Glyph {
            engine::UiGlyph g;
            int pen;
        };
        std::vector<Glyph> laid;
        int left = INT_MAX, right = INT_MIN, top = INT_MIN, bottom = INT_MAX;
        for (; size >= 12; size -= 4) {
            laid.clear();
            left = INT_MAX, right = INT_MIN, top = INT_MIN, bottom = INT_MAX;
            float pen = 0;
            for (char32_t cp : shaped) {
                const engine::UiGlyph g = font.GetGlyph(cp, size);
                const int x = static_cast<int>(std::lround(pen));
                if (g.page >= 0 && g.rect.z > 0 && g.rect.w > 0) {
                    laid.push_back({g, x});
                    left = std::min(left, x + g.bearing.x);
                    right = std::max(right, x + g.bearing.x + g.rect.z);
                    top = std::max(top, g.bearing.y);
                    bottom = std::min(bottom, g.bearing.y - g.rect.w);
                }
                pen += g.advance;
            }
            if (laid.empty() || (right - left <= width - 40 && top - bottom <= band - 14)) break;
        }
        if (laid.empty()) continue;
        const int ox = (width - (right - left)) / 2 - left;
        const int baseline = static_cast<int>(i) * band + (band - (top - bottom)) / 2 + top;
        for (const Glyph& p : laid) {
            const engine::Image& page = font.pages()[static_cast<std::size_t>(p.g.page)]->image();
            const int x0 = ox + p.pen + p.g.bearing.x, y0 = baseline - p.g.bearing.y;
            for (int y = 0; y < p.g.rect.w; ++y)
                for (int x = 0; x < p.g.rect.z; ++x) {
                    const int cx = x0 + x, cy = y0 + y;
                    if (cx < 0 || cy < 0 || cx >= width || cy >= height) continue;
                    const int t = page.At(p.g.rect.x + x, p.g.rect.y + y).r;
                    std::uint8_t* px = img.pixels.data() + (static_cast<std::size_t>(cy) * width + cx) * 4;
                    for (int k = 0; k < 3; ++k)
                        px[k] = static_cast<std::uint8_t>((px[k] * (255 - t) + ink[k] * t + 127) / 255);
                }
        }
    }
    return engine::Texture::Create(std::move(img), "Station sign");
}

// A lettered board facing -z (the street) with its centre at `centre`, size w x h.
void Board(Transform* parent, const char* name, vec3 centre, float w, float h,
           const std::shared_ptr<engine::Texture>& tex) {
    CityMeshKit kit;
    const vec3 c = centre;
    kit.TexturedQuad(c + vec3(w * 0.5f, -h * 0.5f, 0), c + vec3(-w * 0.5f, -h * 0.5f, 0),
                     c + vec3(-w * 0.5f, h * 0.5f, 0), c + vec3(w * 0.5f, h * 0.5f, 0), {0, 0, -1}, kWhite,
                     {1, 1}, {0, 1}, {0, 0}, {1, 0});  // seen from the street, +x is on the right
    MeshObject(name, parent, kit, Textured(name, tex));
}

std::string Price(float coins) {
    return NumberFormat::PersianDigits(NumberFormat::Amount(coins));
}

void BuildGasLot(Transform* lot, float hz, float kerb, float pavement,
                 const std::shared_ptr<engine::Material>& lit) {
    CityMeshKit kit;
    const float kerbZ = -hz;
    // The forecourt's asphalt over the pavement, from the kerb to the buildings.
    kit.Box({-16.0f, 0.0f, kerbZ + 0.25f}, {16.0f, 0.02f, 5.5f}, kAsphalt, CityMeshKit::kPosY);
    // Lane lines round the pump island.
    for (float z : {-11.2f, -0.8f})
        kit.Box({-9, 0.02f, z - 0.06f}, {9, 0.03f, z + 0.06f}, kWhite, CityMeshKit::kPosY);
    Driveway(lot, kit, GasLot::kEntryX - GasLot::kDriveway * 0.5f, GasLot::kEntryX + GasLot::kDriveway * 0.5f,
             kerbZ, kerb);
    Driveway(lot, kit, GasLot::kExitX - GasLot::kDriveway * 0.5f, GasLot::kExitX + GasLot::kDriveway * 0.5f,
             kerbZ, kerb);

    // The pump island with its two pumps: cream cabinets, a red hood, a round brass-rimmed dial.
    const float cz = GasLot::kCanopyZ;
    kit.Box({-3.8f, 0.0f, cz - 0.7f}, {3.8f, 0.22f, cz + 0.7f}, kCream);
    Solid(lot, "PumpIsland", {-3.8f, 0.0f, cz - 0.7f}, {3.8f, 0.5f, cz + 0.7f});
    for (float x : {-2.0f, 2.0f}) {
        kit.Box({x - 0.45f, 0.22f, cz - 0.35f}, {x + 0.45f, 1.75f, cz + 0.35f}, kCream);
        kit.Box({x - 0.5f, 1.75f, cz - 0.4f}, {x + 0.5f, 2.05f, cz + 0.4f}, kRed);
        kit.Box({x - 0.48f, 0.22f, cz - 0.37f}, {x + 0.48f, 0.5f, cz + 0.37f}, kRed);
        for (float side : {-1.0f, 1.0f}) {
            const float face = cz + side * 0.36f;
            kit.Box({x - 0.3f, 1.05f, std::min(face, face + side * 0.04f)},
                    {x + 0.3f, 1.6f, std::max(face, face + side * 0.04f)}, kBrass);
            kit.Box({x - 0.24f, 1.11f, std::min(face, face + side * 0.06f)},
                    {x + 0.24f, 1.54f, std::max(face, face + side * 0.06f)}, kWhite);
            // The hose hanging down the side and its nozzle in the holster.
            kit.Box({x + 0.46f, 0.6f, face - 0.05f}, {x + 0.52f, 1.5f, face + 0.05f}, kDark);
        }
        Solid(lot, "Pump", {x - 0.5f, 0.0f, cz - 0.4f}, {x + 0.5f, 2.05f, cz + 0.4f});
    }

    // The canopy: a deep flat roof on slim columns, white with an orange fascia band.
    for (float x : {-5.2f, 5.2f}) {
        kit.Box({x - 0.18f, 0.0f, cz - 0.18f}, {x + 0.18f, 4.6f, cz + 0.18f}, kWhite);
        kit.Box({x - 0.22f, 0.0f, cz - 0.22f}, {x + 0.22f, 0.5f, cz + 0.22f}, kRed);
        Solid(lot, "CanopyColumn", {x - 0.22f, 0.0f, cz - 0.22f}, {x + 0.22f, 4.6f, cz + 0.22f});
    }
    kit.Box({-8.0f, 4.6f, cz - 5.2f}, {8.0f, 5.4f, cz + 5.2f}, kOrange, CityMeshKit::kAllButBottom);
    kit.Box({-8.02f, 5.05f, cz - 5.22f}, {8.02f, 5.25f, cz + 5.22f}, kWhite, CityMeshKit::kAllButBottom);
    kit.Box({-7.9f, 4.55f, cz - 5.1f}, {7.9f, 4.6f, cz + 5.1f}, kCream, CityMeshKit::kNegY);
    // Lamps under the roof.
    for (float x : {-4.0f, 0.0f, 4.0f})
        for (float z : {cz - 3.0f, cz + 3.0f})
            kit.Box({x - 0.4f, 4.5f, z - 0.2f}, {x + 0.4f, 4.55f, z + 0.2f}, kWhite);

    // Low brick walls with a cream coping line the forecourt's east and west sides, behind the
    // pavements there: the way in and out is over the driveways, never across a side pavement.
    for (float side : {-1.0f, 1.0f}) {
        const float outer = side * GasLot::kSideWall, inner = outer - side * 0.3f;
        const vec3 lo{std::min(outer, inner), 0.0f, kerbZ + pavement}, hi{std::max(outer, inner), 0.7f, 5.5f};
        kit.Box(lo, hi, kBrick, CityMeshKit::kAllButBottom);
        kit.Box(lo + vec3(-0.04f, 0.7f, 0.0f), hi + vec3(0.04f, 0.1f, 0.0f), kCream,
                CityMeshKit::kAllButBottom);
        Solid(lot, "SideWall", lo, hi + vec3(0.0f, 0.1f, 0.0f));
    }

    // The attendant's office on the west side, glazed towards the pumps.
    kit.Box({-15.5f, 0.0f, -4.0f}, {-11.0f, 3.4f, 3.0f}, kCream);
    kit.Box({-15.6f, 3.4f, -4.1f}, {-10.9f, 3.8f, 3.1f}, kOrange);
    kit.Box({-11.05f, 1.0f, -3.0f}, {-10.95f, 2.6f, 1.5f}, kGlass, CityMeshKit::kPosX);
    kit.Box({-14.8f, 0.0f, -4.06f}, {-13.6f, 2.3f, -3.98f}, kGreen, CityMeshKit::kNegZ);
    Solid(lot, "Office", {-15.5f, 0.0f, -4.0f}, {-11.0f, 3.8f, 3.0f});

    // The price sign on a pole by the street, lettered from the pumps' own prices.
    const StationTuning& t = StationTuning::Get();
    const float sx = 14.5f, sz = kerbZ + 2.8f;
    kit.Box({sx - 0.12f, 0.0f, sz - 0.12f}, {sx + 0.12f, 4.2f, sz + 0.12f}, kSteel);
    kit.Box({sx - 1.55f, 4.2f, sz - 0.1f}, {sx + 1.55f, 6.4f, sz + 0.1f}, kRed);
    Solid(lot, "SignPole", {sx - 0.15f, 0.0f, sz - 0.15f}, {sx + 0.15f, 4.2f, sz + 0.15f});
    const auto board = SignTexture(
        {"پمپ بنزین", "معمولی " + Price(t.priceLow) + "  سوپر " + Price(t.priceHigh), "سکه برای هر لیتر"},
        {245, 234, 206, 255}, {150, 30, 24, 255}, 512, 384);
    Board(lot, "PriceSign", {sx, 5.3f, sz - 0.12f}, 2.9f, 2.0f, board);
    // The same title on the canopy's street face.
    Board(lot, "CanopySign", {0.0f, 5.0f, cz - 5.25f}, 5.0f, 0.75f,
          SignTexture({"پمپ بنزین"}, {235, 125, 33, 255}, {255, 250, 240, 255}, 512, 80));

    MeshObject("GasStationModel", lot, kit, lit);
}

void BuildGarageLot(Transform* lot, float hz, float kerb, float pavement,
                    const std::shared_ptr<engine::Material>& lit, RepairGarage*& garageOut) {
    using G = GarageLot;
    CityMeshKit kit;
    const float kerbZ = -hz;
    kit.Box({-9.0f, 0.0f, kerbZ + 0.25f}, {9.0f, 0.02f, G::kFront}, {0.42f, 0.41f, 0.40f, 1},
            CityMeshKit::kPosY);
    Driveway(lot, kit, -G::kDriveway * 0.5f, G::kDriveway * 0.5f, kerbZ, kerb);

    // The workshop: brick walls, a flat roof with a parapet, the door opening in the front wall.
    const float x0 = -G::kHalfWidth, x1 = G::kHalfWidth, w = G::kWall;
    const auto wall = [&](const char* name, vec3 lo, vec3 hi, vec4 colour) {
        kit.Box(lo, hi, colour);
        Solid(lot, name, lo, hi);
    };
    wall("WestWall", {x0, 0, G::kFront}, {x0 + w, G::kHeight, G::kBack}, kBrick);
    wall("EastWall", {x1 - w, 0, G::kFront}, {x1, G::kHeight, G::kBack}, kBrick);
    wall("BackWall", {x0, 0, G::kBack - w}, {x1, G::kHeight, G::kBack}, kBrick);
    wall("FrontWallWest", {x0, 0, G::kFront}, {-G::kDoorHalf, G::kHeight, G::kFront + w}, kBrick);
    wall("FrontWallEast", {G::kDoorHalf, 0, G::kFront}, {x1, G::kHeight, G::kFront + w}, kBrick);
    kit.Box({-G::kDoorHalf, G::kDoorHeight, G::kFront}, {G::kDoorHalf, G::kHeight, G::kFront + w}, kBrick);
    kit.Box({x0 - 0.1f, G::kHeight, G::kFront - 0.1f}, {x1 + 0.1f, G::kHeight + 0.35f, G::kBack + 0.1f},
            kCream);
    // A green trim round the opening and a workshop floor inside.
    kit.Box({-G::kDoorHalf - 0.2f, 0, G::kFront - 0.05f}, {-G::kDoorHalf, G::kDoorHeight + 0.2f, G::kFront},
            kGreen);
    kit.Box({G::kDoorHalf, 0, G::kFront - 0.05f}, {G::kDoorHalf + 0.2f, G::kDoorHeight + 0.2f, G::kFront},
            kGreen);
    kit.Box({-G::kDoorHalf - 0.2f, G::kDoorHeight, G::kFront - 0.05f},
            {G::kDoorHalf + 0.2f, G::kDoorHeight + 0.2f, G::kFront}, kGreen);
    kit.Box({x0 + w, 0.0f, G::kFront + w}, {x1 - w, 0.03f, G::kBack - w}, {0.52f, 0.50f, 0.47f, 1},
            CityMeshKit::kPosY);
    // The lift's yellow-edged pit marks the bay; a workbench and tyres along the wall.
    kit.Box({-1.3f, 0.03f, G::kBayZ - 2.6f}, {1.3f, 0.05f, G::kBayZ + 2.6f}, {0.85f, 0.70f, 0.15f, 1},
            CityMeshKit::kPosY);
    kit.Box({-1.0f, 0.05f, G::kBayZ - 2.3f}, {1.0f, 0.06f, G::kBayZ + 2.3f}, kDark, CityMeshKit::kPosY);
    kit.Box({x1 - w - 0.8f, 0, 0.0f}, {x1 - w, 0.95f, 3.5f}, {0.45f, 0.30f, 0.18f, 1});
    for (float y : {0.0f, 0.3f, 0.6f})
        kit.Box({x0 + w + 0.1f, y, 2.6f}, {x0 + w + 0.8f, y + 0.28f, 3.3f}, kDark);
    const auto sign = SignTexture({"تعمیرگاه"}, {40, 102, 76, 255}, {246, 236, 210, 255}, 512, 112);
    Board(lot, "WorkshopSign", {0.0f, 4.2f, G::kFront - 0.02f}, 4.8f, 1.05f, sign);
    MeshObject("RepairGarageModel", lot, kit, lit);

    // The roller door: ribbed steel that rolls up into a drum under the lintel (the animator moves and
    // squashes "Door"; see Animations/GarageDoor).
    GameObject* doorway = GameObject::Create("Doorway", lot);
    doorway->transform()->SetLocalPosition({0.0f, 0.0f, G::kFront - 0.08f});
    CityMeshKit slats;
    const float h = G::kDoorHeight - 0.05f;
    for (int i = 0; i < 11; ++i) {
        const float y0 = -h * 0.5f + h * static_cast<float>(i) / 11.0f;
        const float y1 = -h * 0.5f + h * static_cast<float>(i + 1) / 11.0f;
        slats.Box({-G::kDoorHalf, y0, -0.05f}, {G::kDoorHalf, y1, 0.05f},
                  i % 2 ? vec4(0.62f, 0.64f, 0.66f, 1) : vec4(0.72f, 0.74f, 0.76f, 1));
    }
    GameObject* door = MeshObject("Door", doorway->transform(), slats, lit);
    door->transform()->SetLocalPosition({0.0f, h * 0.5f, 0.0f});
    auto* anim = doorway->AddComponent<engine::Animator>();
    if (auto c = engine::AnimatorController::Load("Animations/GarageDoor")) anim->SetController(c);

    // The outer trigger from the kerb to the back wall; the bay inside; the exit facing the street.
    // The garage listens on its own trigger: trigger events go to the trigger's object.
    // It starts behind the pavement, so people waiting there are never inside it.
    const float outerLo = kerbZ + pavement + 0.5f, outerHi = G::kBack - w;
    auto* outer = Trigger(lot, "GarageTrigger", {0, 1.5f, (outerLo + outerHi) * 0.5f},
                          {2 * G::kHalfWidth, 3, outerHi - outerLo});
    auto* garage = outer->gameObject()->AddComponent<RepairGarage>();
    garage->doorAnimator = anim;
    garage->playerCarTag = "PlayerCarBody";
    garage->innerTrigger = Trigger(lot, "RepairBay", {0, 1.0f, G::kBayZ}, {2 * G::kDoorHalf - 0.4f, 3, 6.0f});
    GameObject* exitPoint = GameObject::Create("ExitPoint", lot);
    exitPoint->transform()->SetLocalPosition({0.0f, 0.0f, G::kExitZ});
    exitPoint->transform()->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    garage->carExitPoint = exitPoint->transform();
    const StationTuning& t = StationTuning::Get();
    garage->repairDuration = t.repairDuration;
    garage->wornBelow = t.wornBelow;
    // A puff of clean air round the car as it comes out, and its whoof.
    GameObject* fx = GameObject::Create("RepairPuff", exitPoint->transform());
    fx->transform()->SetLocalPosition({0, 0.6f, 0});
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    ps->shape = engine::ParticleShape::Sphere;
    ps->shapeRadius = 1.6f;
    ps->startSpeed = {0.6f, 1.6f};
    ps->startSize = {0.6f, 1.2f};
    ps->startLifetime = {0.6f, 1.1f};
    ps->rateOverTime = 90.0f;
    ps->duration = 0.5f;
    ps->startColor = {1.0f, 0.97f, 0.88f, 0.8f};
    auto puff = engine::Material::Create("Particle", "RepairPuff");
    puff->SetColor({1, 1, 1, 1});
    ps->SetSharedMaterial(puff);
    garage->particle = ps;
    auto* whoof = fx->AddComponent<engine::AudioSource>();
    whoof->clip = audio::PuffClip();
    whoof->playOnAwake = false;
    whoof->outputAudioMixerGroup = audio::SfxGroup();
    garage->whoofSource = whoof;
    garageOut = garage;
}

}  // namespace

std::vector<StationPlace> StationPlaces(const CityLayout& plan) {
    std::vector<StationPlace> out;
    for (const auto kind : {CityBlock::Kind::GasStation, CityBlock::Kind::RepairGarage})
        for (const CityBlock& b : plan.blocks) {
            if (b.kind != kind) continue;
            StationPlace p;
            p.kind = kind == CityBlock::Kind::GasStation ? StationPlace::Kind::GasStation
                                                         : StationPlace::Kind::RepairGarage;
            p.block = {b.ix, b.iz};
            const glm::vec2 c = b.rect.Centre();
            const float kerbZ = b.rect.min.y;
            // On the street to the south, in its westbound half.
            // Far enough out that the car's nose is clear of the driveway ramp.
            const float laneZ = kerbZ - 4.0f;
            const float y = plan.kerbHeight;
            if (p.kind == StationPlace::Kind::GasStation) {
                p.entry = {c.x + GasLot::kEntryX, 0.0f, laneZ};
                p.service = {c.x, y, c.y + GasLot::kLaneSouth};
                p.exit = {c.x + GasLot::kExitX, 0.0f, laneZ};
                p.exitHeading = 180.0f;
            } else {
                p.entry = {c.x, 0.0f, laneZ};
                p.service = {c.x, y, c.y + GarageLot::kBayZ};
                p.exit = {c.x, y, c.y + GarageLot::kExitZ};
                p.exitHeading = 180.0f;
            }
            p.entryHeading = 0.0f;
            out.push_back(p);
        }
    return out;
}

std::vector<StationPlace> CityStationPlaces(const engine::GameObject* cityRoot) {
    const CityLayout* plan = CityLayoutOf(cityRoot);
    if (!plan) return {};
    std::vector<StationPlace> out = StationPlaces(*plan);
    const vec3 o = cityRoot->transform()->position();
    for (StationPlace& p : out) {
        p.entry += o;
        p.service += o;
        p.exit += o;
    }
    return out;
}

void BuildStationLot(Transform* block, const CityBlock& b, const CityLayout& plan,
                     const std::shared_ptr<engine::Material>& vertexLit) {
    const float hz = b.rect.Size().y * 0.5f;
    if (b.kind == CityBlock::Kind::GasStation) {
        GameObject* lot = GameObject::Create(kGasStationLotName, block);
        BuildGasLot(lot->transform(), hz, plan.kerbHeight, plan.pavementWidth, vertexLit);
        // The pump trigger over the lanes round the island and both driveways' ends.
        engine::BoxCollider* box =
            Trigger(lot->transform(), "PumpTrigger", {0, 1.0f, GasLot::kCanopyZ}, {24, 2, 10});
        auto* station = box->gameObject()->AddComponent<GasStation>();
        station->carTag = "PlayerCarBody";  // the car's body colliders carry this tag
    } else if (b.kind == CityBlock::Kind::RepairGarage) {
        GameObject* lot = GameObject::Create(kRepairGarageLotName, block);
        RepairGarage* garage = nullptr;
        BuildGarageLot(lot->transform(), hz, plan.kerbHeight, plan.pavementWidth, vertexLit, garage);
    }
}

}  // namespace content

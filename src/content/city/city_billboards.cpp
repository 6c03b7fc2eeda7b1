#include "content/city/city_billboards.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "platform/log.h"
#include "platform/math/bounds.h"
#include "platform/math/math.h"
#include "platform/mesh.h"
#include "platform/object/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/texture.h"
#include "platform/text/utf8.h"
#include "platform/ui/ui_font.h"
#include "text/PersianChar.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Image;
using glm::u8vec4;
using glm::vec3;

constexpr int kPosterW = 512, kPosterH = 256;
constexpr float kFaceW = 8.0f, kFaceH = 4.0f;
constexpr float kLegHeight = 2.0f;  // the face's lower edge above the roof
// Legs stand this far either side of the middle; both must find the same roof.
constexpr float kLegSpread = 3.0f;
constexpr float kMinRoof = 5.0f;
constexpr float kMaxBuilding =
    30.0f;  // wider than any one building  // lower than this is an awning, a kiosk or the street

u8vec4 Mix(u8vec4 a, u8vec4 b, int t) {  // t in 0..255
    u8vec4 c;
    for (int i = 0; i < 4; ++i) c[i] = static_cast<std::uint8_t>((a[i] * (255 - t) + b[i] * t + 127) / 255);
    return c;
}

void FillRect(Image& img, int x0, int y0, int x1, int y1, u8vec4 c) {
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) img.Set(x, y, c);
}

void FillCircle(Image& img, int cx, int cy, int r, u8vec4 c) {
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && x >= 0 && y >= 0 && x < img.width &&
                y < img.height)
                img.Set(x, y, c);
}

// Persian text, shaped, centred on (cx, cy) and shrunk until it fits maxWidth.
void Letter(Image& img, const std::string& utf8, int size, int cx, int cy, int maxWidth, u8vec4 ink) {
    engine::UiFont& font = engine::UiFont::Default();
    const std::u32string shaped = PersianChar().UnityPersianText(engine::DecodeUtf8(utf8));
    struct Placed {
        engine::UiGlyph g;
        int pen;
    };
    for (; size >= 10; size -= 2) {
        std::vector<Placed> glyphs;
        int left = INT_MAX, right = INT_MIN, top = INT_MIN, bottom = INT_MAX;
        float pen = 0.0f;
        for (char32_t cp : shaped) {
            const engine::UiGlyph g = font.GetGlyph(cp, size);
            const int x = static_cast<int>(std::lround(pen));
            if (g.page >= 0 && g.rect.z > 0 && g.rect.w > 0) {
                glyphs.push_back({g, x});
                left = std::min(left, x + g.bearing.x);
                right = std::max(right, x + g.bearing.x + g.rect.z);
                top = std::max(top, g.bearing.y);
                bottom = std::min(bottom, g.bearing.y - g.rect.w);
            }
            pen += g.advance;
        }
        if (glyphs.empty()) return;
        if (right - left > maxWidth && size > 10) continue;
        const int ox = cx - (right - left) / 2 - left;
        const int baseline = cy - (top - bottom) / 2 + top;
        for (const Placed& p : glyphs) {
            const Image& page = font.pages()[static_cast<std::size_t>(p.g.page)]->image();
            const int x0 = ox + p.pen + p.g.bearing.x, y0 = baseline - p.g.bearing.y;
            for (int y = 0; y < p.g.rect.w; ++y)
                for (int x = 0; x < p.g.rect.z; ++x) {
                    const int px = x0 + x, py = y0 + y;
                    if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
                    const int t = page.At(p.g.rect.x + x, p.g.rect.y + y).r;
                    if (t > 0) img.Set(px, py, Mix(img.At(px, py), ink, t));
                }
        }
        return;
    }
}

// Where each hoarding stands: a block by column and row, the side of it that faces the street
// (+1 north, -1 south, or east/west), and the poster it carries. The face turns half towards the
// traffic coming along the boulevard.
struct Site {
    int ix, iz;
    glm::vec2 street;  // towards the street the block edge faces (x, z)
    float turn;        // degrees about y from facing the street, towards the oncoming traffic
    int poster;
};
const Site kSites[] = {
    {1, 3, {0, -1}, -35.0f, 0},  // west of the garage, north side: seen from the taxi rank
    {0, 2, {0, 1}, 35.0f, 1},    // far west, south side
    {3, 2, {0, 1}, -30.0f, 2},   // across the boulevard from the square
    {4, 3, {-1, 0}, 0.0f, 3},    // on the square's east side, facing it
};

// The tops of what stands solid in the city (buildings, walls): read from the colliders' boxes rather
// than by ray, since a city still loading is in no physics world the queries see yet.
struct Roofs {
    std::vector<engine::Bounds> boxes;
    explicit Roofs(GameObject* root) {
        if (!root) return;
        for (engine::Collider* c : root->GetComponentsInChildren<engine::Collider>())
            if (!c->isTrigger() && c->gameObject()->layer() == engine::Layers::Default) {
                // The ground and the wall box the whole city: no roof to stand on.
                const engine::Bounds b = c->bounds();
                if (b.size().x < kMaxBuilding && b.size().z < kMaxBuilding) boxes.push_back(b);
            }
    }
    std::optional<float> At(float x, float z) const {
        std::optional<float> top;
        for (const engine::Bounds& b : boxes)
            if (x >= b.min().x && x <= b.max().x && z >= b.min().z && z <= b.max().z)
                top = std::max(top.value_or(0.0f), b.max().y);
        if (!top || *top < kMinRoof) return std::nullopt;
        return top;
    }
};

std::shared_ptr<engine::Mesh> FaceQuad() {
    auto mesh = std::make_shared<engine::Mesh>();
    const float w = kFaceW * 0.5f, h = kFaceH * 0.5f;
    // Seen from +z the viewer's right is -x: the picture's right edge goes there.
    mesh->vertices = {{w, -h, 0}, {-w, -h, 0}, {-w, h, 0}, {w, h, 0}};
    mesh->normals.assign(4, {0, 0, 1});
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->colors.assign(4, glm::vec4(1.0f));
    mesh->SetTriangles({0, 2, 1, 0, 3, 2}, 0);
    return mesh;
}

GameObject* Box(const char* name, engine::Transform* parent, vec3 pos, vec3 size,
                const std::shared_ptr<engine::Material>& m) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(pos);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetMesh(engine::CreateBoxMesh(size));
    r->SetSharedMaterial(m);
    return go;
}

const std::shared_ptr<engine::Texture>& PosterTexture(int index) {
    // Drawn once per run: a reloaded city reuses the pictures.
    static std::map<int, std::shared_ptr<engine::Texture>> drawn;
    auto& tex = drawn[index];
    if (!tex) {
        const BillboardPoster& p = BillboardPosters()[static_cast<std::size_t>(index)];
        tex = engine::Texture::Create(DrawBillboardPoster(p), p.material);
    }
    return tex;
}

}  // namespace

int BillboardLayer() {
    int layer = engine::LayerMask::NameToLayer(kBillboardLayerName);
    if (layer < 0 && engine::LayerMask::SetLayerName(kBillboardLayerIndex, kBillboardLayerName))
        layer = kBillboardLayerIndex;
    return layer < 0 ? engine::Layers::Default : layer;
}

const std::vector<BillboardPoster>& BillboardPosters() {
    static const std::vector<BillboardPoster> posters = {
        {"Billboard_Taxi", "تاکسی بی‌سیم نارنجی",
         "شبانه‌روزی، هر جای شهر"},
        {"Billboard_Cinema", "سینما آسمان", "امشب: فیلم تازه، دو سانس"},
        {"Billboard_Soda", "نوشابه ستاره", "خنک و گوارا"},
        {"Billboard_Radio", "رادیو ترانه", "صدای روشن در هر خانه"},
    };
    return posters;
}

Image DrawBillboardPoster(const BillboardPoster& poster) {
    const std::string& key = poster.material;
    Image img(kPosterW, kPosterH, {240, 232, 210, 255});
    const u8vec4 black{28, 26, 24, 255}, white{250, 246, 236, 255};
    int textLeft = 24, textRight = kPosterW - 24;
    u8vec4 head = black, tag = black;
    if (key == "Billboard_Taxi") {
        FillRect(img, 0, 0, kPosterW, kPosterH, {238, 130, 30, 255});
        // A chequered band top and bottom, as on the cabs' doors.
        for (int x = 0; x < kPosterW; x += 16)
            for (int row = 0; row < 2; ++row) {
                const u8vec4 c = ((x / 16 + row) % 2) ? black : white;
                FillRect(img, x, row * 16, x + 16, row * 16 + 16, c);
                FillRect(img, x, kPosterH - 32 + row * 16, x + 16, kPosterH - 16 + row * 16, c);
            }
    } else if (key == "Billboard_Cinema") {
        FillRect(img, 0, 0, kPosterW, kPosterH, {24, 34, 78, 255});
        FillRect(img, 0, 0, 40, kPosterH, {150, 24, 30, 255});  // the curtains
        FillRect(img, kPosterW - 40, 0, kPosterW, kPosterH, {150, 24, 30, 255});
        for (int i = 0; i < 24; ++i)
            FillCircle(img, 60 + (i * 97) % 390, 12 + (i * 53) % 60, 2, {250, 220, 120, 255});
        head = {250, 206, 80, 255};
        tag = white;
        textLeft = 48;
        textRight = kPosterW - 48;
    } else if (key == "Billboard_Soda") {
        FillRect(img, 0, 0, kPosterW, kPosterH, {200, 30, 36, 255});
        for (int x = 0; x < kPosterW; ++x) {  // a white wave through the lower half
            const int y = 176 + static_cast<int>(10.0 * std::sin(x / 40.0));
            FillRect(img, x, y, x + 1, y + 14, white);
        }
        // The bottle at the left, standing on the wave.
        FillRect(img, 52, 70, 96, 200, {40, 110, 60, 255});
        FillRect(img, 64, 36, 84, 72, {40, 110, 60, 255});
        FillRect(img, 62, 30, 86, 38, {210, 200, 180, 255});
        FillRect(img, 52, 120, 96, 146, white);
        head = white;
        tag = white;
        textLeft = 120;
    } else {
        FillRect(img, 0, 0, kPosterW, kPosterH, {36, 128, 126, 255});
        // The set at the left: a wooden case, a speaker grille and the dial.
        FillRect(img, 30, 70, 170, 200, {120, 72, 36, 255});
        FillRect(img, 40, 80, 160, 190, {190, 150, 96, 255});
        for (int y = 90; y < 180; y += 10) FillRect(img, 48, y, 110, y + 4, {120, 72, 36, 255});
        FillCircle(img, 136, 120, 14, {60, 40, 20, 255});
        FillCircle(img, 136, 164, 9, {60, 40, 20, 255});
        FillRect(img, 80, 56, 84, 72, black);  // the aerial's foot
        head = {250, 236, 200, 255};
        tag = white;
        textLeft = 190;
    }
    // Persian reads from the right: the headline large above, the tagline under it.
    const int mid = (textLeft + textRight) / 2, room = textRight - textLeft;
    Letter(img, poster.headline, 64, mid, 104, room, head);
    Letter(img, poster.tagline, 34, mid, 168, room, tag);
    return img;
}

GameObject* BuildCityBillboards(GameObject* root, const CityLayout& L) {
    GameObject* group = GameObject::Create(kCityBillboardsName, root ? root->transform() : nullptr);
    const vec3 origin = root ? root->transform()->position() : vec3(0.0f);
    auto iron = engine::Material::Create("Lit", "BillboardIron");
    iron->SetColor({0.18f, 0.22f, 0.20f, 1});
    auto backing = engine::Material::Create("Lit", "BillboardBacking");
    backing->SetColor({0.24f, 0.34f, 0.28f, 1});
    const std::shared_ptr<engine::Mesh> quad = FaceQuad();
    const int layer = BillboardLayer();
    const Roofs roofs(root);
    for (const Site& s : kSites) {
        const CityBlock* b = L.BlockAt(s.ix, s.iz);
        if (!b || b->kind != CityBlock::Kind::Buildings) continue;
        const BillboardPoster& poster = BillboardPosters()[static_cast<std::size_t>(s.poster)];
        // A roof strip along the street edge, a building's half depth in from the kerb line.
        const glm::vec2 c = b->rect.Centre(), half = b->rect.Size() * 0.5f;
        const glm::vec2 along = {std::abs(s.street.y), std::abs(s.street.x)};
        const float inset = L.pavementWidth + L.buildingDepth * 0.5f;
        const glm::vec2 edge = c + s.street * (glm::dot(glm::abs(s.street), half) - inset);
        const glm::quat facing =
            engine::AngleAxis(s.turn, {0, 1, 0}) * engine::LookRotation({s.street.x, 0.0f, s.street.y});
        const vec3 side = facing * vec3(1, 0, 0);
        std::optional<float> roof;
        glm::vec2 at{0.0f};
        // The frame, turned, must keep clear of the pavements at either end of the row.
        const float room = glm::dot(along, half) - L.pavementWidth - 0.5f * kFaceW - 0.6f;
        for (float shift : {0.0f, -5.0f, 5.0f, -10.0f, 10.0f}) {
            if (std::abs(shift) > room) continue;
            at = edge + along * shift;
            const vec3 w = origin + vec3(at.x, 0, at.y);
            const auto mid = roofs.At(w.x, w.z);
            const auto l = roofs.At(w.x - side.x * kLegSpread, w.z - side.z * kLegSpread);
            const auto r = roofs.At(w.x + side.x * kLegSpread, w.z + side.z * kLegSpread);
            if (mid && l && r && std::abs(*l - *mid) < 0.5f && std::abs(*r - *mid) < 0.5f) {
                roof = std::max({*mid, *l, *r});
                break;
            }
        }
        if (!roof) {
            engine::Log::Info("[Billboards] No flat roof for ", poster.material, " on block ", s.ix, ",",
                              s.iz);
            continue;
        }
        GameObject* hoarding =
            GameObject::Create(("Billboard " + poster.material).c_str(), group->transform());
        hoarding->transform()->SetPositionAndRotation(origin + vec3(at.x, *roof, at.y), facing);
        engine::Transform* t = hoarding->transform();
        const float faceY = kLegHeight + kFaceH * 0.5f;
        Box("Backing", t, {0, faceY, -0.12f}, {kFaceW + 0.4f, kFaceH + 0.4f, 0.16f}, backing);
        for (float x : {-kLegSpread, kLegSpread}) {
            Box("Leg", t, {x, kLegHeight * 0.5f, -0.3f}, {0.22f, kLegHeight + 0.2f, 0.22f}, iron);
            Box("Strut", t, {x, kLegHeight * 0.5f, -1.1f}, {0.14f, 0.14f, 1.8f}, iron);
        }
        GameObject* face = GameObject::Create("Poster", t);
        face->transform()->SetLocalPosition({0, faceY, 0.0f});
        auto* r = face->AddComponent<engine::MeshRenderer>();
        r->SetMesh(quad);
        auto m = engine::Material::Create("Lit", poster.material);
        m->SetTexture("_MainTex", PosterTexture(s.poster));
        m->SetColor({1, 1, 1, 1});
        r->SetSharedMaterial(m);
        auto* box = face->AddComponent<engine::BoxCollider>();
        box->SetSize({kFaceW, kFaceH, 0.1f});
        face->SetLayer(layer);
    }
    return group;
}

}  // namespace content

/*
 * Builds what the player sees and hears around a fare: coin, gem and smoke bursts with their
 * sounds, the marker at a drop-off, the arrow before the camera, the pickup ring, and the profile
 * icons and default face. Pictures are painted at run time: signed-distance shapes go through
 * Painter layer by layer into an image, which becomes a texture kept in a function-local static.
 * Flat and see-through meshes are gathered in MeshBits, solid ones in CityMeshKit, and AddMesh
 * hangs either on a game object. The Build functions assemble these parts into object trees and
 * hand back pointers into them; the bursts are set not to start by themselves, so the caller must
 * play them.
 */
#include "content/taxi/passenger_visuals.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "content/audio/ui_sounds.h"
#include "content/city/CityMeshKit.h"
#include "platform/audio/audio_source.h"
#include "platform/mesh.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"

namespace content {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float kPi = std::numbers::pi_v<float>;

// ---- Pictures drawn by code: shapes as signed distances, edges smoothed over a pixel ----------

// Paints into a square image with coordinates -1..1 (y up) for each cell.
class Painter {
  public:
    // The cells lie side by side in one row, so five cells of 64 pixels make an image 320 wide and
    // 64 high.
    Painter(int cellPixels, int cellsAcross)
        : cell_(cellPixels), image_(cellPixels * cellsAcross, cellPixels) {}

    // Covers where sd(p) < 0 with colour, blending over what is there.
    void Fill(int cellIndex, const std::function<float(vec2)>& sd, vec4 colour) {
        // One pixel's width in cell units, for example 2 / 64 = 0.03125. Dividing a distance by it
        // gives pixels, which keeps edges equally soft at any cell size.
        const float px = 2.0f / static_cast<float>(cell_);
        for (int y = 0; y < cell_; ++y)
            for (int x = 0; x < cell_; ++x) {
                // Samples at pixel centres. Row 0 of the image gets y close to +1, so shapes are
                // written with y up although rows count downwards.
                const vec2 p{(static_cast<float>(x) + 0.5f) * px - 1.0f,
                             1.0f - (static_cast<float>(y) + 0.5f) * px};
                // The edge is a ramp one pixel wide: half a pixel inside gives full cover, the
                // edge itself 0.5, half a pixel outside nothing. This holds only if sd returns a
                // true distance near the edge; a scaled one would blur or harden it.
                const float cover = std::clamp(0.5f - sd(p) / px, 0.0f, 1.0f) * colour.a;
                if (cover <= 0.0f) continue;
                const int ix = cellIndex * cell_ + x;
                const glm::u8vec4 under = image_.At(ix, y);
                const vec4 u = vec4(under) / 255.0f;
                // Ordinary "over" blending with colour not premultiplied by alpha, hence the
                // division by a below. Half cover on an empty pixel gives a = 0.5 and the full
                // colour, so soft edges do not darken towards the black of the empty image.
                const float a = cover + u.a * (1.0f - cover);
                const vec3 rgb =
                    a > 0.0f ? (vec3(colour) * cover + vec3(u) * u.a * (1.0f - cover)) / a : vec3(0.0f);
                // The added 0.5 rounds to the nearest step, because the conversion to bytes cuts
                // off the fraction.
                image_.Set(ix, y, glm::u8vec4(glm::clamp(vec4(rgb, a), 0.0f, 1.0f) * 255.0f + 0.5f));
            }
    }
    // Moves the picture out, so it must be the last call on a painter; a Fill afterwards would
    // work on a moved-from image.
    engine::Image Take() { return std::move(image_); }

  private:
    int cell_;
    engine::Image image_;
};

float Circle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}
// A rounded box whose half size already includes the rounding: the box is shrunk by round,
// measured, then grown again. With half.x 0.5 and round 0.04 the straight side still lies at 0.5.
// Round should not exceed the smaller half size.
float Box(vec2 p, vec2 c, vec2 half, float round = 0.0f) {
    const vec2 d = glm::abs(p - c) - half + vec2(round);
    return glm::length(glm::max(d, vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
// The radius r runs along the middle of the band: r 0.33 with width 0.05 covers 0.305 to 0.355.
float Ring(vec2 p, vec2 c, float r, float width) {
    return std::abs(glm::length(p - c) - r) - width * 0.5f;
}
// A convex polygon, corners counter-clockwise.
float Convex(vec2 p, std::initializer_list<vec2> pts) {
    // Starts far below any real distance so that the first edge replaces it.
    float d = -1e9f;
    const vec2* v = pts.begin();
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const vec2 a = v[i], b = v[(i + 1) % n];
        // Unit length makes the cross product below a distance in cell units. Two equal
        // neighbouring corners would divide by zero here, and corners listed clockwise would turn
        // inside into outside.
        const vec2 e = glm::normalize(b - a);
        // Inside lies to the left of every edge; the farthest outside edge gives the distance.
        d = std::max(d, -(e.x * (p.y - a.y) - e.y * (p.x - a.x)));
    }
    return d;
}
float Segment(vec2 p, vec2 a, vec2 b, float width) {
    const vec2 ab = b - a;
    // The nearest point is held between a and b, which gives the stroke round ends. The two ends
    // must differ, or this divides by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - a - ab * t) - width * 0.5f;
}

constexpr vec4 kOutline{0.16f, 0.11f, 0.08f, 1.0f};
constexpr vec4 kCream{0.99f, 0.94f, 0.82f, 1.0f};
constexpr vec4 kGold{1.0f, 0.80f, 0.22f, 1.0f};
constexpr vec4 kGoldDark{0.80f, 0.54f, 0.10f, 1.0f};
constexpr vec4 kTurquoise{0.16f, 0.78f, 0.76f, 1.0f};
constexpr vec4 kTurquoiseDark{0.06f, 0.46f, 0.50f, 1.0f};

std::shared_ptr<engine::Texture> MakeTexture(engine::Image image, const char* name) {
    auto t = engine::Texture::Create(std::move(image), name);
    t->filter = engine::TextureFilter::Linear;
    return t;
}

// A gold coin seen face on, inside the particle's soft disc.
std::shared_ptr<engine::Texture> CoinTexture() {
    // Painted on the first call and then shared by every caller, so a change made to the returned
    // texture shows wherever it is used. The static keeps it alive until the program ends.
    static const auto tex = [] {
        Painter p(64, 1);
        // Later fills cover earlier ones, so the order is the drawing: gold to 0.43 over dark to
        // 0.52 leaves a rim 0.09 wide, then the inner ring and the glint at the upper left.
        p.Fill(
            0,
            [](vec2 q) {
                return Circle(q, {0, 0}, 0.52f);
            },
            kGoldDark);
        p.Fill(
            0,
            [](vec2 q) {
                return Circle(q, {0, 0}, 0.43f);
            },
            kGold);
        p.Fill(
            0,
            [](vec2 q) {
                return Ring(q, {0, 0}, 0.33f, 0.05f);
            },
            kGoldDark);
        p.Fill(0, [](vec2 q) { return Circle(q, {-0.14f, 0.16f}, 0.09f); }, {1.0f, 0.97f, 0.80f, 0.9f});
        return MakeTexture(p.Take(), "Coin burst");
    }();
    return tex;
}

// A cut turquoise gem with a light facet.
std::shared_ptr<engine::Texture> GemTexture() {
    static const auto tex = [] {
        Painter p(64, 1);
        p.Fill(
            0,
            [](vec2 q) {
                return Convex(
                    q, {{0, -0.52f}, {0.48f, 0.12f}, {0.26f, 0.40f}, {-0.26f, 0.40f}, {-0.48f, 0.12f}});
            },
            kTurquoiseDark);
        p.Fill(
            0,
            [](vec2 q) {
                return Convex(
                    q, {{0, -0.38f}, {0.36f, 0.10f}, {0.18f, 0.30f}, {-0.18f, 0.30f}, {-0.36f, 0.10f}});
            },
            kTurquoise);
        // The facet shares its upper corners with the turquoise polygon, at 0.30 high and 0.18 to
        // each side, so the two top edges line up. Move them together.
        p.Fill(0,
               [](vec2 q) {
                   return Convex(q, {{-0.18f, 0.30f}, {-0.05f, 0.10f}, {0.05f, 0.10f}, {0.18f, 0.30f}});
               },
               {0.75f, 1.0f, 0.98f, 0.9f});
        return MakeTexture(p.Take(), "Gem burst");
    }();
    return tex;
}

// Makes a new material on each call, so one effect can be recoloured without touching another. A
// null texture is allowed and leaves the material's main texture as created, which is how the
// smoke is made.
std::shared_ptr<engine::Material> ParticleMaterial(const char* name, std::shared_ptr<engine::Texture> tex) {
    auto m = engine::Material::Create("Particle", name);
    m->SetColor({1, 1, 1, 1});
    if (tex) m->SetMainTexture(std::move(tex));
    return m;
}

// The source sits on the burst's own object, so placing the burst also places its sound.
engine::AudioSource* BurstSound(engine::GameObject* go, std::shared_ptr<const engine::AudioClip> clip,
                                float volume) {
    auto* as = go->AddComponent<engine::AudioSource>();
    as->clip = std::move(clip);
    as->playOnAwake = false;
    as->loop = false;
    as->volume = volume;
    as->spatialBlend = 0.6f;  // heard from its side of the car, but never lost
    as->minDistance = 4.0f;
    as->maxDistance = 60.0f;
    as->outputAudioMixerGroup = audio::SfxGroup();
    return as;
}

engine::ParticleSystem* Burst(engine::Transform* parent, const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->loop = false;
    ps->playOnAwake = false;
    return ps;
}

// ---- Meshes ------------------------------------------------------------------------------------

// Vertex-coloured triangles with flat normals, for see-through parts the city kit has no shape for.
struct MeshBits {
    // The first three arrays run in parallel, one entry per vertex, and t holds indices into them.
    // Anything that adds vertices must extend all three equally, as Quad does.
    std::vector<vec3> v, n;
    std::vector<vec4> c;
    std::vector<std::uint32_t> t;
    // Corners go round the outline in order, since the two triangles share the diagonal from a to
    // cc. The colours follow the same order. The normal is taken as given and is not checked
    // against the winding.
    void Quad(vec3 a, vec3 b, vec3 cc, vec3 d, vec4 ca, vec4 cb, vec4 ccc, vec4 cd, vec3 normal) {
        // Must be read before the insert: it is the index that the first new corner is about to
        // get.
        const auto base = static_cast<std::uint32_t>(v.size());
        v.insert(v.end(), {a, b, cc, d});
        c.insert(c.end(), {ca, cb, ccc, cd});
        n.insert(n.end(), 4, normal);
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    std::shared_ptr<engine::Mesh> Build(const char* name) const {
        auto m = std::make_shared<engine::Mesh>();
        m->name = name;
        m->vertices = v;
        m->normals = n;
        m->colors = c;
        // Each vertex points at the middle of the texture, so a texture set on the material would
        // give one flat colour and no picture.
        m->uv.assign(v.size(), vec2(0.5f));
        m->SetTriangles(t, 0);
        return m;
    }
};

// A flat annulus (or dashes of one) at height y, from radius r0 to r1.
void Annulus(MeshBits& b, float y, float r0, float r1, int segments, vec4 colour, float dashShare = 1.0f) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        // dashShare is the part of each step that is filled. With 16 segments and 0.55 a step is
        // 22.5 degrees, the dash 12.375 and the gap the rest; at 1.0 the pieces meet in a closed
        // ring.
        const float a1 = a0 + 2.0f * kPi * dashShare / static_cast<float>(segments);
        // Each dash in a few pieces so it follows the circle.
        const int sub = dashShare < 1.0f ? 3 : 1;
        for (int s = 0; s < sub; ++s) {
            const float b0 = a0 + (a1 - a0) * static_cast<float>(s) / static_cast<float>(sub);
            const float b1 = a0 + (a1 - a0) * static_cast<float>(s + 1) / static_cast<float>(sub);
            const vec3 d0{std::cos(b0), 0, std::sin(b0)}, d1{std::cos(b1), 0, std::sin(b1)};
            const vec3 up{0, y, 0};
            b.Quad(up + d0 * r0, up + d1 * r0, up + d1 * r1, up + d0 * r1, colour, colour, colour, colour,
                   {0, 1, 0});
        }
    }
}

// An open upright tube from y0 to y1, its colour blending from bottom to top.
void Tube(MeshBits& b, float radius, float y0, float y1, int sides, vec4 bottom, vec4 top) {
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        // One normal for the whole side, pointing out through its middle. It needs at least three
        // sides: with two, d0 and d1 are opposite and their sum has no direction.
        const vec3 n = glm::normalize(d0 + d1);
        b.Quad(d0 * radius + vec3(0, y0, 0), d0 * radius + vec3(0, y1, 0), d1 * radius + vec3(0, y1, 0),
               d1 * radius + vec3(0, y0, 0), bottom, top, top, bottom, n);
    }
}

// The queue numbers in use rise from the ground rings at 2990 through the beam at 3000 to the
// pictures at 3010. A new see-through part has to pick its place among them.
std::shared_ptr<engine::Material> Glow(const char* name, int queue) {
    // Unlit and see-through: the beam reads as light, not as a solid post.
    auto m = engine::Material::Create("Sprite", name);
    m->SetColor({1, 1, 1, 1});
    m->renderQueue = queue;
    return m;
}

engine::MeshRenderer* AddMesh(engine::GameObject* go, std::shared_ptr<engine::Mesh> mesh,
                              std::shared_ptr<engine::Material> material) {
    // The filter takes its copy of the pointer first, because the renderer below moves the mesh
    // away.
    go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetMesh(std::move(mesh));
    r->SetSharedMaterial(std::move(material));
    return r;
}

// One material for all users, so setting its colour for one marker would recolour the others too.
std::shared_ptr<engine::Material> VertexLit() {
    static const auto m = [] {
        auto mat = engine::Material::Create("Lit", "Passenger marker");
        mat->SetColor({1, 1, 1, 1});
        return mat;
    }();
    return m;
}

}  // namespace

PassengerEffects BuildPassengerEffects(engine::Transform* parent) {
    PassengerEffects fx;
    fx.root = engine::GameObject::Create("Passenger effects", parent)->transform();

    // Coins: a fountain of spinning gold that falls back to the pavement.
    fx.coin = Burst(fx.root, "Coin burst");
    fx.coin->transform()->SetEulerAngles({-90.0f, 0.0f, 0.0f});  // the cone opens upwards
    fx.coin->duration = 0.35f;
    // Rate times duration gives the size of the burst: 70 * 0.35 is about 24 coins, below the cap
    // of 40. The last ones can live until 0.35 + 1.3 = 1.65 s after the start, so the object has
    // to stay that long.
    fx.coin->rateOverTime = 70.0f;
    fx.coin->startLifetime = {0.9f, 1.3f};
    fx.coin->startSpeed = {4.0f, 6.5f};
    fx.coin->startSize = {0.28f, 0.4f};
    fx.coin->gravityModifier = 1.0f;
    fx.coin->shapeAngle = 30.0f;
    fx.coin->shapeRadius = 0.2f;
    fx.coin->fadeOut = false;
    fx.coin->maxParticles = 40;
    fx.coin->SetSharedMaterial(ParticleMaterial("Coin burst", CoinTexture()));

    // Gems: a slower, floating sparkle all round.
    fx.gem = Burst(fx.root, "Gem burst");
    fx.gem->shape = engine::ParticleShape::Sphere;
    fx.gem->duration = 0.3f;
    // About 60 * 0.3 = 18 gems, under the cap of 30. The slightly negative gravity lets them drift
    // upwards where the coins fall.
    fx.gem->rateOverTime = 60.0f;
    fx.gem->startLifetime = {1.0f, 1.5f};
    fx.gem->startSpeed = {1.5f, 3.0f};
    fx.gem->startSize = {0.45f, 0.7f};
    fx.gem->gravityModifier = -0.1f;
    fx.gem->shapeRadius = 0.3f;
    fx.gem->maxParticles = 30;
    fx.gem->SetSharedMaterial(ParticleMaterial("Gem burst", GemTexture()));

    // Smoke: a soft white puff where a fare vanishes into the car or steps out of it.
    fx.smoke = Burst(fx.root, "Smoke puff");
    fx.smoke->shape = engine::ParticleShape::Sphere;
    fx.smoke->duration = 0.15f;
    // About 120 * 0.15 = 18 puffs in a very short time, so they read as one cloud; raising the
    // rate past 160 would run into the cap of 24.
    fx.smoke->rateOverTime = 120.0f;
    fx.smoke->startLifetime = {0.7f, 1.1f};
    fx.smoke->startSpeed = {0.6f, 1.4f};
    fx.smoke->startSize = {0.9f, 1.6f};
    fx.smoke->startColor = {0.97f, 0.96f, 0.94f, 0.9f};
    fx.smoke->gravityModifier = -0.08f;
    fx.smoke->shapeRadius = 0.35f;
    fx.smoke->maxParticles = 24;
    fx.smoke->SetSharedMaterial(ParticleMaterial("Smoke puff", nullptr));

    // Comes after the bursts because each source is added to the object its burst lives on.
    fx.coinSfx = BurstSound(fx.coin->gameObject(), audio::CoinClip(), 0.9f);
    fx.gemSfx = BurstSound(fx.gem->gameObject(), audio::GemClip(), 0.9f);
    fx.smokeSfx = BurstSound(fx.smoke->gameObject(), audio::PuffClip(), 0.7f);
    return fx;
}

// The root has two branches: Pin, with beam, ground ring and head, and Avatar, with frame and
// picture. Keeping them apart lets the face be turned or moved without turning the pin.
engine::GameObject* BuildDropMarkerTemplate() {
    engine::GameObject* root = engine::GameObject::Create(kDropMarkerName);
    engine::GameObject* pin = engine::GameObject::Create("Pin", root->transform());
    // The beam: soft orange light from the kerb up, fading out high over the roofs' line.
    {
        MeshBits beam;
        auto orange = [](float a) { return vec4(kTaxiOrange.r, kTaxiOrange.g, kTaxiOrange.b, a); };
        const vec4 core{1.0f, 0.86f, 0.52f, 0.0f};
        // Strong up to first-floor height, then thinning out high above the roofs.
        Tube(beam, 0.6f, 0.0f, 6.0f, 16, orange(0.62f), orange(0.42f));
        // Starts at the height and alpha where the tube below ends, 6.0 and 0.42, so the two read
        // as one beam. Change both ends of the joint together.
        Tube(beam, 0.6f, 6.0f, 18.0f, 16, orange(0.42f), orange(0.0f));
        // core has alpha 0, so the sum gives 0.7 at the foot and nothing at 10. The hue is the
        // same at both ends and only the strength fades.
        Tube(beam, 0.3f, 0.0f, 10.0f, 12, core + vec4(0, 0, 0, 0.7f), core);
        AddMesh(engine::GameObject::Create("Beam", pin->transform()), beam.Build("Drop beam"),
                Glow("Drop beam", 3000));
    }
    // On the ground: a solid ring round a dashed one, just over the pavement.
    {
        MeshBits ring;
        Annulus(ring, 0.03f, 1.55f, 1.85f, 48, kTaxiOrange);
        Annulus(ring, 0.03f, 1.05f, 1.25f, 16, {1.0f, 0.82f, 0.45f, 1.0f}, 0.55f);
        AddMesh(engine::GameObject::Create("Ground ring", pin->transform()), ring.Build("Drop ring"),
                Glow("Drop ring", 2990));
    }
    // The pin head: an upside-down cone under a ball, solid, catching the sun.
    {
        CityMeshKit kit;
        // Cone and dome are given the same point, radius 0.34 and count of 10, so their rims meet
        // without a gap. Changing one of these means changing it in both.
        kit.Cone({0, 2.3f, 0}, 0.34f, -0.9f, 10, kTaxiOrange);
        kit.Dome({0, 2.3f, 0}, 0.34f, 10, 4, kTaxiOrange);
        kit.Prism({0, 1.0f, 0}, 0.05f, 0.45f, 6, {0.95f, 0.92f, 0.85f, 1.0f});
        AddMesh(engine::GameObject::Create("Head", pin->transform()), kit.Build("Drop pin"), VertexLit());
    }
    // The face over the pin: a cream disc framed in orange and outlined, the picture on top.
    engine::GameObject* avatar = engine::GameObject::Create("Avatar", root->transform());
    avatar->transform()->SetLocalPosition({0.0f, 3.6f, 0.0f});
    {
        CityMeshKit kit;
        const int n = 28;
        // Each slice is added twice with its corners swapped and its normal turned, so the disc
        // has a face on both sides.
        auto disc = [&](float r, float z, vec4 c) {
            for (int i = 0; i < n; ++i) {
                const float a0 = 2.0f * kPi * static_cast<float>(i) / n,
                            a1 = 2.0f * kPi * static_cast<float>(i + 1) / n;
                const vec3 p0{std::cos(a0) * r, std::sin(a0) * r, z},
                    p1{std::cos(a1) * r, std::sin(a1) * r, z};
                kit.Triangle({0, 0, z}, p1, p0, {0, 0, -1}, c);  // front, facing -z
                kit.Triangle({0, 0, z}, p0, p1, {0, 0, 1}, c);   // and seen from behind
            }
        };
        // The front looks towards -z, so a smaller z lies nearer the viewer: outline, orange,
        // cream, then the picture at 0. The bands left showing are 0.07 of outline and 0.14 of
        // orange. The point below sits at 0.025, in front of the outline but behind the orange;
        // its upper corners are 0.84 from the centre, inside the orange's 0.88, so it joins the
        // frame without a dark line.
        disc(0.95f, 0.03f, kOutline);
        disc(0.88f, 0.02f, kTaxiOrange);
        disc(0.74f, 0.01f, kCream);
        // A small point under the frame, towards the pin.
        kit.Triangle({-0.25f, -0.8f, 0.025f}, {0.25f, -0.8f, 0.025f}, {0, -1.25f, 0.025f}, {0, 0, -1},
                     kTaxiOrange);
        // The back of the same point, with the upper corners swapped to turn the winding, as disc
        // does.
        kit.Triangle({0.25f, -0.8f, 0.025f}, {-0.25f, -0.8f, 0.025f}, {0, -1.25f, 0.025f}, {0, 0, 1},
                     kTaxiOrange);
        auto* frame = AddMesh(engine::GameObject::Create("Frame", avatar->transform()),
                              kit.Build("Avatar frame"), engine::Material::Create("Unlit", "Avatar frame"));
        frame->sharedMaterial()->SetColor({1, 1, 1, 1});
    }
    engine::GameObject* image = engine::GameObject::Create("AvatarImage", avatar->transform());
    auto* sprite = image->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = DefaultAvatarTexture();
    // The square's corners reach 0.92 from the centre, past the cream disc's 0.74, so a picture
    // with opaque corners would cover part of the frame.
    sprite->size = {1.3f, 1.3f};
    auto spriteMat = engine::Material::Create("Sprite", "Avatar image");
    spriteMat->renderQueue = 3010;
    sprite->SetSharedMaterial(spriteMat);
    return root;
}

TargetArrow BuildTargetArrow(engine::Transform* camera) {
    TargetArrow out;
    // Stands when camera is null or its object has no Camera component.
    float fov = 60.0f;
    if (const auto* cam = camera ? camera->gameObject()->GetComponent<engine::Camera>() : nullptr)
        fov = cam->fieldOfView;
    // Near the top centre of the view, under the coin and gem boards, 4 m out, tipped back so the
    // chevron is seen from above.
    const float distance = 4.0f;
    // Half the view's height at that distance, times 0.56: for 60 degrees, 4 * tan(30) = 2.31, so
    // the arrow sits 1.29 above the centre. The angle is read once here; if the camera's field of
    // view changes later, the arrow keeps this offset and shifts on screen.
    const float up = distance * std::tan(glm::radians(fov * 0.5f)) * 0.56f;
    engine::GameObject* holder = engine::GameObject::Create(kTargetArrowName, camera);
    holder->transform()->SetLocalPosition({0.0f, up, distance});
    // The tilt belongs to the holder and the arrow below it starts unturned, so it can be spun
    // about its own y axis to point somewhere without losing the tilt.
    holder->transform()->SetLocalEulerAngles({-55.0f, 0.0f, 0.0f});
    out.holder = holder->transform();
    engine::GameObject* arrow = engine::GameObject::Create("Arrow", holder->transform());
    out.arrow = arrow->transform();
    // Small on screen: about a tenth of the view's height.
    holder->transform()->SetLocalScale(glm::vec3(0.42f));

    // A chevron in x-z pointing to +z: a dark outline under a tinted body.
    auto chevron = [](CityMeshKit& kit, float grow, float y, vec4 c) {
        // grow pushes the tip, sides and back outwards: at 0 the tip is at 0.5 and the half width
        // 0.42, at 0.14 they are 0.64 and 0.56.
        const float w = 0.42f + grow, tip = 0.5f + grow, back = -0.3f - grow, notch = -0.02f + grow * 0.3f;
        const vec3 n{0, 1, 0};
        // The shape is hollow at the back, so it is split along the line from tip to notch into
        // two triangles. The second pair repeats them with reversed corners and normal, for a view
        // from below.
        kit.Triangle({0, y, tip}, {w, y, back}, {0, y, notch}, n, c);
        kit.Triangle({0, y, tip}, {0, y, notch}, {-w, y, back}, n, c);
        kit.Triangle({0, y, tip}, {0, y, notch}, {w, y, back}, -n, c);
        kit.Triangle({0, y, tip}, {-w, y, back}, {0, y, notch}, -n, c);
    };
    CityMeshKit outline, body;
    // Lies 0.03 under the body, so from above the body covers its middle and the two surfaces do
    // not flicker against each other.
    chevron(outline, 0.14f, -0.03f, kOutline);
    chevron(body, 0.0f, 0.0f, {1, 1, 1, 1});
    auto outlineMat = engine::Material::Create("Unlit", "Arrow outline");
    outlineMat->SetColor({1, 1, 1, 1});
    auto bodyMat = engine::Material::Create("Unlit", "Arrow body");
    bodyMat->SetColor({0.2f, 0.85f, 0.3f, 1.0f});
    AddMesh(engine::GameObject::Create("Outline", arrow->transform()), outline.Build("Arrow outline"),
            outlineMat);
    AddMesh(engine::GameObject::Create("Body", arrow->transform()), body.Build("Arrow body"), bodyMat);
    // Just the body's material is handed out for recolouring, so the outline stays dark. The body
    // mesh is white, which leaves its colour to the material.
    out.materials = {bodyMat};
    // Green, yellow and red, in that order. The first equals the colour the body starts with, so
    // keep the two in step.
    out.colors = {{0.20f, 0.85f, 0.30f, 1.0f}, {1.0f, 0.85f, 0.15f, 1.0f}, {0.92f, 0.22f, 0.16f, 1.0f}};
    return out;
}

engine::GameObject* BuildPickupRing(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Pickup ring", parent);
    MeshBits ring;
    // The band is 0.28 wide with kPickupRingRadius along its middle. Each of the 24 steps is 15
    // degrees: 9 of dash and 6 of gap.
    Annulus(ring, 0.04f, kPickupRingRadius - 0.14f, kPickupRingRadius + 0.14f, 24, kTaxiOrange, 0.6f);
    AddMesh(go, ring.Build("Pickup ring"), Glow("Pickup ring", 2990));
    return go;
}

const ProfileIcons& PassengerProfileIcons() {
    static const ProfileIcons icons = [] {
        constexpr int kCell = 64;
        Painter p(kCell, 5);
        // Every icon sits on a round cream badge with a dark outline, readable over any street.
        for (int i = 0; i < 5; ++i) {
            // The badge stops at 0.96 and leaves a little over a pixel clear at the cell's edge,
            // so linear filtering does not pull a neighbouring icon's rim into this one.
            p.Fill(
                i,
                [](vec2 q) {
                    return Circle(q, {0, 0}, 0.96f);
                },
                kOutline);
            p.Fill(
                i,
                [](vec2 q) {
                    return Circle(q, {0, 0}, 0.84f);
                },
                kCream);
        }
        // VIP: a gold crown.
        p.Fill(
            0,
            [](vec2 q) {
                return Box(q, {0, -0.3f}, {0.5f, 0.12f}, 0.04f);
            },
            kGoldDark);
        p.Fill(
            0,
            [](vec2 q) {
                // The smallest distance joins the three spikes into one shape, so they are filled
                // in a single pass and no seam shows where they meet.
                return std::min({Convex(q, {{-0.5f, -0.2f}, {-0.2f, -0.2f}, {-0.55f, 0.4f}}),
                                 Convex(q, {{-0.25f, -0.2f}, {0.25f, -0.2f}, {0.0f, 0.48f}}),
                                 Convex(q, {{0.2f, -0.2f}, {0.5f, -0.2f}, {0.55f, 0.4f}})});
            },
            kGold);
        for (float x : {-0.55f, 0.0f, 0.55f})
            p.Fill(
                0,
                [x](vec2 q) {
                    // The balls sit 0.04 above their spikes: 0.52 over the middle tip at 0.48, and
                    // 0.44 over the outer ones at 0.4. The exact comparison works because x is the
                    // very literal from the list.
                    return Circle(q, {x, x == 0.0f ? 0.52f : 0.44f}, 0.09f);
                },
                kGoldDark);
        // Charter: a taxi-orange flag on its pole.
        p.Fill(
            1,
            [](vec2 q) {
                return Box(q, {-0.35f, -0.02f}, {0.05f, 0.6f});
            },
            kOutline);
        p.Fill(
            1,
            [](vec2 q) {
                return Convex(q, {{-0.3f, 0.05f}, {0.55f, 0.3f}, {-0.3f, 0.58f}});
            },
            kTaxiOrange);
        // Timed: a clock face.
        p.Fill(
            2,
            [](vec2 q) {
                return Circle(q, {0, 0}, 0.58f);
            },
            kOutline);
        p.Fill(2, [](vec2 q) { return Circle(q, {0, 0}, 0.48f); }, {1, 1, 1, 1});
        p.Fill(
            2,
            [](vec2 q) {
                return Segment(q, {0, 0}, {0, 0.36f}, 0.09f);
            },
            kOutline);
        p.Fill(2, [](vec2 q) { return Segment(q, {0, 0}, {0.26f, -0.1f}, 0.09f); }, {0.85f, 0.2f, 0.15f, 1});
        // Gem: the turquoise stone.
        p.Fill(
            3,
            [](vec2 q) {
                return Convex(q,
                              {{0, -0.6f}, {0.56f, 0.12f}, {0.3f, 0.45f}, {-0.3f, 0.45f}, {-0.56f, 0.12f}});
            },
            kTurquoiseDark);
        p.Fill(
            3,
            [](vec2 q) {
                return Convex(q,
                              {{0, -0.44f}, {0.42f, 0.1f}, {0.22f, 0.35f}, {-0.22f, 0.35f}, {-0.42f, 0.1f}});
            },
            kTurquoise);
        p.Fill(3,
               [](vec2 q) {
                   return Convex(q, {{-0.22f, 0.35f}, {-0.06f, 0.12f}, {0.06f, 0.12f}, {0.22f, 0.35f}});
               },
               {0.8f, 1.0f, 0.98f, 1});
        // Luggage: a brown suitcase with its handle.
        p.Fill(
            4,
            [](vec2 q) {
                // Adding 1 below 0.32 pushes the lower half of the ring far outside, which leaves
                // an arch for the handle.
                return Ring(q, {0, 0.32f}, 0.17f, 0.08f) + (q.y < 0.32f ? 1.0f : 0.0f);
            },
            kOutline);
        p.Fill(
            4,
            [](vec2 q) {
                return Box(q, {0, -0.1f}, {0.52f, 0.38f}, 0.1f);
            },
            kOutline);
        p.Fill(4, [](vec2 q) { return Box(q, {0, -0.1f}, {0.44f, 0.30f}, 0.07f); }, {0.66f, 0.40f, 0.20f, 1});
        p.Fill(
            4,
            [](vec2 q) {
                return Box(q, {0, -0.1f}, {0.44f, 0.04f});
            },
            kGold);
        ProfileIcons out;
        out.atlas = MakeTexture(p.Take(), "Passenger icons");
        // The order must match the cell numbers painted above, 0 for the crown to 4 for the
        // suitcase. A new icon also needs the count of 5 raised in the painter and in both loops.
        engine::UiSprite* cells[] = {&out.vip, &out.charter, &out.timed, &out.gem, &out.luggage};
        for (int i = 0; i < 5; ++i) {
            cells[i]->texture = out.atlas;
            cells[i]->rect = {i * kCell, 0, kCell, kCell};
        }
        return out;
    }();
    return icons;
}

// Turns a rectangle in pixels into shares of the texture: the luggage cell at x 256, 64 wide, in
// an atlas of 320 becomes 0.8 and 0.2. An empty sprite yields the whole texture, and the check
// must come first because the size is read through the texture pointer.
glm::vec4 SpriteRectOf(const engine::UiSprite& s) {
    if (!s) return {0, 0, 1, 1};
    const vec2 size(static_cast<float>(s.texture->width()), static_cast<float>(s.texture->height()));
    return {static_cast<float>(s.rect.x) / size.x, static_cast<float>(s.rect.y) / size.y,
            static_cast<float>(s.rect.z) / size.x, static_cast<float>(s.rect.w) / size.y};
}

engine::GameObject* BuildProfileIcon(engine::Transform* parent, const engine::UiSprite& icon, int slot) {
    engine::GameObject* go = engine::GameObject::Create("Profile icon", parent);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = icon.texture;
    sr->rect = SpriteRectOf(icon);
    sr->size = {0.7f, 0.7f};
    // Shared by every profile icon; the icons differ in the renderer's rect and not in the
    // material.
    static const auto material = [] {
        auto m = engine::Material::Create("Sprite", "Profile icon");
        m->renderQueue = 3010;
        return m;
    }();
    sr->SetSharedMaterial(material);
    // Slots spread outwards from the middle, odd ones to +x and even ones to -x: 0, 0.8, -0.8,
    // 1.6, -1.6 for slots 0 to 4. The step of 0.8 leaves 0.1 between icons 0.7 wide. Slots count
    // from 0.
    const float step = 0.8f * static_cast<float>((slot + 1) / 2) * (slot % 2 == 1 ? 1.0f : -1.0f);
    go->transform()->SetLocalPosition({step, kProfileIconHeight, 0.0f});
    return go;
}

std::shared_ptr<engine::Texture> DefaultAvatarTexture() {
    static const auto tex = [] {
        Painter p(96, 1);
        const vec4 skin{0.93f, 0.74f, 0.58f, 1}, hair{0.22f, 0.14f, 0.10f, 1}, coat{0.30f, 0.38f, 0.52f, 1};
        p.Fill(
            0,
            [](vec2 q) {
                // The larger of two distances keeps what lies in both shapes: the shoulders'
                // circle, cut off below y = -0.92.
                return std::max(Circle(q, {0, -0.95f}, 0.72f), -q.y - 0.92f);
            },
            coat);
        p.Fill(
            0,
            [](vec2 q) {
                return Box(q, {0, -0.22f}, {0.1f, 0.12f});
            },
            skin);
        p.Fill(
            0,
            [](vec2 q) {
                return Circle(q, {0, 0.14f}, 0.36f);
            },
            skin);
        p.Fill(
            0,
            [](vec2 q) {
                // The hair is the part of a circle above 0.26. It is filled after the face and
                // reaches 0.58 against the face's 0.50, so it covers the crown of the head.
                return std::max(Circle(q, {0, 0.2f}, 0.38f), 0.26f - q.y);
            },
            hair);
        p.Fill(
            0,
            [](vec2 q) {
                return std::min(Circle(q, {-0.13f, 0.12f}, 0.045f), Circle(q, {0.13f, 0.12f}, 0.045f));
            },
            kOutline);
        p.Fill(
            0,
            [](vec2 q) {
                return Box(q, {0, -0.02f}, {0.16f, 0.035f}, 0.03f);
            },
            hair);  // moustache
        return MakeTexture(p.Take(), "Default avatar");
    }();
    return tex;
}

}  // namespace content

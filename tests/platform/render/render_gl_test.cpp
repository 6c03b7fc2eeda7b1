// Pixels from the real GL ES renderer, drawn offscreen (EGL surfaceless). Machines that cannot make a
// GL context skip these tests.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/log.h"
#include "platform/render/full_screen_effect.h"
#include "platform/render/gl_render_backend.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_test_scene.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/screen.h"
#include "platform/window/render_device.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

using namespace engine;
using rendertest::Flat;
using rendertest::MakeBox;
using rendertest::MakeCamera;

namespace {

// Draws small scenes through an offscreen device that is added to the engine for one test, then
// judges the result by a few pixels and the renderer's counters. Control runs from scene setup
// through Frames, which draws, to Shot, which only reads back what was drawn; Centre does both for
// the middle pixel. A change to the scene or settings therefore shows only after another frame.
// Render settings and screen size are static state shared by the tests, so the fixture resets them
// around each one.
class GlRenderTest : public testsupport::EngineTest {
  protected:
    std::unique_ptr<RenderDevice> device;

    void SetUp() override {
        RenderSettings::Reset();
        std::string why;
        device = RenderDevice::CreateOffscreen({64, 48}, &why);
        // GTEST_SKIP returns from SetUp, so the line below never sees a null device.
        if (!device) GTEST_SKIP() << "no offscreen GL ES context on this machine: " << why;
        engine.AddSystem(&device->system());
    }
    void TearDown() override {
        // Reached after a skip as well, hence the null check. The engine must let go of the system
        // before the device member is destroyed.
        if (device) engine.RemoveSystem(&device->system());
        RenderSettings::Reset();
        Screen::SetSize({1280, 720});
    }

    // Runs no frame itself, so call Frames first or the picture is the previous one. This lets a
    // test read the frame's counters and its pixels from the same frame.
    Image Shot() {
        Image img;
        EXPECT_TRUE(device->system().Screenshot(img));
        return img;
    }
    glm::u8vec4 Centre() {
        Frames(1);
        const Image img = Shot();
        return img.At(img.width / 2, img.height / 2);
    }
};

// The wanted colour is 0..1 and is scaled to 0..255; alpha is not compared. Tests that blend or
// fade pass a tolerance of 4 to leave room for rounding.
void ExpectColor(glm::u8vec4 got, glm::vec3 want, int tolerance = 3) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i] * 255.0f, tolerance)
            << "channel " << i << " of (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ")";
}

TEST_F(GlRenderTest, NearBoxHidesFarBoxWhateverTheOrder) {
    MakeCamera();
    auto farMat = Flat({0, 1, 0, 1}), nearMat = Flat({1, 0, 0, 1});
    MakeBox({0, 0, 20}, farMat, glm::vec3(8.0f), "far");
    MakeBox({0, 0, 5}, nearMat, glm::vec3(1.0f), "near");
    // Queues force the order: without a depth test the box drawn last would win.
    for (bool farLast : {true, false}) {
        // With farLast set, the far box is drawn second and its green would cover the red if depth
        // were ignored. The other round proves that the near box also wins when it comes last.
        farMat->renderQueue = farLast ? 2001 : 2000;
        nearMat->renderQueue = farLast ? 2000 : 2001;
        ExpectColor(Centre(), {1, 0, 0});
    }
    // A transparent far object drawn after the opaque one must still be hidden where it is behind.
    auto glass = Flat({0, 0, 1, 0.5f});
    // Without the depth test, half-transparent blue over red would give about (0.5, 0, 0.5)
    // instead of pure red. The glass face is at 8 m, behind the near box's face at 4.5 m.
    glass->SetBlend(BlendMode::Alpha);
    MakeBox({0, 0, 10}, glass, glm::vec3(4.0f), "glass");
    ExpectColor(Centre(), {1, 0, 0});
}

TEST_F(GlRenderTest, CopiesOfOneMeshAndMaterialDrawInOneCallEachInItsPlace) {
    Camera* cam = MakeCamera();
    // The front faces are 7.5 m away, where 40 degrees gives about 8.8 pixels per metre. Boxes
    // centred 2 m out land near 17 pixels from the middle, and 9 pixels out falls in the gap
    // between two boxes.
    cam->fieldOfView = 40.0f;
    // Ambient 0.2 plus full sun 0.8 makes exactly white on faces turned to the camera, so a wrong
    // normal in the batch would show as a darker pixel.
    RenderSettings::ambientLight = glm::vec3(0.2f);
    RenderSettings::sunColor = glm::vec3(0.8f);
    RenderSettings::sunDirection = {0, 0, 1};
    auto mat = Flat({1, 1, 1, 1}, "Lit");
    auto mesh = CreateBoxMesh();
    std::vector<MeshRenderer*> boxes;
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        boxes.push_back(MakeBox({x, 0, 8}, mat));
        // The boxes must share one mesh object as well as one material to be drawn together.
        boxes.back()->SetMesh(mesh);
    }
    // Squashed and turned a little: the batch must still light it by its own normals.
    boxes[2]->transform()->SetLocalScale({1.0f, 0.3f, 1.0f});
    Frames(1);
    EXPECT_EQ(device->system().stats().drawCalls, 1);
    // Three boxes of 12 triangles each: the counter covers all copies in the call, not the mesh
    // once.
    EXPECT_EQ(device->system().stats().triangles, 36);
    const Image img = Shot();
    const int y = img.height / 2;
    for (int dx : {-17, 0, 17}) ExpectColor(img.At(img.width / 2 + dx, y), {1, 1, 1});
    ExpectColor(img.At(img.width / 2 + 9, y), {0, 0, 0});       // between the boxes
    ExpectColor(img.At(img.width / 2, y - 3), {1, 1, 1});       // 0.36 m up: inside a whole box
    ExpectColor(img.At(img.width / 2 + 17, y - 3), {0, 0, 0});  // but above the squashed one
}

TEST_F(GlRenderTest, PropertyBlockOverridesOnlyItsRenderer) {
    Camera* cam = MakeCamera();
    cam->fieldOfView = 30.0f;
    auto shared = Flat({1, 0, 0, 1});
    MeshRenderer* left = MakeBox({-1.2f, 0, 10}, shared);
    MakeBox({1.2f, 0, 10}, shared);
    MaterialPropertyBlock block;
    block.SetColor("_Color", {0, 0, 1, 1});
    left->SetPropertyBlock(block);
    Frames(1);
    Image img = Shot();
    const int y = img.height / 2;
    ExpectColor(img.At(img.width / 2 - 9, y), {0, 0, 1});  // the left box: block colour
    ExpectColor(img.At(img.width / 2 + 9, y), {1, 0, 0});  // the right box keeps the material's
    // The block must not write through to the material, which the right box still uses.
    EXPECT_EQ(shared->color(), glm::vec4(1, 0, 0, 1));

    // An empty block takes the override away, and the left box falls back to the shared material's
    // red.
    left->SetPropertyBlock(MaterialPropertyBlock{});
    Frames(1);
    img = Shot();
    ExpectColor(img.At(img.width / 2 - 9, y), {1, 0, 0});
}

TEST_F(GlRenderTest, LinearFogFadesWithDistance) {
    MakeCamera()->farClipPlane = 500.0f;
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0, 1, 0, 1};
    RenderSettings::fogStartDistance = 10.0f;
    RenderSettings::fogEndDistance = 50.0f;
    // Grown with distance so it always fills the middle of the picture; its near face is what we see.
    MeshRenderer* box = MakeBox({0, 0, 5.5f}, Flat({1, 1, 1, 1}));
    struct Case {
        float faceDistance;
        float keep;  // share of the object's own colour
    };
    // The share kept is (end - distance) / (end - start), held within 0..1. At 30 m that is (50 -
    // 30) / 40 = 0.5 and at 40 m 0.25, while 5 m and 60 m lie outside the range and test both
    // limits. White fading into green keeps its green channel full, so only red and blue follow
    // the share.
    for (Case c : {Case{5.0f, 1.0f}, Case{30.0f, 0.5f}, Case{40.0f, 0.25f}, Case{60.0f, 0.0f}}) {
        const float s = c.faceDistance * 0.2f;
        box->transform()->SetLocalScale(glm::vec3(s, s, 0.01f));
        // The box is 0.01 m thick, so its centre sits half of that behind the wanted face
        // distance.
        box->transform()->SetPosition({0, 0, c.faceDistance + 0.005f});
        ExpectColor(Centre(), {c.keep, 1.0f, c.keep}, 4);
    }
    RenderSettings::fog = false;
    ExpectColor(Centre(), {1, 1, 1});
}

TEST_F(GlRenderTest, AShortenedDrawDistanceBringsTheFogInWithIt) {
    MakeCamera()->farClipPlane = 80.0f;
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0, 1, 0, 1};
    RenderSettings::fogStartDistance = 10.0f;
    RenderSettings::fogEndDistance = 50.0f;
    MeshRenderer* box = MakeBox({0, 0, 30.005f}, Flat({1, 1, 1, 1}));
    box->transform()->SetLocalScale(glm::vec3(6.0f, 6.0f, 0.01f));
    ExpectColor(Centre(), {0.5f, 1.0f, 0.5f}, 4);  // the scene's own fog: the far clip is beyond it
    QualitySettings::SetQualityLevel(0);           // far clip 40: the fog runs 8..40 instead
    // Both fog distances shrink by 40 / 50, so the face at 30 m keeps (40 - 30) / (40 - 8) =
    // 0.3125 of its white.
    ExpectColor(Centre(), {0.3125f, 1.0f, 0.3125f}, 4);
    // The fixture's TearDown does not touch the quality level, so it has to be put back here for
    // later tests.
    QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel);
}

// The scene's sky fills what the world leaves of a sky camera's picture: the haze's colour at the
// horizon and below, the sky's own colour overhead; a camera that clears to a colour keeps it.
TEST_F(GlRenderTest, SkyCamerasDrawTheSceneSkyBehindTheWorldAndSolidColourCamerasDoNot) {
    RenderSettings::fog = true;
    RenderSettings::fogColor = {1, 0, 0, 1};
    RenderSettings::fogStartDistance = 100.0f;  // the box stands clear of the haze
    auto sky = Material::Create("Sky/Gradient", "sky");
    sky->SetColor({0, 0, 1, 1});
    RenderSettings::skybox = sky;
    // The green clear colour is a marker: it may show only once the camera stops drawing the sky.
    Camera* cam = MakeCamera({0, 0, 0}, {0, 1, 0, 1});
    MakeBox({0, 0, 8}, Flat({1, 1, 1, 1}));
    Frames(1);
    Image img = Shot();
    const int cx = img.width / 2, cy = img.height / 2;
    ExpectColor(img.At(cx, cy), {1, 1, 1});
    ExpectColor(img.At(2, img.height - 1), {1, 0, 0});  // looking down: the haze
    const glm::u8vec4 top = img.At(cx, 0);              // 30 degrees up: mostly sky
    EXPECT_GT(top.b, 200);
    EXPECT_LT(top.r, 50);
    // Just over the horizon the sky is still the haze, and it changes smoothly row by row.
    const glm::u8vec4 over = img.At(2, cy - 1);
    EXPECT_GT(over.r, 240);
    // Blue has to climb from near 0 at the horizon to over 200 at the top within 24 rows, about 10
    // a row on average. A limit of 40 allows a curve but catches a hard edge.
    for (int y = 1; y < img.height; ++y)
        EXPECT_LE(std::abs(int(img.At(2, y).b) - int(img.At(2, y - 1).b)), 40) << "row " << y;
    EXPECT_EQ(device->system().stats().drawCalls, 2) << "the sky and the box";
    cam->clearFlags = CameraClearFlags::SolidColor;
    Frames(1);
    img = Shot();
    ExpectColor(img.At(cx, 0), {0, 1, 0});
    ExpectColor(img.At(cx, cy), {1, 1, 1});
    // The settings are static, so a skybox that survived Reset would appear behind the next test's
    // scene.
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::skybox, nullptr);
}

TEST_F(GlRenderTest, OnlyEnabledCamerasDrawInDepthOrder) {
    Camera* a = MakeCamera({0, 0, 0}, {1, 0, 0, 1}, "a");
    Camera* b = MakeCamera({0, 0, 0}, {0, 0, 1, 1}, "b");
    // The camera with the higher depth draws later, and b's clear covers the whole picture that a
    // left.
    b->depth = 1.0f;
    ExpectColor(Centre(), {0, 0, 1});  // b draws last
    b->SetEnabled(false);
    ExpectColor(Centre(), {1, 0, 0});
    a->gameObject()->SetActive(false);
    ExpectColor(Centre(), {0, 0, 0});  // nobody draws: black
    EXPECT_EQ(device->system().stats().cameras, 0);
}

TEST_F(GlRenderTest, SunLightsFacesTurnedToIt) {
    MakeCamera();
    RenderSettings::ambientLight = glm::vec3(0.2f);
    RenderSettings::sunColor = glm::vec3(0.8f);
    // The sun direction is the way the light travels. The visible face points to -z, straight
    // against it, and gets 0.2 + 0.8 = 1; with the direction reversed the sun adds nothing and 0.2
    // remains.
    RenderSettings::sunDirection = {0, 0, 1};  // shining away from the camera: the visible face is lit
    MakeBox({0, 0, 5}, Flat({1, 1, 1, 1}, "Lit"));
    ExpectColor(Centre(), {1, 1, 1});
    RenderSettings::sunDirection = {0, 0, -1};  // from behind the box: only ambient on our face
    ExpectColor(Centre(), {0.2f, 0.2f, 0.2f});
}

TEST_F(GlRenderTest, NegativeScaleMirrorsASprite) {
    MakeCamera();
    Image pic(2, 1);
    pic.Set(0, 0, {255, 0, 0, 255});
    pic.Set(1, 0, {0, 0, 255, 255});
    auto tex = Texture::Create(pic, "halves");
    // Nearest filtering keeps the two texels as flat halves; smoothing would mix red and blue
    // around the middle.
    tex->filter = TextureFilter::Nearest;
    auto* go = GameObject::Create("figure");
    go->transform()->SetPosition({0, 0, 3});
    auto* s = go->AddComponent<SpriteRenderer>();
    s->sprite = tex;
    s->size = {4, 4};
    Frames(1);
    Image img = Shot();
    const int y = img.height / 2, x0 = img.width / 2 - 6, x1 = img.width / 2 + 6;
    ExpectColor(img.At(x0, y), {1, 0, 0});
    ExpectColor(img.At(x1, y), {0, 0, 1});
    // A negative scale also reverses the winding of the triangles, so the sprite must swap its
    // halves without vanishing as a back face.
    go->transform()->SetLocalScale({-1, 1, 1});
    Frames(1);
    img = Shot();
    ExpectColor(img.At(x0, y), {0, 0, 1});
    ExpectColor(img.At(x1, y), {1, 0, 0});
}

TEST_F(GlRenderTest, ChangedMeshIsUploadedAgainAndOnlyThen) {
    MakeCamera();
    MeshRenderer* box = MakeBox({0, 0, 5}, Flat({1, 1, 1, 1}));
    // The cast is unchecked and relies on the offscreen device using the GL backend, which is
    // where the upload counter lives.
    auto& gl = static_cast<GlRenderBackend&>(device->system().backend());
    // Lets the first upload happen before the count is taken, so the next three frames must add
    // nothing.
    Frames(3);
    const int uploads = gl.meshUploads();
    Frames(3);
    EXPECT_EQ(gl.meshUploads(), uploads);
    auto mesh = box->mesh();
    // Colours go in one per vertex. The array is written directly, so MarkModified has to follow
    // to announce the change; several edits before one call cost a single upload.
    mesh->colors.assign(mesh->vertices.size(), glm::vec4(0, 1, 0, 1));
    mesh->MarkModified();
    ExpectColor(Centre(), {0, 1, 0});
    EXPECT_EQ(gl.meshUploads(), uploads + 1);
}

TEST_F(GlRenderTest, FullScreenEffectTintsTheCameraPicture) {
    Camera* cam = MakeCamera();
    MakeBox({0, 0, 5}, Flat({1, 1, 1, 1}));
    auto* fx = cam->gameObject()->AddComponent<FullScreenEffect>();
    fx->material = Material::Create("Effect/Tint");
    fx->material->SetColor({1, 0, 1, 1});
    // Intensity 1 applies the tint in full, turning white into magenta, and intensity 0 must hand
    // the picture through unchanged.
    fx->material->SetFloat("_Intensity", 1.0f);
    ExpectColor(Centre(), {1, 0, 1});
    fx->material->SetFloat("_Intensity", 0.0f);
    ExpectColor(Centre(), {1, 1, 1});
}

TEST_F(GlRenderTest, FullScreenEffectOfAPartCameraReadsItsOwnPart) {
    // Blue on the right half of the screen, black left of it; a pass-through tint must keep blue.
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1, 1});
    // The camera covers columns 32 to 63. Nothing draws left of them, so that half stays black,
    // and an effect that read from the wrong part of the screen would bring black in.
    cam->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    auto* fx = cam->gameObject()->AddComponent<FullScreenEffect>();
    fx->material = Material::Create("Effect/Tint");
    fx->material->SetColor({1, 1, 1, 1});
    fx->material->SetFloat("_Intensity", 1.0f);
    Frames(1);
    const Image img = Shot();
    // Samples near both edges and in the middle, because a shifted or stretched read might go
    // wrong at only one of them.
    for (int x : {img.width / 2 + 2, img.width * 3 / 4, img.width - 3})
        ExpectColor(img.At(x, img.height / 2), {0, 0, 1});
    ExpectColor(img.At(img.width / 4, img.height / 2), {0, 0, 0});
}

TEST_F(GlRenderTest, TextureOffsetScrollsThePicture) {
    MakeCamera();
    Image pic(2, 1);
    pic.Set(0, 0, {255, 0, 0, 255});
    pic.Set(1, 0, {0, 0, 255, 255});
    auto tex = Texture::Create(pic, "halves");
    tex->filter = TextureFilter::Nearest;
    // With an offset of 0.5 the texture coordinate runs from 0.5 to 1.5, so the right half depends
    // on wrapping round to the first texel.
    tex->wrap = TextureWrap::Repeat;
    auto mat = Flat({1, 1, 1, 1});
    mat->SetMainTexture(tex);
    MakeBox({0, 0, 3}, mat, glm::vec3(3.0f, 3.0f, 0.1f));
    auto sides = [&] {
        Frames(1);
        const Image img = Shot();
        return std::pair(img.At(img.width / 2 - 8, img.height / 2),
                         img.At(img.width / 2 + 8, img.height / 2));
    };
    auto [l0, r0] = sides();
    mat->SetMainTextureOffset({0.5f, 0.0f});
    auto [l1, r1] = sides();
    // Makes the swap below mean something: if both sides had one colour, the two equalities would
    // hold without any scrolling.
    EXPECT_NE(l0, r0);
    EXPECT_EQ(l1, r0);
    EXPECT_EQ(r1, l0);
}

TEST_F(GlRenderTest, ContentShadersReadMaterialAndBlockPropertiesByName) {
    ShaderSource src;
    src.vertex = ShaderLibrary::Find("Unlit")->vertex;
    src.fragment = R"(#version 300 es
precision highp float;
uniform mat4 _Warp;
uniform float _Gain;
uniform vec4 _Tint;
out vec4 fragColor;
void main() { fragColor = vec4((_Warp * vec4(1.0, 0.0, 0.0, 0.0)).xyz * _Gain + _Tint.rgb, 1.0); }
)";
    ASSERT_TRUE(ShaderLibrary::Register("Test/Warp", src));
    MakeCamera();
    auto mat = Material::Create("Test/Warp", "warp");
    glm::mat4 warp(0.0f);
    // glm matrices are indexed by column, and multiplying by (1, 0, 0, 0) picks column 0, so the
    // shader gets (0, 1, 0) before the gain.
    warp[0] = glm::vec4(0, 1, 0, 0);  // x goes to green
    mat->SetMatrix("_Warp", warp);
    mat->SetFloat("_Gain", 0.5f);
    MeshRenderer* box = MakeBox({0, 0, 5}, mat);
    // Nothing has set _Tint yet and it counts as zero, leaving the gain of 0.5 on green.
    ExpectColor(Centre(), {0, 0.5f, 0});
    MaterialPropertyBlock block;
    block.SetFloat("_Gain", 1.0f);
    block.SetColor("_Tint", {0.5f, 0, 0, 1});
    box->SetPropertyBlock(block);
    // The block raises the gain to 1 and adds 0.5 red, while _Warp still comes from the material:
    // (0, 1, 0) * 1 + (0.5, 0, 0).
    ExpectColor(Centre(), {0.5f, 1, 0});
    EXPECT_FALSE(ShaderLibrary::Register("Test/Empty", {}));
}

TEST_F(GlRenderTest, LinesTrailsAndParticlesReachThePicture) {
    LogCapture logs;
    MakeCamera();
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions({{-5, 1, 5}, {5, 1, 5}});
    line->startWidth = line->endWidth = 0.6f;
    line->startColor = line->endColor = {1, 0, 0, 1};
    auto* trailGo = GameObject::Create("trail");
    auto* trail = trailGo->AddComponent<TrailRenderer>();
    trail->startWidth = trail->endWidth = 0.6f;
    trail->startColor = trail->endColor = {0, 1, 0, 1};
    auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
    // The single particle from Emit should be the only one. Zero speed and no fading keep it at
    // its place in full blue until the picture is read.
    ps->playOnAwake = false;
    ps->startSpeed = 0.0f;
    ps->startSize = 1.5f;
    ps->fadeOut = false;
    ps->startColor = {0, 0, 1, 1};
    ps->transform()->SetPosition({0, -1, 5});
    // Moves the object 1 m a frame from x = -5 to 5, so the trail crosses the centre column where
    // the rows are sampled.
    for (int i = 0; i <= 10; ++i) {
        trailGo->transform()->SetPosition({-5.0f + static_cast<float>(i), 0, 5});
        Frames(1);
    }
    ps->Emit(1);
    Frames(1);
    const Image img = Shot();
    // At 5 m a 60 degree view is 5.77 m high over 48 pixels: 1 m is about 8.3 pixels.
    auto row = [&](float y) { return img.At(img.width / 2, img.height / 2 - static_cast<int>(y * 8.3f)); };
    ExpectColor(row(1.0f), {1, 0, 0});
    ExpectColor(row(0.0f), {0, 1, 0});
    ExpectColor(row(-1.0f), {0, 0, 1});
    EXPECT_EQ(logs.Count(LogLevel::Error), 0u);
}

// Hand-made draw lists stand in for the UI.
class ListOverlay : public ScreenOverlay {
  public:
    UiDrawList list;
    int order = 0;
    int OverlayOrder() const override { return order; }
    void BuildOverlay(UiDrawList& out, glm::ivec2) override { out = list; }
    // Adds one rectangle as four vertices, two triangles and its own command; a is the bottom-left
    // corner and b the top-right, in pixels. The default clip has a negative size, which leaves
    // the quad unclipped.
    void Quad(glm::vec2 a, glm::vec2 b, glm::u8vec4 c, std::shared_ptr<Texture> tex = nullptr,
              bool red = false, glm::vec4 clip = {0, 0, -1, -1}) {
        // Both start positions are taken before anything is appended. A second quad gets base 4
        // and firstIndex 6, so its indices are 4, 5, 6, 4, 6, 7.
        const auto base = static_cast<std::uint32_t>(list.vertices.size());
        list.vertices.push_back({{a.x, a.y}, {0, 0}, c});
        list.vertices.push_back({{a.x, b.y}, {0, 1}, c});
        list.vertices.push_back({{b.x, b.y}, {1, 1}, c});
        list.vertices.push_back({{b.x, a.y}, {1, 0}, c});
        UiDrawCommand cmd;
        cmd.texture = std::move(tex);
        cmd.firstIndex = static_cast<std::uint32_t>(list.indices.size());
        cmd.indexCount = 6;
        cmd.clip = clip;
        cmd.alphaFromRed = red;
        list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        list.commands.push_back(cmd);
    }
};

TEST_F(GlRenderTest, OverlaysDrawOverTheSceneBottomLeftOriginWithScissorAndGlyphCoverage) {
    MakeCamera({0, 0, 0}, {0, 0, 0, 1});
    MakeBox({0, 0, 8}, Flat({1, 1, 1, 1}), glm::vec3(10.0f));
    ListOverlay back, front;
    front.order = 1;
    // Plain half-transparent red over the bottom-left quarter.
    back.Quad({0, 0}, {32, 24}, {255, 0, 0, 128});
    // A coverage atlas: red channel 255 is full ink, the vertex colour gives the ink's colour.
    Image cover(1, 1, {255, 0, 0, 0});
    front.Quad({32, 24}, {64, 48}, {0, 0, 255, 255}, Texture::Create(cover), true);
    // Clipped to its left half.
    front.Quad({0, 24}, {32, 48}, {0, 255, 0, 255}, nullptr, false, {0, 24, 16, 24});
    RegisterOverlay(&front);
    RegisterOverlay(&back);
    Frames(1);
    // The overlays are locals registered by pointer, so they must be taken off the list before the
    // test returns.
    UnregisterOverlay(&front);
    UnregisterOverlay(&back);
    const Image img = Shot();
    // Overlays measure y from the bottom and images from the top: 10 up in a 48 high picture is
    // row 37.
    auto at = [&](int x, int yFromBottom) { return img.At(x, img.height - 1 - yFromBottom); };
    ExpectColor(at(10, 10), {1, 0.5f, 0.5f}, 4);  // red over white, half way
    ExpectColor(at(50, 40), {0, 0, 1});
    ExpectColor(at(8, 40), {0, 1, 0});
    ExpectColor(at(24, 40), {1, 1, 1});  // outside the scissor: the scene shows
    EXPECT_EQ(device->system().stats().overlayDrawCalls, 3);
}

TEST_F(GlRenderTest, ANewScreenSizeResizesThePicture) {
    MakeCamera({0, 0, 0}, {0, 1, 0, 1});
    // Draws once at the old size first, so the next frame has to resize an existing picture, not
    // just create one.
    Frames(1);
    Screen::SetSize({30, 70});  // as a window resize reports it
    Frames(1);
    const Image img = Shot();
    EXPECT_EQ(img.width, 30);
    EXPECT_EQ(img.height, 70);
    ExpectColor(img.At(29, 69), {0, 1, 0});
}

TEST_F(GlRenderTest, ScreenshotIsAReadablePng) {
    // Three different channel values, 51, 102 and 153 as bytes, would reveal channels swapped on
    // the way through the file.
    MakeCamera({0, 0, 0}, {0.2f, 0.4f, 0.6f, 1});
    Frames(1);
    const testsupport::TempDir scratch("taxi-shot");
    const auto path = scratch.path() / "shot.png";
    std::string why;
    ASSERT_TRUE(device->system().SaveScreenshot(path.string(), &why)) << why;
    Image back;
    ASSERT_TRUE(LoadImageFile(path.string(), back, &why)) << why;
    std::filesystem::remove(path);
    EXPECT_EQ(back.width, 64);
    EXPECT_EQ(back.height, 48);
    ExpectColor(back.At(5, 5), {0.2f, 0.4f, 0.6f});
}

}  // namespace

// The engine's quality levels: choosing one, and what each makes the renderer do (the size the world
// is drawn at, how far cameras see, vsync, particle caps) on a recording backend and on real GL.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/render/gl_render_backend.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/render_test_scene.h"
#include "platform/screen.h"
#include "platform/window/offscreen_context.h"
#include "platform/window/render_device.h"
#include "support/engine_fixture.h"

using namespace engine;
using rendertest::Flat;
using rendertest::MakeBox;
using rendertest::MakeCamera;

namespace {

// Keeps what the render system asked for.
class RecordingBackend final : public RenderBackend {
  public:
    glm::ivec2 screen{0}, render{0};
    int samples = -1;
    std::vector<glm::ivec4> viewports;
    std::vector<bool> vSyncCalls;
    int draws = 0;
    const char* name() const override { return "recording"; }
    void BeginFrame(glm::ivec2 s, glm::ivec2 r, int n) override {
        screen = s, render = r, samples = n;
        viewports.clear();
        draws = 0;
    }
    void SetVSync(bool on) override { vSyncCalls.push_back(on); }
    void BeginCamera(const CameraView& v, const Camera&) override { viewports.push_back(v.viewport); }
    void Draw(const CameraView&, const DrawItem&) override { draws++; }
    void DrawInstanced(const CameraView&, const DrawItem&, std::span<const InstanceData>) override {
        draws++;
    }
    void DrawEffect(const CameraView&, const Material&) override {}
    void DrawOverlay(const UiDrawList&, glm::ivec2) override {}
    void EndFrame() override {}
    bool ReadPixels(Image&) override { return false; }
};

class QualityTest : public testsupport::EngineTest {
  protected:
    void SetUp() override { Screen::SetSize({1280, 720}); }
    void TearDown() override {
        QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel);
        Screen::SetSize({1280, 720});
    }
};

TEST_F(QualityTest, LevelsRunFromWeakestToStrongestAndABadIndexChangesNothing) {
    const auto levels = QualitySettings::levels();
    ASSERT_GE(levels.size(), 8u);
    ASSERT_EQ(QualitySettings::names().size(), levels.size());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
    EXPECT_EQ(QualitySettings::names()[QualitySettings::kDefaultLevel], levels.back().name);
    for (std::size_t i = 1; i < levels.size(); ++i) {
        EXPECT_GE(levels[i].renderScale, levels[i - 1].renderScale) << levels[i].name;
        EXPECT_GE(levels[i].particleBudget, levels[i - 1].particleBudget) << levels[i].name;
        EXPECT_GE(levels[i].drawDistance, levels[i - 1].drawDistance) << levels[i].name;
    }
    EXPECT_FLOAT_EQ(levels.back().renderScale, 1.0f);
    EXPECT_LT(levels.front().renderScale, 1.0f);

    LogCapture log;
    QualitySettings::SetQualityLevel(2);
    for (int bad : {-1, static_cast<int>(levels.size()), 1000}) QualitySettings::SetQualityLevel(bad);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
}

TEST_F(QualityTest, TheLevelSetsRenderSizeViewportsFarClipAndVsync) {
    auto owned = std::make_unique<RecordingBackend>();
    RecordingBackend& rec = *owned;
    RenderSystem system(std::move(owned));
    engine.AddSystem(&system);
    Camera* cam = MakeCamera();
    cam->rect = {0.5f, 0.0f, 0.5f, 1.0f};  // the right half
    cam->farClipPlane = 100.0f;
    MakeBox({0, 0, 80}, Flat({1, 1, 1, 1}));  // inside the full far clip, beyond half of it

    struct Case {
        int level;
        glm::ivec2 render;
        glm::ivec4 viewport;
        int draws;
        int samples;
    };
    // Lowest: half size, half the far clip, no multisampling (nor on the next); the strongest: native,
    // everything, 4x.
    const Case cases[] = {{0, {640, 360}, {320, 0, 320, 360}, 0, 0},
                          {1, {768, 432}, {384, 0, 384, 432}, 0, 0},
                          {2, {858, 482}, {429, 0, 429, 482}, 0, 4},
                          {QualitySettings::kDefaultLevel, {1280, 720}, {640, 0, 640, 720}, 1, 4}};
    for (const Case& c : cases) {
        QualitySettings::SetQualityLevel(c.level);
        Frames(1);
        SCOPED_TRACE(QualitySettings::current().name);
        EXPECT_EQ(rec.screen, glm::ivec2(1280, 720));
        EXPECT_EQ(rec.render, c.render);
        EXPECT_EQ(system.stats().renderSize, c.render);
        ASSERT_EQ(rec.viewports.size(), 1u);
        EXPECT_EQ(rec.viewports[0], c.viewport);
        EXPECT_EQ(rec.draws, c.draws);
        EXPECT_EQ(rec.samples, c.samples);
    }
    // Vsync is told on the first frame and then only when a level changes it.
    Frames(2);
    QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel - 1);  // vsync as before
    Frames(1);
    EXPECT_EQ(rec.vSyncCalls, (std::vector<bool>{false, true}));
    engine.RemoveSystem(&system);
}

TEST_F(QualityTest, ParticleCapsFollowTheBudgetAndSmallEffectsKeepOne) {
    auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->maxParticles = 200;
    QualitySettings::SetQualityLevel(0);
    ps->Emit(500);
    EXPECT_EQ(ps->particleCount(), QualitySettings::ParticleCap(200));
    EXPECT_LT(ps->particleCount(), 200);
    EXPECT_EQ(QualitySettings::ParticleCap(1), 1);
    EXPECT_EQ(QualitySettings::ParticleCap(0), 0);
    QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel);
    ps->Emit(500);
    EXPECT_EQ(ps->particleCount(), 200);
}

// Counts pixels that are neither the black background nor the white box: the blend of a scaled-up
// edge.
int EdgeBlends(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const int r = img.At(x, y).r;
            if (r > 8 && r < 247) n++;
        }
    return n;
}

TEST_F(QualityTest, GlDrawsTheWorldSmallerAndScalesItUpToScreenshotsOfTheScreenSize) {
    std::string why;
    auto device = RenderDevice::CreateOffscreen({101, 77}, &why);
    if (!device) GTEST_SKIP() << "no offscreen GL ES context on this machine: " << why;
    engine.AddSystem(&device->system());
    MakeCamera();
    auto* box = MakeBox({0.13f, 0.07f, 4}, Flat({1, 1, 1, 1}));
    box->transform()->SetRotation(glm::angleAxis(0.3f, glm::vec3(0, 0, 1)));
    auto& gl = dynamic_cast<GlRenderBackend&>(device->system().backend());

    Image sharp, soft;
    Frames(1);
    ASSERT_TRUE(device->system().Screenshot(sharp));
    EXPECT_EQ(gl.renderSize(), glm::ivec2(101, 77));
    QualitySettings::SetQualityLevel(0);
    Frames(1);
    ASSERT_TRUE(device->system().Screenshot(soft));
    EXPECT_EQ(gl.renderSize(), glm::ivec2(51, 39));
    EXPECT_EQ(soft.width, 101);
    EXPECT_EQ(soft.height, 77);
    // The same box in the same place, its edges smeared by the upscale.
    EXPECT_EQ(soft.At(50, 38), sharp.At(50, 38));
    EXPECT_GT(EdgeBlends(soft), 2 * EdgeBlends(sharp) + 20);
    // Multisampled and scaled: resolved at its own size first, then scaled up.
    LogCapture logs;
    Image both;
    QualitySettings::SetQualityLevel(2);
    Frames(1);
    ASSERT_TRUE(device->system().Screenshot(both));
    EXPECT_EQ(gl.renderSize(), glm::ivec2(68, 52));
    EXPECT_EQ(gl.samples(), 4);
    EXPECT_EQ(both.width, 101);
    EXPECT_EQ(both.At(50, 38), sharp.At(50, 38));
    EXPECT_EQ(logs.Count(LogLevel::Error), 0u) << "no GL error from the resolve";
    engine.RemoveSystem(&device->system());
}

// The GL backend with the samples pinned, whatever the quality level asks for.
class PinnedSamples final : public RenderBackend {
  public:
    PinnedSamples(std::unique_ptr<GlRenderBackend> gl, int samples) : gl_(std::move(gl)), samples_(samples) {}
    GlRenderBackend& gl() { return *gl_; }
    const char* name() const override { return gl_->name(); }
    void BeginFrame(glm::ivec2 s, glm::ivec2 r, int) override { gl_->BeginFrame(s, r, samples_); }
    void BeginCamera(const CameraView& v, const Camera& c) override { gl_->BeginCamera(v, c); }
    void Draw(const CameraView& v, const DrawItem& d) override { gl_->Draw(v, d); }
    void DrawInstanced(const CameraView& v, const DrawItem& d, std::span<const InstanceData> m) override {
        gl_->DrawInstanced(v, d, m);
    }
    void DrawEffect(const CameraView& v, const Material& m) override { gl_->DrawEffect(v, m); }
    void DrawOverlay(const UiDrawList& l, glm::ivec2 s) override { gl_->DrawOverlay(l, s); }
    void EndFrame() override { gl_->EndFrame(); }
    bool ReadPixels(Image& out) override { return gl_->ReadPixels(out); }

  private:
    std::unique_ptr<GlRenderBackend> gl_;
    int samples_;
};

// A wire a third of a pixel thick, across the picture at a slant: single-sampled it breaks into
// dots of full white and nothing between; multisampled every pixel it crosses is partly covered.
TEST_F(QualityTest, MultisamplingKeepsAThinSlantedWireWholeAndWithoutItTheWireBreaksIntoDots) {
    std::string why;
    std::unique_ptr<OffscreenContext> ctx = OffscreenContext::Create(&why);
    if (!ctx) GTEST_SKIP() << "no offscreen GL ES context on this machine: " << why;
    Screen::SetSize({96, 64});
    MakeCamera();
    // At 4 m a 60 degree view is 4.6 m high over 64 pixels: 0.024 m is a third of a pixel.
    auto* wire = MakeBox({0, 0, 4}, Flat({1, 1, 1, 1}), glm::vec3(0.024f, 8.0f, 0.024f));
    wire->transform()->SetRotation(glm::angleAxis(1.1f, glm::vec3(0, 0, 1)));
    struct Shot {
        int partial = 0, full = 0, samples = 0;
    };
    auto shoot = [&](int samples) {
        auto gl = GlRenderBackend::Create(*ctx, &why);
        EXPECT_NE(gl, nullptr) << why;
        Shot out;
        if (!gl) return out;
        auto pinned = std::make_unique<PinnedSamples>(std::move(gl), samples);
        PinnedSamples& backend = *pinned;
        RenderSystem system(std::move(pinned));
        engine.AddSystem(&system);
        Frames(1);
        Image img;
        EXPECT_TRUE(system.Screenshot(img));
        engine.RemoveSystem(&system);
        out.samples = backend.gl().samples();
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const int r = img.At(x, y).r;
                out.partial += r > 8 && r < 247;
                out.full += r >= 247;
            }
        return out;
    };
    const Shot off = shoot(0);
    EXPECT_EQ(off.samples, 0);
    EXPECT_EQ(off.partial, 0);
    EXPECT_GT(off.full, 0);
    EXPECT_LT(off.full, 96 / 2) << "a third of a pixel wide: most columns it crosses miss it";
    GLint offered = 0;
    ASSERT_TRUE(ctx->MakeCurrent());
    glGetIntegerv(GL_MAX_SAMPLES, &offered);
    if (offered < 4) GTEST_SKIP() << "this GL offers " << offered << " samples at most";
    const Shot on = shoot(4);
    EXPECT_EQ(on.samples, 4);
    EXPECT_GT(on.partial, 96 * 3 / 4) << "a partly covered pixel in most columns the wire crosses";
}

}  // namespace

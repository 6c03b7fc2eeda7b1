// The engine's quality levels: choosing one, and what each makes the renderer do (the size the world
// is drawn at, how far cameras see, vsync, particle caps) on a recording backend and on real GL.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/physics/layer_mask.h"
#include "platform/render/full_screen_effect.h"
#include "platform/render/gl_render_backend.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/render_test_scene.h"
#include "platform/screen.h"
#include "platform/window/offscreen_context.h"
#include "platform/window/render_device.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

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
    int draws = 0, effects = 0;
    const char* name() const override { return "recording"; }
    void BeginFrame(glm::ivec2 s, glm::ivec2 r, int n) override {
        screen = s, render = r, samples = n;
        // The per-frame records restart here, but vSyncCalls is kept, because the tests look at
        // its history over many frames.
        viewports.clear();
        draws = effects = 0;
    }
    void SetVSync(bool on) override { vSyncCalls.push_back(on); }
    void BeginCamera(const CameraView& v, const Camera&) override { viewports.push_back(v.viewport); }
    void Draw(const CameraView&, const DrawItem&) override { draws++; }
    // A batch counts as one draw, however many instances it holds.
    void DrawInstanced(const CameraView&, const DrawItem&, std::span<const InstanceData>) override {
        draws++;
    }
    void DrawEffect(const CameraView&, const Material&) override { effects++; }
    void DrawOverlay(const UiDrawList&, glm::ivec2) override {}
    void EndFrame() override {}
    bool ReadPixels(Image&) override { return false; }
};

// The levels, the level in force, the asset root and the screen size are static state that
// outlives a test. TearDown puts them back, and tests rely on that: SetUp restores the levels'
// values but does not choose a level.
class QualityTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        QualitySettings::ResetLevels();
        Screen::SetSize({1280, 720});
    }
    void TearDown() override {
        QualitySettings::ResetLevels();
        QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel);
        Resources::SetRoot({});
        Screen::SetSize({1280, 720});
    }
};

constexpr int kOverhang = 17;  // awnings, balconies and cables

// A weaker level never keeps more than a stronger one, in anything it cuts.
void ExpectEachLevelCutsAtLeastAsMuchAsTheNext(std::span<const QualityLevel> levels) {
    // Comparing neighbours is enough, since the order carries along the list. The flags compare as
    // false below true, so an effect kept by a weak level and dropped by a stronger one fails too.
    for (std::size_t i = 1; i < levels.size(); ++i) {
        const QualityLevel &weak = levels[i - 1], &strong = levels[i];
        SCOPED_TRACE(weak.name + " below " + strong.name);
        EXPECT_LE(weak.renderScale, strong.renderScale);
        EXPECT_LE(weak.particleBudget, strong.particleBudget);
        EXPECT_LE(weak.drawDistance, strong.drawDistance);
        EXPECT_LE(weak.msaaSamples, strong.msaaSamples);
        EXPECT_LE(weak.fullScreenEffects, strong.fullScreenEffects);
        for (int layer = 0; layer < kQualityLayerCount; ++layer)
            EXPECT_LE(weak.layerDetailDistance[layer], strong.layerDetailDistance[layer])
                << "layer " << layer;
    }
    // A list of identical levels would pass the loop above, so the two ends are checked to differ.
    EXPECT_FLOAT_EQ(levels.back().renderScale, 1.0f);
    EXPECT_LT(levels.front().renderScale, 1.0f);
    EXPECT_FALSE(levels.front().fullScreenEffects);
    EXPECT_TRUE(levels.back().fullScreenEffects);
    EXPECT_LT(levels.front().layerDetailDistance[kOverhang], levels.back().layerDetailDistance[kOverhang]);
    // The buildings and the ground go only at the far clip.
    for (const QualityLevel& l : levels) EXPECT_EQ(l.layerDetailDistance[Layers::Default], kNoDetailCull);
}

// Applies the same ordering rules to the levels built into the code and to the file that ships, so
// neither can be retuned out of order.
TEST_F(QualityTest, LevelsRunFromWeakestToStrongestAndABadIndexChangesNothing) {
    const auto levels = QualitySettings::levels();
    ASSERT_EQ(levels.size(), static_cast<std::size_t>(QualitySettings::kLevelCount));
    ASSERT_EQ(QualitySettings::names().size(), levels.size());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
    EXPECT_EQ(QualitySettings::names()[QualitySettings::kDefaultLevel], levels.back().name);
    {
        SCOPED_TRACE("built in");
        ExpectEachLevelCutsAtLeastAsMuchAsTheNext(levels);
    }
    // LoadLevels without an argument reads through Resources, so the root must point at the
    // shipped assets first.
    Resources::SetRoot(TAXI_TEST_ASSET_DIR);
    {
        SCOPED_TRACE("shipped file");
        ASSERT_TRUE(QualitySettings::LoadLevels());
        ExpectEachLevelCutsAtLeastAsMuchAsTheNext(QualitySettings::levels());
    }

    LogCapture log;
    QualitySettings::SetQualityLevel(2);
    // With 8 levels the valid indices are 0 to 7. Each of -1, 8 and 1000 logs one warning, and
    // level 2 stays in force.
    for (int bad : {-1, static_cast<int>(levels.size()), 1000}) QualitySettings::SetQualityLevel(bad);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
}

TEST_F(QualityTest, TheLevelSetsRenderSizeViewportsFarClipAndVsync) {
    auto owned = std::make_unique<RecordingBackend>();
    // Taken before the move below; the backend stays at the same address when the system takes
    // ownership, so the test can go on reading it.
    RecordingBackend& rec = *owned;
    RenderSystem system(std::move(owned));
    engine.AddSystem(&system);
    Camera* cam = MakeCamera();
    // Given as fractions of the picture, so the viewport must follow the scaled size: at 640 wide
    // the right half starts at 320, at 1280 it starts at 640.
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
        // A new level needs no other call: the next frame picks it up.
        QualitySettings::SetQualityLevel(c.level);
        Frames(1);
        SCOPED_TRACE(QualitySettings::current().name);
        EXPECT_EQ(rec.screen, glm::ivec2(1280, 720));
        // Sizes that don't come out whole are rounded to the nearest pixel: 858 by 482 is what a
        // scale of 0.67 gives, from 857.6 and 482.4.
        EXPECT_EQ(rec.render, c.render);
        EXPECT_EQ(system.stats().renderSize, c.render);
        ASSERT_EQ(rec.viewports.size(), 1u);
        EXPECT_EQ(rec.viewports[0], c.viewport);
        EXPECT_EQ(rec.draws, c.draws);
        EXPECT_EQ(rec.samples, c.samples);
    }
    // Vsync is told on the first frame and then only when a level changes it.
    Frames(2);
    // A level change that leaves vsync alone must not reach the backend as a call.
    QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel - 1);  // vsync as before
    Frames(1);
    // Level 0 sends false on the first frame, levels 1 and 2 agree with it and send nothing, the
    // default level sends true, and the level below it changes nothing. That makes two calls over
    // seven frames.
    EXPECT_EQ(rec.vSyncCalls, (std::vector<bool>{false, true}));
    // The engine must drop its pointer before the local system is destroyed.
    engine.RemoveSystem(&system);
}

TEST_F(QualityTest, ParticleCapsFollowTheBudgetAndSmallEffectsKeepOne) {
    auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->maxParticles = 200;
    QualitySettings::SetQualityLevel(0);
    // Asks for more than either cap, so the count that results is the cap itself. maxParticles
    // stays at 200 and the level's share is worked out from it.
    ps->Emit(500);
    EXPECT_EQ(ps->particleCount(), QualitySettings::ParticleCap(200));
    EXPECT_LT(ps->particleCount(), 200);
    // A fraction of a single particle would otherwise round down to none and make a one-particle
    // effect vanish. A cap of 0 means none and stays 0.
    EXPECT_EQ(QualitySettings::ParticleCap(1), 1);
    EXPECT_EQ(QualitySettings::ParticleCap(0), 0);
    QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel);
    // The particles from the first Emit are still there, so this tops them up to 200: the larger
    // cap applies as soon as the level changes.
    ps->Emit(500);
    EXPECT_EQ(ps->particleCount(), 200);
}

// The far clip is first scaled by the level's draw distance, then the layer's detail distance is
// applied if it is nearer. On level 0 a 300 m clip becomes 150 m and the overhang's 40 m wins; a
// 60 m clip becomes 30 m, which is nearer than 40 and wins instead.
TEST_F(QualityTest, CullDistanceIsTheFarClipOrTheNearerDetailDistanceOfTheLayer) {
    struct Case {
        int level, layer;
        float farClip, expected;
    };
    const Case cases[] = {
        {0, kOverhang, 300, 40},            // detail: its own 40 m inside the 150 m far clip
        {0, Layers::Pedestrian, 300, 50},   // the street group
        {0, Layers::Obstacle, 300, 50},     //
        {0, Layers::Default, 300, 150},     // buildings and ground: the far clip only
        {0, Layers::NpcCar, 300, 150},      // cars are not detail
        {0, kOverhang, 60, 30},             // a far clip nearer than the detail distance wins
        {0, -1, 300, 150},                  // a layer out of range is never detail
        {0, kQualityLayerCount, 300, 150},  //
        {7, kOverhang, 300, 150},
        {7, Layers::Default, 300, 300},
        {7, kOverhang, 100, 100},
        {1, kOverhang, 120, 50},  // the Low tier's level and fog
    };
    for (const Case& c : cases) {
        QualitySettings::SetQualityLevel(c.level);
        EXPECT_FLOAT_EQ(QualitySettings::CullDistance(c.layer, c.farClip), c.expected)
            << "level " << c.level << ", layer " << c.layer << ", far clip " << c.farClip;
    }
    // A group the file adds counts at once for its layer, on the level in force.
    QualitySettings::SetQualityLevel(3);
    // Entries match levels by position, so three empty objects lead up to level 3, the one in
    // force. The file's groups replace the built-in ones altogether, so the overhang layer loses
    // its detail distance and falls back to the scaled far clip: 300 m gives 240 m, a factor of
    // 0.8.
    ASSERT_TRUE(QualitySettings::LoadLevels(nlohmann::json::parse(R"({
        "detailGroups": [{"name": "Signs", "layers": {"Sign": 20}}],
        "levels": [{}, {}, {}, {"detailDistance": {"Signs": 25}}]
    })")));
    EXPECT_FLOAT_EQ(QualitySettings::CullDistance(20, 300), 25);
    EXPECT_FLOAT_EQ(QualitySettings::CullDistance(kOverhang, 300), 240) << "no longer in a group";
}

// Mixes good and bad fields in one document. Each field stands or falls alone: the load still
// succeeds, good values are taken, and each refused or absent one leaves the built-in value and a
// line in the log.
TEST_F(QualityTest, ABadOrMissingFieldInTheLevelsFileIsLoggedAndKeepsTheBuiltInValue) {
    // Copied before the load, which overwrites the levels that levels() shows.
    const QualityLevel builtIn0 = QualitySettings::levels()[0], builtIn1 = QualitySettings::levels()[1];
    LogCapture log;
    ASSERT_TRUE(QualitySettings::LoadLevels(nlohmann::json::parse(R"({
        "detailGroups": [
            {"name": "Fine", "layers": {"Overhang": 17, "Default": 0}},
            {"name": "Street", "layers": {"Pedestrian": 13, "Again": 17, "Far": 40}},
            {"name": "Fine", "layers": {"Water": 4}},
            {"layers": {"Water": 4}}
        ],
        "levels": [
            {"name": "Weakest", "renderScale": 0, "particleBudget": 0.1, "drawDistance": "far", "vSync": 1,
             "msaaSamples": 3, "fullScreenEffects": false, "detailDistance": {"Fine": -5, "Street": 30},
             "shadows": true},
            {"renderScale": 0.55, "particleBudget": 0.3, "drawDistance": 0.55, "vSync": false,
             "fullScreenEffects": false, "detailDistance": {"Street": 45, "Trees": 10}},
            "not a level"
        ],
        "comment": "x"
    })")));
    const auto levels = QualitySettings::levels();
    // Taken.
    EXPECT_EQ(levels[0].name, "Weakest");
    // A good field counts even though its neighbours in the same entry are refused.
    EXPECT_FLOAT_EQ(levels[0].particleBudget, 0.1f);
    EXPECT_FLOAT_EQ(levels[0].layerDetailDistance[Layers::Pedestrian], 30);
    EXPECT_FLOAT_EQ(levels[1].renderScale, 0.55f);
    EXPECT_FLOAT_EQ(levels[1].layerDetailDistance[Layers::Pedestrian], 45);
    // Kept.
    EXPECT_FLOAT_EQ(levels[0].renderScale, builtIn0.renderScale);
    EXPECT_FLOAT_EQ(levels[0].drawDistance, builtIn0.drawDistance);
    EXPECT_EQ(levels[0].vSync, builtIn0.vSync);
    EXPECT_EQ(levels[0].msaaSamples, builtIn0.msaaSamples);
    // The file's group Fine does take layer 17, but its -5 is refused, so the layer keeps the
    // distance it had before.
    EXPECT_FLOAT_EQ(levels[0].layerDetailDistance[kOverhang], builtIn0.layerDetailDistance[kOverhang]);
    EXPECT_EQ(levels[1].name, builtIn1.name);
    EXPECT_EQ(levels[1].msaaSamples, builtIn1.msaaSamples);
    EXPECT_FLOAT_EQ(levels[1].layerDetailDistance[kOverhang], builtIn1.layerDetailDistance[kOverhang]);
    EXPECT_EQ(levels[2].name, "Low") << "an entry that is not a level keeps the whole level";
    EXPECT_EQ(levels[7].name, "Very High") << "levels the file leaves out keep theirs";
    // Refused layers: the default layer, one already in a group, one out of range; a second "Fine".
    EXPECT_EQ(levels[0].layerDetailDistance[Layers::Default], kNoDetailCull);
    EXPECT_EQ(levels[0].layerDetailDistance[Layers::Water], kNoDetailCull);
    EXPECT_EQ(levels[0].layerDetailDistance[Layers::Obstacle], kNoDetailCull)
        << "the file's Street has no 14";
    // The first Fine and Street remain. The second Fine and the group with no name are dropped
    // whole, which is why Water ends up in no group.
    ASSERT_EQ(QualitySettings::detailGroups().size(), 2u);
    // Of Street's three layers only 13 is left: 17 already belongs to Fine, and 40 is past the
    // last layer, 31.
    EXPECT_EQ(QualitySettings::detailGroups()[1].layers, 1u << Layers::Pedestrian);

    // Levels are numbered from 0 in these messages, as in SetQualityLevel. The check looks for
    // parts of lines, so the text around them is free to change.
    for (const char* said :
         {"field \"renderScale\" should be a number from 0.25 to 1, not 0", "field \"drawDistance\"",
          "field \"vSync\" should be true or false, not 1", "\"msaaSamples\" should be 0, 2, 4 or 8, not 3",
          "field \"Fine\" should be a number", "unknown field \"shadows\"", "layer 0 holds the buildings",
          "layer 17 is already in another group", "layer \"Far\" should be a number from 0 to 31",
          "group \"Fine\" named twice", "a group needs a \"name\"", "level 1 (Very Low)] no field \"name\"",
          "level 1 (Very Low)] no field \"msaaSamples\"", "no detail distance for \"Fine\"",
          "unknown field \"Trees\"", "lists 3 levels, not 8", "unknown field \"comment\"",
          "level 2 (Low)] the asset should be a JSON object"})
        EXPECT_TRUE(log.ContainsSubstring(said)) << said;
}

TEST_F(QualityTest, TheShippedLevelsFileReadsCleanlyAndTheBuiltInLevelsAreTheSame) {
    // The built-in levels are what a broken file leaves: they must not drift from the tuning.
    const std::vector<QualityLevel> builtIn(QualitySettings::levels().begin(),
                                            QualitySettings::levels().end());
    Resources::SetRoot(TAXI_TEST_ASSET_DIR);
    LogCapture log;
    ASSERT_TRUE(QualitySettings::LoadLevels());
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    const auto loaded = QualitySettings::levels();
    for (std::size_t i = 0; i < builtIn.size(); ++i) {
        SCOPED_TRACE(builtIn[i].name);
        EXPECT_EQ(loaded[i].name, builtIn[i].name);
        EXPECT_FLOAT_EQ(loaded[i].renderScale, builtIn[i].renderScale);
        EXPECT_FLOAT_EQ(loaded[i].particleBudget, builtIn[i].particleBudget);
        EXPECT_FLOAT_EQ(loaded[i].drawDistance, builtIn[i].drawDistance);
        EXPECT_EQ(loaded[i].vSync, builtIn[i].vSync);
        EXPECT_EQ(loaded[i].msaaSamples, builtIn[i].msaaSamples);
        EXPECT_EQ(loaded[i].fullScreenEffects, builtIn[i].fullScreenEffects);
        // Compares the whole array at once, so a distance that differs on any single layer fails.
        EXPECT_EQ(loaded[i].layerDetailDistance, builtIn[i].layerDetailDistance);
    }
}

// Covers no file, JSON cut short, a top level that is not an object, and levels that are not a
// list. Unlike a single bad field, these fail the load and bring back the built-in levels as a
// whole.
TEST_F(QualityTest, ABrokenOrMissingLevelsFileIsReportedAndTheBuiltInLevelsStand) {
    const testsupport::TempDir scratch("taxi-levels");
    std::filesystem::create_directories(scratch / "Quality");
    Resources::SetRoot(scratch.path());
    // A plain number copied now, because the loads below change the levels.
    const float builtInDraw = QualitySettings::levels()[0].drawDistance;
    QualitySettings::SetQualityLevel(0);
    for (const char* text : {"", "{\"levels\": [", "[1, 2]", "{\"levels\": {}}"}) {
        SCOPED_TRACE(text);
        // A good file first, so that falling back shows.
        ASSERT_TRUE(
            QualitySettings::LoadLevels(nlohmann::json::parse(R"({"levels": [{"drawDistance": 0.2}]})")));
        // Confirms that the good file took hold; otherwise finding the built-in value later would
        // prove nothing.
        ASSERT_FLOAT_EQ(QualitySettings::current().drawDistance, 0.2f);
        // A new capture each time round, so an error from an earlier case cannot satisfy this one.
        LogCapture log;
        if (*text)
            std::ofstream(scratch / "Quality" / "Levels.json") << text;
        else
            std::filesystem::remove(scratch / "Quality" / "Levels.json");
        EXPECT_FALSE(QualitySettings::LoadLevels());
        EXPECT_GE(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.ContainsSubstring("built-in levels"));
        // The level in force must show the built-in value again straight away, not the 0.2 from
        // the good load.
        EXPECT_FLOAT_EQ(QualitySettings::current().drawDistance, builtInDraw);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 0) << "the level in force stays";
        EXPECT_EQ(QualitySettings::levels().size(), static_cast<std::size_t>(QualitySettings::kLevelCount));
    }
}

// Steps through every level with one effect on the camera and compares the backend's count with
// the level's own flag.
TEST_F(QualityTest, FullScreenEffectsRunOnlyOnLevelsThatKeepThem) {
    auto owned = std::make_unique<RecordingBackend>();
    RecordingBackend& rec = *owned;
    RenderSystem system(std::move(owned));
    engine.AddSystem(&system);
    Camera* cam = MakeCamera();
    cam->gameObject()->AddComponent<FullScreenEffect>()->material = Material::Create("Effect/Tint");
    for (int level = 0; level < QualitySettings::kLevelCount; ++level) {
        QualitySettings::SetQualityLevel(level);
        Frames(1);
        EXPECT_EQ(rec.effects, QualitySettings::levels()[level].fullScreenEffects ? 1 : 0) << level;
    }
    // The loop climbs to the strongest level, so going back to 0 shows that an effect already
    // running is dropped as well.
    QualitySettings::SetQualityLevel(0);
    Frames(1);
    EXPECT_EQ(rec.effects, 0);
    engine.RemoveSystem(&system);
}

// Counts pixels that are neither the black background nor the white box: the blend of a scaled-up
// edge.
int EdgeBlends(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Background and box are both grey tones, so red alone tells the brightness. The
            // limits of 8 and 247 keep near-black and near-white from counting as blends.
            const int r = img.At(x, y).r;
            if (r > 8 && r < 247) n++;
        }
    return n;
}

TEST_F(QualityTest, GlDrawsTheWorldSmallerAndScalesItUpToScreenshotsOfTheScreenSize) {
    std::string why;
    // Odd sizes make the scaled size depend on rounding: half of 101 by 77 is 50.5 by 38.5, which
    // becomes 51 by 39.
    auto device = RenderDevice::CreateOffscreen({101, 77}, &why);
    if (!device) GTEST_SKIP() << "no offscreen GL ES context on this machine: " << why;
    engine.AddSystem(&device->system());
    MakeCamera();
    auto* box = MakeBox({0.13f, 0.07f, 4}, Flat({1, 1, 1, 1}));
    // A tilted box has edges that cut through pixels on all four sides, which gives the upscale
    // something to smear.
    box->transform()->SetRotation(glm::angleAxis(0.3f, glm::vec3(0, 0, 1)));
    // Casting to a reference throws if the device runs on some other backend, so the test cannot
    // carry on with a wrong pointer.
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
    // The sharp picture is multisampled at the default level and so has some blended edge pixels
    // of its own. The soft one must have clearly more, not merely some.
    EXPECT_GT(EdgeBlends(soft), 2 * EdgeBlends(sharp) + 20);
    // Multisampled and scaled: resolved at its own size first, then scaled up.
    LogCapture logs;
    Image both;
    // Level 2 combines a reduced size with 4 samples, so both steps have to work together. The
    // scale of 0.67 gives 67.7 by 51.6, rounded to 68 by 52.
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
    // Lets a test ask the real backend how many samples it ended up with, which may differ from
    // what was requested.
    GlRenderBackend& gl() { return *gl_; }
    const char* name() const override { return gl_->name(); }
    // The one call that is altered: the count from the quality level is ignored and the pinned one
    // passed on. The drawing calls go through unchanged.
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
    // The test makes its own context rather than a RenderDevice so that it can build a separate
    // backend for each sample count on it.
    std::unique_ptr<OffscreenContext> ctx = OffscreenContext::Create(&why);
    if (!ctx) GTEST_SKIP() << "no offscreen GL ES context on this machine: " << why;
    Screen::SetSize({96, 64});
    MakeCamera();
    // At 4 m a 60 degree view is 4.6 m high over 64 pixels: 0.024 m is a third of a pixel.
    auto* wire = MakeBox({0, 0, 4}, Flat({1, 1, 1, 1}), glm::vec3(0.024f, 8.0f, 0.024f));
    // 1.1 radians is 63 degrees from upright, so the 8 m wire spans about 7.1 m sideways. The view
    // is 6.9 m wide at that depth, so the wire crosses all 96 columns, which the limits below
    // count on.
    wire->transform()->SetRotation(glm::angleAxis(1.1f, glm::vec3(0, 0, 1)));
    struct Shot {
        int partial = 0, full = 0, samples = 0;
    };
    // Renders the same scene once with a system and backend of its own and sorts the pixels into
    // partly and fully lit.
    auto shoot = [&](int samples) {
        auto gl = GlRenderBackend::Create(*ctx, &why);
        EXPECT_NE(gl, nullptr) << why;
        Shot out;
        // The lambda returns a value, so a fatal ASSERT cannot be used in it; the failed EXPECT is
        // followed by an early return with zero counts instead.
        if (!gl) return out;
        auto pinned = std::make_unique<PinnedSamples>(std::move(gl), samples);
        PinnedSamples& backend = *pinned;
        RenderSystem system(std::move(pinned));
        engine.AddSystem(&system);
        Frames(1);
        Image img;
        EXPECT_TRUE(system.Screenshot(img));
        engine.RemoveSystem(&system);
        // Read while system, which owns the backend, is still in scope; the reference would dangle
        // after the return.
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
    // With one sample a pixel is either hit or missed, so nothing may lie in between.
    EXPECT_EQ(off.partial, 0);
    EXPECT_GT(off.full, 0);
    // Seen down a column the slanted wire is about 0.37 of a pixel high, so it hits a pixel centre
    // in roughly 36 of the 96 columns, under the limit of 48.
    EXPECT_LT(off.full, 96 / 2) << "a third of a pixel wide: most columns it crosses miss it";
    GLint offered = 0;
    // Querying GL needs a current context, so this makes sure of one now that the first backend is
    // gone.
    ASSERT_TRUE(ctx->MakeCurrent());
    glGetIntegerv(GL_MAX_SAMPLES, &offered);
    // Skips only the second half: the single-sampled checks above have already run and count on
    // any machine.
    if (offered < 4) GTEST_SKIP() << "this GL offers " << offered << " samples at most";
    const Shot on = shoot(4);
    EXPECT_EQ(on.samples, 4);
    // 72 of the 96 columns, leaving room for places where the wire slips between the sample
    // points.
    EXPECT_GT(on.partial, 96 * 3 / 4) << "a partly covered pixel in most columns the wire crosses";
}

}  // namespace

// Instanced batches on the real GL ES renderer (EGL surfaceless): each copy in one call shows its own
// colour and its own part of an atlas. Machines that cannot make a GL context skip these tests.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_test_scene.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/sprite_renderer.h"
#include "platform/screen.h"
#include "platform/window/render_device.h"
#include "support/engine_fixture.h"

using namespace engine;
using rendertest::Flat;
using rendertest::MakeBox;
using rendertest::MakeCamera;

namespace {

// Puts a 64x48 offscreen device into the engine for the length of one test and takes it out again.
// The tests build a scene, call Frame to run one engine frame and read the picture back, then
// check single pixels and the draw call count left by that frame. Both checks are needed: a batch
// that lost its per-copy data could still be one call, and right colours could still come from
// separate calls.
class GlBatchTest : public testsupport::EngineTest {
  protected:
    std::unique_ptr<RenderDevice> device;

    void SetUp() override {
        RenderSettings::Reset();
        std::string why;
        device = RenderDevice::CreateOffscreen({64, 48}, &why);
        if (!device) GTEST_SKIP() << "no offscreen GL ES context on this machine: " << why;
        engine.AddSystem(&device->system());
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, when device is null. The system has to leave
        // the engine here, while the device it came from still exists.
        if (device) engine.RemoveSystem(&device->system());
        RenderSettings::Reset();
        Screen::SetSize({1280, 720});
    }
    Image Frame() {
        Frames(1);
        Image img;
        EXPECT_TRUE(device->system().Screenshot(img));
        return img;
    }
    int drawCalls() const { return device->system().stats().drawCalls; }
};

// Compares 0..255 channels with a wanted 0..1 colour and ignores alpha. With the default tolerance
// a wanted 0.5 is 127.5, so 125 to 130 pass.
void ExpectColor(glm::u8vec4 got, glm::vec3 want, int tolerance = 3) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i] * 255.0f, tolerance)
            << "channel " << i << " of (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ")";
}

// The same source, except that its instanced build does not compile.
std::string WithoutInstancing(const std::string& fs) {
    // GLSL ES wants #version before anything else, so the failing block goes in after the first
    // line. The #error fires only where TAXI_INSTANCED is defined, which leaves the plain build
    // working.
    const std::size_t eol = fs.find('\n');
    return fs.substr(0, eol + 1) + "#ifdef TAXI_INSTANCED\n#error no instanced build\n#endif\n" +
           fs.substr(eol + 1);
}

void Paint(Renderer* r, Color c) {
    MaterialPropertyBlock b;
    b.SetColor("_Color", c);
    r->SetPropertyBlock(b);
}

// Two boxes of one mesh and material, painted apart by their blocks, in `shader`.
void PaintedPair(const std::string& shader) {
    Camera* cam = MakeCamera();
    // At 30 degrees the front faces, 9.5 m away, get about 9.4 pixels per metre. A unit box
    // centred 1.2 m out then covers columns 7 to 16 from the middle, so the tests sample 9 pixels
    // out and find background at the centre.
    cam->fieldOfView = 30.0f;
    auto mat = Flat({1, 1, 1, 1}, shader);
    auto mesh = CreateBoxMesh();
    MeshRenderer* left = MakeBox({-1.2f, 0, 10}, mat);
    MeshRenderer* right = MakeBox({1.2f, 0, 10}, mat);
    left->SetMesh(mesh);
    right->SetMesh(mesh);
    Paint(left, {1, 0, 0, 1});
    Paint(right, {0, 1, 0, 1});
}

TEST_F(GlBatchTest, InstancedCopiesDrawInTheirOwnColours) {
    PaintedPair("Unlit");
    const Image img = Frame();
    EXPECT_EQ(drawCalls(), 1);
    const int y = img.height / 2;
    ExpectColor(img.At(img.width / 2 - 9, y), {1, 0, 0});
    ExpectColor(img.At(img.width / 2 + 9, y), {0, 1, 0});
    ExpectColor(img.At(img.width / 2, y), {0, 0, 0});
}

TEST_F(GlBatchTest, AShaderWhoseInstancedBuildFailsDrawsEachCopyInItsOwnColour) {
    ShaderSource src;
    src.vertex = ShaderLibrary::Find("Unlit")->vertex;
    src.fragment = WithoutInstancing(ShaderLibrary::Find("Unlit")->fragment);
    src.instancing = true;
    src.instanceProperties = {"_Color"};
    ASSERT_TRUE(ShaderLibrary::Register("Test/NoInstancedBuild", src));
    PaintedPair("Test/NoInstancedBuild");
    // Starts capturing before the frame, because the failed instanced build is expected to be
    // reported while that frame draws.
    LogCapture logs;
    const Image img = Frame();
    EXPECT_TRUE(logs.ContainsSubstring("Test/NoInstancedBuild#instanced"));
    EXPECT_EQ(drawCalls(), 1);  // counted as the batch it was meant to be
    const int y = img.height / 2;
    ExpectColor(img.At(img.width / 2 - 9, y), {1, 0, 0});
    ExpectColor(img.At(img.width / 2 + 9, y), {0, 1, 0});
}

TEST_F(GlBatchTest, SpritesFromOneAtlasDrawTheirOwnPartInTheirOwnColourInOneCall) {
    MakeCamera();
    const std::vector<Image> pictures{Image(2, 2, {255, 0, 0, 255}), Image(3, 2, {255, 255, 255, 255})};
    auto atlas = PackSpriteAtlas(pictures, "figures");
    ASSERT_TRUE(atlas);
    atlas->texture->filter = TextureFilter::Nearest;
    auto figure = [&](float x, std::size_t part, Color tint) {
        auto* go = GameObject::Create("figure");
        go->transform()->SetPosition({x, 0, 5});
        auto* s = go->AddComponent<SpriteRenderer>();
        s->sprite = atlas->texture;
        // Rects follow the order of the packed pictures: part 0 is the red one, part 1 the white
        // one, which shows its tint unchanged.
        s->rect = atlas->rects[part];
        s->color = tint;
        s->size = {2, 2};
        return s;
    };
    figure(-1.5f, 0, {1, 1, 1, 1});
    SpriteRenderer* green = figure(1.5f, 1, {0, 1, 0, 1});
    Image img = Frame();
    EXPECT_EQ(drawCalls(), 1);
    const int y = img.height / 2;
    ExpectColor(img.At(img.width / 2 - 12, y), {1, 0, 0});
    ExpectColor(img.At(img.width / 2 + 12, y), {0, 1, 0});
    ExpectColor(img.At(img.width / 2, y), {0, 0, 0});
    // Flipped, it still shows only its own part.
    green->flipX = true;
    // A flip that mirrored the whole atlas would land on the red picture, and red under a green
    // tint is black. The second sample, 7 pixels out, lies near the sprite's inner edge, so both
    // ends of the part are covered.
    img = Frame();
    ExpectColor(img.At(img.width / 2 + 12, y), {0, 1, 0});
    ExpectColor(img.At(img.width / 2 + 7, y), {0, 1, 0});
}

}  // namespace

// What the render system hands a backend in one call: which copies batch, and the per-instance
// values each copy brings along.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/render/render_system.h"
#include "platform/render/render_test_scene.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/sprite_renderer.h"
#include "platform/screen.h"
#include "support/engine_fixture.h"

using namespace engine;
using rendertest::Flat;
using rendertest::MakeBox;
using rendertest::MakeCamera;

namespace {

// One recorded backend call. The pointers don't own anything and serve for identity checks, so
// compare them while the scene's materials, meshes and textures still exist.
struct Call {
    const Material* material = nullptr;
    const Mesh* mesh = nullptr;
    const Texture* mainTexture = nullptr;
    std::vector<InstanceData> instances;  // one, with the model only, for a plain draw
    bool instanced = false;
};

// Stands in for a real backend and keeps a list of the mesh draws of the latest frame, plain and
// instanced alike, so tests can count and inspect them. Effects and overlays are ignored and never
// add to the counts.
class RecordingBackend final : public RenderBackend {
  public:
    std::vector<Call> calls;
    const char* name() const override { return "recording"; }
    void BeginFrame(glm::ivec2, glm::ivec2, int) override { calls.clear(); }
    void BeginCamera(const CameraView&, const Camera&) override {}
    void Draw(const CameraView&, const DrawItem& d) override {
        InstanceData one;
        one.model = d.model;
        calls.push_back({d.material, d.mesh.get(), d.mainTexture.get(), {one}, false});
    }
    // The span only views the instances, so they are copied to stay readable after the call
    // returns.
    void DrawInstanced(const CameraView&, const DrawItem& d, std::span<const InstanceData> in) override {
        calls.push_back({d.material, d.mesh.get(), d.mainTexture.get(), {in.begin(), in.end()}, true});
    }
    void DrawEffect(const CameraView&, const Material&) override {}
    void DrawOverlay(const UiDrawList&, glm::ivec2) override {}
    void EndFrame() override {}
    bool ReadPixels(Image&) override { return false; }
};

class BatchingTest : public testsupport::EngineTest {
  protected:
    RecordingBackend* rec = nullptr;
    std::unique_ptr<RenderSystem> system;
    // The raw pointer has to be taken before the move, which leaves the local unique_ptr empty.
    // From then on the render system owns the backend, and rec is good only as long as system
    // lives.
    void SetUp() override {
        Screen::SetSize({640, 360});
        auto b = std::make_unique<RecordingBackend>();
        rec = b.get();
        system = std::make_unique<RenderSystem>(std::move(b));
        engine.AddSystem(system.get());
        MakeCamera();
    }
    // The engine was handed a bare pointer, so the system must be taken out before the unique_ptr
    // member destroys it.
    void TearDown() override { engine.RemoveSystem(system.get()); }
    // Runs one frame and returns the live list, not a copy. The next frame clears and refills it,
    // so a reference kept from an earlier call then shows the newer frame.
    const std::vector<Call>& Frame() {
        Frames(1);
        return rec->calls;
    }
};

void Paint(Renderer* r, Color c) {
    MaterialPropertyBlock b;
    b.SetColor("_Color", c);
    r->SetPropertyBlock(b);
}

// Each case starts from two boxes with the same mesh and material, the first painted red, and
// changes only the second. One expected call means the difference fits in the per-instance values;
// two means it has to split the batch.
TEST_F(BatchingTest, CopiesMergeUnlessSomethingBeyondTheirInstanceValuesDiffers) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer*)> second;
        std::size_t calls;
    };
    const std::vector<Case> cases{
        {"the same paint",
         [](MeshRenderer* r) {
             Paint(r, {1, 0, 0, 1});
         },
         1},
        {"another paint",
         [](MeshRenderer* r) {
             Paint(r, {0, 0, 1, 1});
         },
         1},
        {"no block at all", [](MeshRenderer* r) { r->SetPropertyBlock({}); }, 1},
        {"mirrored",
         [](MeshRenderer* r) {
             Paint(r, {0, 0, 1, 1});
             // A negative scale on one axis reverses the triangle winding, so the two boxes can't
             // share one culling state. The paint is that of the case above, which merges, so the
             // mirroring alone causes the second call.
             r->transform()->SetLocalScale({-1, 1, 1});
         },
         2},
        {"a vector the shader does not take per instance",
         [](MeshRenderer* r) {
             MaterialPropertyBlock b;
             b.SetColor("_Color", {0, 0, 1, 1});
             // The differing colour would still merge, as the paint cases show. It is this extra
             // vector, with no per-instance slot to travel in, that forces a call of its own.
             b.SetVector("_Wind", {1, 0, 0, 0});
             r->SetPropertyBlock(b);
         },
         2},
        {"a float in the block",
         [](MeshRenderer* r) {
             MaterialPropertyBlock b;
             b.SetFloat("_Gloss", 0.5f);
             r->SetPropertyBlock(b);
         },
         2},
        {"a texture in the block",
         [](MeshRenderer* r) {
             MaterialPropertyBlock b;
             b.SetTexture("_MainTex", Texture::Create(Image(1, 1)));
             r->SetPropertyBlock(b);
         },
         2},
        {"another material",
         [](MeshRenderer* r) {
             // Built with the same arguments as the first material, yet a separate object: batches
             // go by which material it is, not by equal contents.
             r->SetSharedMaterial(Flat({1, 1, 1, 1}, "Lit"));
         },
         2},
    };
    auto mesh = CreateBoxMesh();
    auto mat = Flat({1, 1, 1, 1}, "Lit");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshRenderer* a = MakeBox({-1, 0, 10}, mat);
        MeshRenderer* b = MakeBox({1, 0, 12}, mat);
        a->SetMesh(mesh);
        b->SetMesh(mesh);
        Paint(a, {1, 0, 0, 1});
        c.second(b);
        EXPECT_EQ(Frame().size(), c.calls);
        // Twelve triangles per box, twice, whether they went out in one call or two. This catches
        // a box that is dropped or drawn double while the call count still looks right.
        EXPECT_EQ(system->stats().triangles, 24);
        // Both boxes must be gone before the next case, or they would add to its calls and
        // triangles.
        Object::DestroyImmediate(a->gameObject());
        Object::DestroyImmediate(b->gameObject());
    }
}

// Copies that differ in winding or picture, interleaved by distance, still gather into one run each.
TEST_F(BatchingTest, InterleavedMirroredAndTexturedCopiesGatherIntoOneCallEach) {
    auto mesh = CreateBoxMesh();
    auto mat = Flat({1, 1, 1, 1}, "Lit");
    for (int i = 0; i < 6; ++i) {
        MeshRenderer* r = MakeBox({0, 0, 10.0f + 2.0f * static_cast<float>(i)}, mat);
        r->SetMesh(mesh);
        // Every second box is mirrored, so strict distance order would change winding at each step
        // and need six calls. Sorting has to put the winding ahead of distance to reach two.
        if (i % 2) r->transform()->SetLocalScale({-1, 1, 1});
    }
    EXPECT_EQ(Frame().size(), 2u);

    auto sheet = Texture::Create(Image(2, 2));
    auto other = Texture::Create(Image(2, 2));
    auto cutout = Flat({1, 1, 1, 1}, "Sprite");
    cutout->SetBlend(BlendMode::Opaque);
    // The boxes stay in the scene at depths 10, 12 up to 20, and the sprites stand between them at
    // 9, 11 up to 19 with alternating textures. The expected four calls are the two from the boxes
    // plus one for each texture.
    for (int i = 0; i < 6; ++i) {
        auto* go = GameObject::Create("Figure");
        go->transform()->SetPosition({0, 0, 9.0f + 2.0f * static_cast<float>(i)});
        auto* s = go->AddComponent<SpriteRenderer>();
        s->SetSharedMaterial(cutout);
        s->sprite = i % 2 ? sheet : other;
    }
    EXPECT_EQ(Frame().size(), 4u);
}

TEST_F(BatchingTest, EachInstanceCarriesItsOwnValuesInDrawingOrder) {
    ShaderSource src;
    src.vertex = ShaderLibrary::Find("Lit")->vertex;
    src.fragment = ShaderLibrary::Find("Lit")->fragment;
    src.instancing = true;
    // The order of these names fixes the slots: props[0] is the first name and props[3] the last,
    // which the checks below rely on.
    src.instanceProperties = {"_PrimaryColor", "_SecondaryColor", "_Color", "_MainTex_ST"};
    ASSERT_TRUE(ShaderLibrary::Register("Test/Painted", src));
    auto mat = Material::Create("Test/Painted");
    mat->SetColor("_SecondaryColor", {0.5f, 0.5f, 0.5f, 1});
    mat->SetTextureScale("_MainTex", {2, 3});
    auto mesh = CreateBoxMesh();
    std::vector<MeshRenderer*> cars;
    for (int i = 0; i < 5; ++i) {
        // Made far to near: the batch must come out nearest first all the same.
        cars.push_back(MakeBox({0, 0, 30.0f - 4.0f * i}, mat));
        cars.back()->SetMesh(mesh);
        MaterialPropertyBlock b;
        b.SetColor("_PrimaryColor", {0.1f * i, 0, 1, 1});
        if (i == 2) b.SetColor("_SecondaryColor", {0, 1, 0, 1});
        // Box 3 never gets its block. Its secondary colour therefore comes from the material, and
        // its primary colour, which the material doesn't set either, has to read as zero.
        if (i != 3) cars.back()->SetPropertyBlock(b);
    }
    const auto& calls = Frame();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_TRUE(calls[0].instanced);
    ASSERT_EQ(calls[0].instances.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        // Instance k is box 4 - k: box 4 stands at 30 - 16 = 14 and is nearest, box 0 at 30 is
        // farthest.
        const int i = 4 - static_cast<int>(k);
        SCOPED_TRACE(i);
        const InstanceData& inst = calls[0].instances[k];
        EXPECT_EQ(inst.model, cars[static_cast<std::size_t>(i)]->transform()->localToWorldMatrix());
        // Block, else material, else what the plain build reads for a missing one.
        EXPECT_EQ(inst.props[0], i == 3 ? glm::vec4(0.0f) : glm::vec4(0.1f * i, 0, 1, 1));
        EXPECT_EQ(inst.props[1], i == 2 ? glm::vec4(0, 1, 0, 1) : glm::vec4(0.5f, 0.5f, 0.5f, 1));
        EXPECT_EQ(inst.props[2], glm::vec4(1.0f));        // "_Color" unset reads white
        EXPECT_EQ(inst.props[3], glm::vec4(2, 3, 0, 0));  // the slot's scale and offset
    }
}

TEST_F(BatchingTest, SpritesFromOneAtlasBatchAndKeepBackToFrontOrderAroundOtherGlass) {
    Image red(4, 2, {255, 0, 0, 255}), blue(2, 2, {0, 0, 255, 255});
    const std::vector<Image> pictures{red, blue};
    auto atlas = PackSpriteAtlas(pictures, "figures");
    ASSERT_TRUE(atlas);
    std::vector<SpriteRenderer*> sprites;
    for (int i = 0; i < 4; ++i) {
        auto* go = GameObject::Create("figure");
        go->transform()->SetPosition({0, 0, 10.0f + i});
        auto* s = go->AddComponent<SpriteRenderer>();
        s->sprite = atlas->texture;
        s->rect = atlas->rects[static_cast<std::size_t>(i % 2)];
        s->color = {1, 1, 1, 0.25f * (i + 1)};
        s->flipX = i == 1;
        sprites.push_back(s);
    }
    auto glass = Flat({1, 1, 1, 0.5f});
    glass->SetBlend(BlendMode::Alpha);
    // At depth 11.5 the pane stands between sprite 1 at 11 and sprite 2 at 12. Blended things must
    // be drawn back to front, so it cuts the four sprites into two pairs although they share a
    // texture, giving three calls.
    MakeBox({0, 0, 11.5f}, glass, glm::vec3(0.1f), "glass");
    const auto& calls = Frame();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].material, glass.get());
    // Far to near: sprites 3 and 2, the glass, sprites 1 and 0.
    for (std::size_t c : {0u, 2u}) {
        EXPECT_TRUE(calls[c].instanced);
        EXPECT_EQ(calls[c].mainTexture, atlas->texture.get());
        EXPECT_EQ(calls[c].mesh, SpriteRenderer::UnitQuad().get());
        ASSERT_EQ(calls[c].instances.size(), 2u);
    }
    const std::vector<int> order{3, 2, 1, 0};
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        SCOPED_TRACE(i);
        // The first two entries of the order are in call 0 and the last two in call 2, since call
        // 1 is the glass. Within each pair, k % 2 picks the instance.
        const InstanceData& inst = calls[k < 2 ? 0 : 2].instances[k % 2];
        const SpriteRenderer& s = *sprites[static_cast<std::size_t>(i)];
        EXPECT_EQ(glm::vec3(inst.model[3]), glm::vec3(0, 0, 10.0f + i));
        // The rect's pixels over pixelsPerUnit make the size.
        const glm::vec2 px = glm::vec2(i % 2 ? 2 : 4, 2) / s.pixelsPerUnit;
        // All sprites share one unit quad, so the lengths of the matrix's first two columns are
        // the width and height. A length hides the sign, so a flip can't be seen here; it is
        // checked through the texture transform below.
        EXPECT_NEAR(glm::length(glm::vec3(inst.model[0])), px.x, 1e-6f);
        EXPECT_NEAR(glm::length(glm::vec3(inst.model[1])), px.y, 1e-6f);
        EXPECT_EQ(inst.props[0], s.color);
        const glm::vec4 r = s.rect;
        // Scale comes first, then offset. A flip negates the horizontal scale and starts from the
        // right edge: with r.x = 0.25 and r.z = 0.5, u = 0 reads 0.75 and u = 1 reads 0.25, the
        // same strip backwards.
        const glm::vec4 st = s.flipX ? glm::vec4(-r.z, r.w, r.x + r.z, r.y) : glm::vec4(r.z, r.w, r.x, r.y);
        EXPECT_EQ(inst.props[1], st);
    }
    // A sprite with a texture of its own between sprites 3 and 2 in depth parts them.
    auto* odd = GameObject::Create("odd");
    odd->transform()->SetPosition({0, 0, 12.5f});
    odd->AddComponent<SpriteRenderer>()->sprite = Texture::Create(red);
    // Sprite 3, the odd one, sprite 2 and the glass now take a call each, and sprites 1 and 0
    // still share the fifth.
    EXPECT_EQ(Frame().size(), 5u);
}

// A crowd cut from one atlas with the built-in cut-out sprite material sorts like opaque meshes, so
// glass and sprites of other pictures standing between them in depth no longer part them.
TEST_F(BatchingTest, CutOutFiguresFromOneAtlasDrawInOneCallWhateverStandsBetweenThem) {
    const std::vector<Image> pictures{Image(4, 8, {255, 0, 0, 255}), Image(4, 8, {0, 0, 255, 255}),
                                      Image(4, 8, {0, 255, 0, 255})};
    auto atlas = PackSpriteAtlas(pictures, "crowd");
    ASSERT_TRUE(atlas);
    auto look = Material::Create("Sprite/Cutout", "figure");
    ASSERT_EQ(look->shader(), "Sprite/Cutout");
    EXPECT_EQ(look->blend(), BlendMode::Opaque);
    EXPECT_TRUE(look->twoSided);
    auto glass = Flat({1, 1, 1, 0.5f});
    glass->SetBlend(BlendMode::Alpha);
    // The same pixels as the first atlas picture but a texture of its own, so the posters can't
    // join the figures' batch.
    auto other = Texture::Create(pictures[0]);
    for (int i = 0; i < 30; ++i) {
        auto* go = GameObject::Create("figure");
        go->transform()->SetPosition(
            {0.1f * static_cast<float>(i % 5), 0, 10.0f + 0.5f * static_cast<float>(i)});
        // Each figure faces another way, and some show their back. The turn lives in the
        // instance's matrix, so it must not split the batch.
        go->transform()->SetEulerAngles({0, 37.0f * static_cast<float>(i), 0});
        auto* s = go->AddComponent<SpriteRenderer>();
        s->SetSharedMaterial(look);
        s->sprite = atlas->texture;
        s->rect = atlas->rects[static_cast<std::size_t>(i) % pictures.size()];
        s->size = {0.5f, 1.7f};
        // True for i = 3, 9, 15, 21 and 27, so five panes and five posters. For i = 3 the figure
        // is at 11.5, the pane at 11.75, the poster at 11.8 and the next figure at 12.
        if (i % 6 == 3) {
            MakeBox({0, 0, 10.25f + 0.5f * static_cast<float>(i)}, glass, glm::vec3(0.1f), "glass");
            auto* loose = GameObject::Create("poster");
            loose->transform()->SetPosition({0, 0, 10.3f + 0.5f * static_cast<float>(i)});
            loose->AddComponent<SpriteRenderer>()->sprite = other;
        }
    }
    const auto& calls = Frame();
    std::size_t figureCalls = 0, figuresDrawn = 0;
    for (const Call& c : calls)
        if (c.material == look.get()) {
            figureCalls++;
            figuresDrawn += c.instances.size();
            EXPECT_EQ(c.mainTexture, atlas->texture.get());
        }
    EXPECT_EQ(figureCalls, 1u);
    EXPECT_EQ(figuresDrawn, 30u);
    // The glass and the other posters still alternate back to front: one call each.
    EXPECT_EQ(calls.size(), 1u + 5u + 5u);
}

TEST(SpriteAtlasTest, PacksEachPictureWholeWithItsEdgesRepeatedAround) {
    std::vector<Image> pictures;
    for (int i = 0; i < 7; ++i) {
        // Sizes run from 3 to 9 wide and 3 to 5 high. Red tells the picture, green the column and
        // blue the row, with no value above 180, so a pixel that is shifted, flipped or taken from
        // a neighbour shows up.
        Image img(3 + i, 5 - i % 3);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                img.Set(x, y,
                        {static_cast<std::uint8_t>(i * 30), static_cast<std::uint8_t>(x * 20),
                         static_cast<std::uint8_t>(y * 40), 255});
        pictures.push_back(img);
    }
    // An empty picture still gets an entry, an all-zero rect, so that rects and pictures keep
    // matching indices. The loop below stops before it.
    pictures.push_back(Image());  // nothing to place
    std::string why;
    auto atlas = PackSpriteAtlas(pictures, "test", &why);
    ASSERT_TRUE(atlas) << why;
    const Image& a = atlas->texture->image();
    ASSERT_EQ(atlas->rects.size(), pictures.size());
    EXPECT_EQ(atlas->rects.back(), glm::vec4(0.0f));
    for (std::size_t i = 0; i + 1 < pictures.size(); ++i) {
        const Image& p = pictures[i];
        const glm::vec4 r = atlas->rects[i];
        EXPECT_FLOAT_EQ(r.z * a.width, static_cast<float>(p.width));
        EXPECT_FLOAT_EQ(r.w * a.height, static_cast<float>(p.height));
        // Texture coordinates start at the bottom: the picture's top row is at 1 - (y + h).
        const int x0 = static_cast<int>(std::lround(r.x * a.width));
        // Image rows count from the top, so the upper edge is turned round: in an atlas 64 high,
        // an edge at 0.75 is row 64 - 48 = 16. Rounding matters because a product a hair under a
        // whole number would otherwise lose a pixel.
        const int top = a.height - static_cast<int>(std::lround((r.y + r.w) * a.height));
        // Runs one pixel past the picture on each side, corners included. The clamp makes x = -1
        // expect column 0, so the border must repeat the nearest edge pixel, which keeps filtering
        // at the rim from mixing in a neighbouring picture.
        for (int y = -1; y <= p.height; ++y)
            for (int x = -1; x <= p.width; ++x)
                ASSERT_EQ(a.At(x0 + x, top + y),
                          p.At(std::clamp(x, 0, p.width - 1), std::clamp(y, 0, p.height - 1)))
                    << "picture " << i << " at " << x << "," << y;
    }
    std::vector<Image> broken{Image(2, 2)};
    // Three entries are too few for a 2 by 2 picture. Packing must refuse it and give a reason
    // instead of reading past the end.
    broken[0].pixels.resize(3);
    EXPECT_FALSE(PackSpriteAtlas(broken, "broken", &why));
    EXPECT_FALSE(why.empty());
}

}  // namespace

// The render system's bookkeeping with the null backend: culling, visibility, counts, projections.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/render_test_scene.h"
#include "platform/render/ribbon.h"
#include "platform/screen.h"
#include "support/engine_fixture.h"

using namespace engine;
using rendertest::Flat;
using rendertest::MakeBox;
using rendertest::MakeCamera;

namespace {

class RenderSystemTest : public testsupport::EngineTest {
  protected:
    RenderSystem system{std::make_unique<NullRenderBackend>()};
    void SetUp() override {
        // The projection tests count on this size: 1280 by 720 puts the middle of the screen at
        // (640, 360).
        Screen::SetSize({1280, 720});
        engine.AddSystem(&system);
    }
    // The engine was handed the address of a fixture member, so it is taken back before that
    // member is destroyed.
    void TearDown() override { engine.RemoveSystem(&system); }
};

// Sits on the renderer's own object and records the calls in order, so a repeated report would
// show up as an extra entry.
class VisibilityLog : public Component, public VisibilityReceiver {
  public:
    std::vector<std::string> seen;
    void OnBecameVisible() override { seen.push_back("visible"); }
    void OnBecameInvisible() override { seen.push_back("invisible"); }
};

TEST_F(RenderSystemTest, VisibilityFollowsTheCamerasAndIsReportedOnChangeOnly) {
    Camera* cam = MakeCamera();
    MeshRenderer* ahead = MakeBox({0, 0, 10}, Flat({1, 1, 1, 1}));
    MeshRenderer* behind = MakeBox({0, 0, -10}, Flat({1, 1, 1, 1}));
    MeshRenderer* beyondFar = MakeBox({0, 0, 50}, Flat({1, 1, 1, 1}));
    // The box at z = 50 is straight ahead but past this far plane, so it must be culled by
    // distance alone.
    cam->farClipPlane = 40.0f;
    auto* log = ahead->gameObject()->AddComponent<VisibilityLog>();
    int shown = 0;
    auto sub = ahead->onBecameVisible.Subscribe([&] { shown++; });
    // Three frames with the box in view, yet one report is expected: the callback and the event
    // fire on the change and not once per frame.
    Frames(3);
    EXPECT_TRUE(ahead->isVisible());
    EXPECT_FALSE(behind->isVisible());
    auto* car = GameObject::Create("car");
    ahead->transform()->SetParent(car->transform());
    // The car has no renderer of its own, so the answer comes from its children. No frame runs in
    // between, so the flags left by the last one are what is read.
    EXPECT_TRUE(Renderer::AnyVisibleIn(car));
    behind->transform()->SetParent(car->transform());
    // One visible child is enough; adding a hidden one does not turn the answer to false.
    EXPECT_TRUE(Renderer::AnyVisibleIn(car));
    EXPECT_FALSE(Renderer::AnyVisibleIn(behind->gameObject()));
    EXPECT_FALSE(beyondFar->isVisible());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(log->seen, std::vector<std::string>{"visible"});

    // Turned round: the other box comes into view, the first leaves it.
    cam->transform()->SetEulerAngles({0, 180, 0});
    Frames(1);
    EXPECT_FALSE(ahead->isVisible());
    EXPECT_TRUE(behind->isVisible());
    EXPECT_EQ(log->seen, (std::vector<std::string>{"visible", "invisible"}));

    // A disabled camera sees nothing; a hidden object is not visible.
    cam->SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(behind->isVisible());
    cam->SetEnabled(true);
    behind->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_FALSE(behind->isVisible());
    // Nothing is left to draw: the camera now faces -z, which leaves the boxes at z = 10 and z =
    // 50 behind it, and the one in front is inactive.
    EXPECT_EQ(system.stats().drawCalls, 0);
}

TEST_F(RenderSystemTest, CullingMaskSkipsLayers) {
    Camera* cam = MakeCamera();
    MeshRenderer* box = MakeBox({0, 0, 10}, Flat({1, 1, 1, 1}));
    box->gameObject()->SetLayer(5);
    // The mask has one bit per layer. Layer 5 is bit 5, so this value shows every layer but the
    // box's, and 1 << 5 below shows that layer alone.
    cam->cullingMask = ~(1 << 5);
    Frames(1);
    EXPECT_FALSE(box->isVisible());
    cam->cullingMask = 1 << 5;
    Frames(1);
    EXPECT_TRUE(box->isVisible());
}

TEST_F(RenderSystemTest, CountsOneDrawPerSubMeshWithAMaterialPerCamera) {
    MakeCamera();
    auto mesh = CreateBoxMesh();
    // Split the box into two sub-meshes of six triangles.
    auto all = mesh->GetTriangles(0);
    // The box has 12 triangles, that is 36 indices, so the first 18 make six triangles and the
    // last 18 the other six.
    mesh->SetTriangles({all.begin(), all.begin() + 18}, 0);
    mesh->SetTriangles({all.begin() + 18, all.end()}, 1);
    MeshRenderer* two = MakeBox({0, 0, 10}, Flat({1, 1, 1, 1}));
    two->SetMesh(mesh);
    two->SetSharedMaterials({Flat({1, 0, 0, 1}), Flat({0, 1, 0, 1})});
    MeshRenderer* one = MakeBox({2, 0, 10}, Flat({1, 1, 1, 1}));
    one->SetMesh(mesh);  // one material: its second sub-mesh is not drawn
    Frames(1);
    // Two calls for the box with two materials and one for the other make 3, at six triangles each
    // 18. The renderer count is per object, not per sub-mesh.
    EXPECT_EQ(system.stats().drawCalls, 3);
    EXPECT_EQ(system.stats().triangles, 18);
    EXPECT_EQ(system.stats().visibleRenderers, 2);

    MakeCamera({0, 0, 0}, {0, 0, 0, 1}, "second");
    Frames(1);
    EXPECT_EQ(system.stats().cameras, 2);
    // The second camera sees the same boxes, so the 3 calls are made twice.
    EXPECT_EQ(system.stats().drawCalls, 6);
}

TEST_F(RenderSystemTest, SharedMeshAndMaterialBatchUnlessSomethingOfTheirOwnSetsThemApart) {
    MakeCamera();
    auto mat = Flat({1, 1, 1, 1}, "Lit");
    auto mesh = CreateBoxMesh();
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 6; ++i) {
        boxes.push_back(MakeBox({static_cast<float>(i) - 3.0f, 0, 12}, mat));
        // MakeBox gives each box a new mesh. Sharing the material is not enough to batch, so the
        // common mesh is put in here.
        boxes.back()->SetMesh(mesh);
    }
    Frames(1);
    EXPECT_EQ(system.stats().drawCalls, 1);
    // One call still counts the triangles of every box in it: 6 boxes of 12 make 72.
    EXPECT_EQ(system.stats().triangles, 72);
    MaterialPropertyBlock block;
    block.SetFloat("_Gloss", 1.0f);
    boxes[0]->SetPropertyBlock(block);                 // its own float: drawn alone
    boxes[1]->transform()->SetLocalScale({-1, 1, 1});  // mirrored: winds the other way
    Frames(1);
    // Box 0 with its block, box 1 mirrored, and boxes 2 to 5 together make three calls.
    EXPECT_EQ(system.stats().drawCalls, 3);
    EXPECT_EQ(system.stats().triangles, 72);
    auto glass = Flat({1, 1, 1, 0.5f});
    glass->SetBlend(BlendMode::Alpha);
    boxes[2]->SetSharedMaterial(glass);
    boxes[3]->SetSharedMaterial(glass);  // neighbours back to front: one call
    Frames(1);
    // Boxes 0 and 1 are still on their own, 4 and 5 share a call, and the two glass boxes share
    // another.
    EXPECT_EQ(system.stats().drawCalls, 4);
}

TEST_F(RenderSystemTest, OwnMaterialDoesNotChangeTheSharedOne) {
    auto shared = Flat({1, 0, 0, 1});
    shared->name = "Paint";
    MeshRenderer* a = MakeBox({0, 0, 10}, shared);
    MeshRenderer* b = MakeBox({0, 0, 10}, shared);
    // Asking for material() swaps this renderer's shared material for a copy of its own, which is
    // why sharedMaterial() then returns the instance for a while b still holds the original.
    a->material()->SetColor({0, 0, 1, 1});
    EXPECT_EQ(a->sharedMaterial()->name, "Paint (Instance)");
    EXPECT_EQ(a->material(), a->sharedMaterial());  // made once
    EXPECT_EQ(b->sharedMaterial()->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(shared->color(), glm::vec4(1, 0, 0, 1));
}

TEST_F(RenderSystemTest, MaterialsKnowTheSlotsTheirShaderReads) {
    auto lit = Material::Create("Lit");
    EXPECT_TRUE(lit->HasTexture("_MainTex"));
    EXPECT_FALSE(lit->HasTexture("_BaseMap"));
    EXPECT_TRUE(lit->HasProperty("_Color"));
    EXPECT_FALSE(lit->HasProperty("taxi_Model"));  // the engine's own inputs are not properties
    ShaderSource src;
    src.vertex = ShaderLibrary::Find("Unlit")->vertex;
    // The slots come from the uniforms the source declares. The double space and the lowp
    // qualifier must not hide _BaseMap, and _Tint, a vec4, is a property but not a texture.
    src.fragment =
        "#version 300 es\nprecision mediump float;\nuniform  lowp sampler2D _BaseMap;\nuniform vec4 _Tint;"
        "\nout vec4 c;\nvoid main() { c = texture(_BaseMap, vec2(0.0)) * _Tint; }\n";
    ASSERT_TRUE(ShaderLibrary::Register("Test/BaseMap", src));
    auto custom = Material::Create("Test/BaseMap");
    EXPECT_TRUE(custom->HasTexture("_BaseMap"));
    EXPECT_FALSE(custom->HasTexture("_Tint"));
    EXPECT_TRUE(custom->HasProperty("_Tint"));
    // The shader declares no _Extra. A value set on the material makes the property known all the
    // same.
    custom->SetFloat("_Extra", 1.0f);
    EXPECT_TRUE(custom->HasProperty("_Extra"));
}

TEST_F(RenderSystemTest, UnknownShaderFallsBackToUnlitWithAWarning) {
    // Must exist before Create, which logs the warning during the call.
    LogCapture logs;
    auto m = Material::Create("NoSuchShader", "odd");
    // The material reports the shader it fell back to, not the name that was asked for.
    EXPECT_EQ(m->shader(), "Unlit");
    EXPECT_TRUE(logs.ContainsSubstring("no shader named 'NoSuchShader'"));
}

TEST_F(RenderSystemTest, ProjectionsAgreeWithEachOther) {
    Camera* cam = MakeCamera({3, 2, -4});
    // With the camera both moved and turned, position and rotation each have to enter the
    // projection for the numbers below to hold.
    cam->transform()->SetEulerAngles({10, 30, 0});
    // The point straight ahead lands in the middle of the screen at its distance.
    const glm::vec3 ahead = cam->transform()->position() + cam->transform()->forward() * 7.0f;
    const glm::vec3 s = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 640.0f, 1e-2f);
    EXPECT_NEAR(s.y, 360.0f, 1e-2f);
    // Screen z is the distance in world units, here the 7 used to build the point, and not a depth
    // between 0 and 1.
    EXPECT_NEAR(s.z, 7.0f, 1e-4f);
    // Up in the world is up on the screen (y grows from the bottom), right is right.
    EXPECT_GT(cam->WorldToScreenPoint(ahead + cam->transform()->up()).y, s.y);
    EXPECT_GT(cam->WorldToScreenPoint(ahead + cam->transform()->right()).x, s.x);
    for (glm::vec2 px : {glm::vec2(0, 0), glm::vec2(1280, 720), glm::vec2(100, 600), glm::vec2(640, 10)}) {
        const Ray ray = cam->ScreenPointToRay(px);
        const glm::vec3 p = ray.GetPoint(25.0f);
        const glm::vec3 back = cam->WorldToScreenPoint(p);
        EXPECT_NEAR(back.x, px.x, 0.05f);
        EXPECT_NEAR(back.y, px.y, 0.05f);
        // The 25 above is a length along the ray, so the depth to hand back is the one
        // WorldToScreenPoint gave for this point.
        const glm::vec3 w = cam->ScreenToWorldPoint({px.x, px.y, back.z});
        EXPECT_NEAR(glm::distance(w, p), 0.0f, 1e-3f);
    }
    const glm::vec3 vp = cam->WorldToViewportPoint(ahead);
    EXPECT_NEAR(vp.x, 0.5f, 1e-5f);
    EXPECT_NEAR(vp.y, 0.5f, 1e-5f);
    // Behind the camera: negative depth.
    EXPECT_LT(cam->WorldToViewportPoint(cam->transform()->position() - cam->transform()->forward()).z, 0.0f);
}

TEST_F(RenderSystemTest, CameraRectLimitsItsPixels) {
    Camera* cam = MakeCamera();
    // The rect is in fractions of the screen: x from 0.5 with width 0.5 gives pixels 640 to 1280,
    // whose middle is 640 + 320 = 960.
    cam->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_EQ(cam->pixelRect(), glm::vec4(640, 0, 640, 720));
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 5}).x, 960.0f, 1e-2f);
}

TEST_F(RenderSystemTest, MainCameraPrefersTheTaggedOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera({0, 0, 0}, {0, 0, 0, 1}, "a");
    Camera* b = MakeCamera({0, 0, 0}, {0, 0, 0, 1}, "b");
    // Neither camera is tagged yet, so the first one stands in.
    EXPECT_EQ(Camera::main(), a);
    b->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), b);
    // A disabled camera is passed over even with the tag, and the choice falls back to the
    // untagged one.
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
}

TEST_F(RenderSystemTest, RibbonFacesTheEyeAndCarriesWidthAndColour) {
    Mesh m;
    // Each point becomes a pair of vertices, 0 and 1 for the first and 2 and 3 for the second, set
    // apart by that point's width. Two points therefore give four vertices and two triangles.
    BuildRibbon({{{0, 0, 0}, 2.0f, {1, 0, 0, 1}, 0.0f}, {{10, 0, 0}, 1.0f, {0, 0, 1, 1}, 1.0f}}, {5, 0, -10},
                false, m);
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.TriangleCount(), 2u);
    // Looking from -z at a line along x, the strip spreads along y.
    EXPECT_NEAR(glm::distance(m.vertices[0], m.vertices[1]), 2.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(m.vertices[2], m.vertices[3]), 1.0f, 1e-5f);
    // The width of 2 is split evenly about the line, so each edge lies 1 away from it.
    EXPECT_NEAR(std::abs(m.vertices[0].y), 1.0f, 1e-5f);
    EXPECT_NEAR(m.vertices[0].z, 0.0f, 1e-5f);
    EXPECT_EQ(m.colors[3], glm::vec4(0, 0, 1, 1));
    // The mesh still holds the four vertices from before. One point makes no strip, so the builder
    // has to empty it and not just return.
    BuildRibbon({{{0, 0, 0}, 1.0f, {1, 1, 1, 1}, 0.0f}}, {0, 0, -1}, false, m);
    EXPECT_TRUE(m.vertices.empty());
}

TEST_F(RenderSystemTest, LineDrawsOnceItHasTwoPoints) {
    MakeCamera();
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 5}});
    Frames(1);
    EXPECT_EQ(system.stats().drawCalls, 0);
    // Growing the count creates slot 1, which SetPosition can then fill; SetPosition itself does
    // not add points.
    line->SetPositionCount(2);
    line->SetPosition(1, {1, 1, 6});
    line->SetPosition(7, {9, 9, 9});  // out of range: ignored
    Frames(1);
    EXPECT_EQ(system.stats().drawCalls, 1);
    EXPECT_EQ(system.stats().triangles, 2);
    EXPECT_EQ(line->GetPosition(1), glm::vec3(1, 1, 6));
}

// Carries two separate faults: an index of 7 with three vertices, and a second command that wants
// indices 3 to 5 when only 0 to 2 exist.
class BadOverlay : public ScreenOverlay {
  public:
    void BuildOverlay(UiDrawList& list, glm::ivec2) override {
        list.vertices.resize(3);
        list.indices = {0, 1, 7};
        list.commands.push_back({nullptr, 0, 3});
        list.commands.push_back({nullptr, 3, 3});  // past the indices
    }
};

TEST_F(RenderSystemTest, OverlayIndexingPastItsVerticesIsRefused) {
    BadOverlay bad;
    RegisterOverlay(&bad);
    LogCapture logs;
    Frames(1);
    // The overlay is a local registered by pointer, so it has to be taken out before the test
    // returns.
    UnregisterOverlay(&bad);
    EXPECT_EQ(system.stats().overlayDrawCalls, 0);
    EXPECT_TRUE(logs.ContainsSubstring("indexes past its vertices"));
}

TEST_F(RenderSystemTest, NullBackendHasNoScreenshot) {
    std::string why;
    Image img;
    // Fails both before the first frame and after one, so the refusal does not depend on something
    // having been drawn.
    EXPECT_FALSE(system.Screenshot(img, &why));
    Frames(1);
    EXPECT_FALSE(system.Screenshot(img, &why));
    EXPECT_NE(why.find("null"), std::string::npos);
}

}  // namespace

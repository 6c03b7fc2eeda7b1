// Culling through the renderers' grid and lists: it must draw exactly what a test of every renderer
// against the frustum draws, however the scene changes; visibility events survive handlers that
// destroy renderers; the per-layer cull distance; and the order draws reach the backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/render/mesh_filter.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/render_test_scene.h"
#include "platform/render/sprite_renderer.h"
#include "platform/screen.h"
#include "support/engine_fixture.h"

using namespace engine;
using rendertest::Flat;
using rendertest::MakeBox;
using rendertest::MakeCamera;

namespace {

// The engine keeps a pointer to this system, a member of the derived fixture and so destroyed
// before the base's engine. TearDown therefore takes it out of the engine first. The null backend
// draws nothing: these tests read visibility flags, events and statistics instead of pixels.
class CullingTest : public testsupport::EngineTest {
  protected:
    RenderSystem system{std::make_unique<NullRenderBackend>()};
    void SetUp() override {
        Screen::SetSize({1280, 720});
        engine.AddSystem(&system);
    }
    void TearDown() override { engine.RemoveSystem(&system); }
};

// What the camera should draw, worked out from scratch for one renderer.
bool SeenByBruteForce(const Camera& cam, const MeshRenderer& r) {
    // These early exits mirror states in which a renderer counts as not drawn whatever its box
    // says, and they spare the box work below.
    if (!r.isActiveAndEnabled()) return false;
    const int layer = r.gameObject()->layer();
    // The mask is shifted as unsigned so that a mask with its top bit set brings in zeros. With
    // low bits 0101, layer 2 gives 1 and goes on, while layer 1 gives 0 and is not seen.
    if (!((static_cast<unsigned>(cam.cullingMask) >> layer) & 1u)) return false;
    // The far plane is the quality level's shortened one, but CullDistance below takes the
    // camera's raw farClipPlane, because it applies the level's shortening itself. Passing it far
    // would shorten the distance twice.
    const float far = QualitySettings::FarClip(cam.farClipPlane);
    const Frustum f = Frustum::FromMatrix(cam.projectionMatrix(far) * cam.worldToCameraMatrix());
    // mesh() must not be null here, so a renderer under test needs a mesh of its own or one from a
    // MeshFilter. The local box is carried into world space afresh on each call, with nothing
    // cached that could go stale.
    const Bounds b = r.mesh()->bounds.Transformed(r.transform()->localToWorldMatrix());
    const float reach = QualitySettings::CullDistance(layer, cam.farClipPlane);
    // Distance runs to the nearest point of the box, not its centre, and is compared squared to
    // avoid a root. A box exactly at the reach still counts as seen.
    return f.Intersects(b) && b.SqrDistance(cam.transform()->position()) <= reach * reach;
}

// Each frame turns the camera, makes a handful of random edits, runs the engine once and then
// compares every renderer's isVisible() with SeenByBruteForce. Anything the index misses, such as
// a move, a swapped mesh or a changed layer, shows up as a mismatch on the frame it happens.
TEST_F(CullingTest, DrawsWhatABruteForceTestDrawsWhileTheSceneChanges) {
    Camera* cam = MakeCamera({0, 15, -60});
    cam->farClipPlane = 350.0f;
    // The seed is fixed so that a mismatch at a given frame comes back on the next run.
    std::mt19937 rng(20240611);
    // Most calls sit inside braces, whose elements are evaluated left to right, so x, y and z take
    // their numbers in a set order. As plain function arguments they could be drawn in another
    // order by another compiler.
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Small, house-sized and bigger than a grid cell; the first is edited in place as we go.
    std::vector<std::shared_ptr<Mesh>> meshes = {CreateBoxMesh(glm::vec3(2.0f)), CreateBoxMesh({6, 12, 6}),
                                                 CreateBoxMesh({90, 2, 70})};
    auto mat = Flat({1, 1, 1, 1});
    std::vector<MeshRenderer*> rs;
    // The cycles of 3 meshes, 4 layers and 5 for the mesh source share no factor, so every
    // combination turns up within 60 boxes. Box 11, for example, gets the widest mesh (11 % 3 =
    // 2), layer 3 and its mesh from a filter (11 % 5 = 1).
    for (int i = 0; i < 400; ++i) {
        rs.push_back(MakeBox({uniform(-400, 400), uniform(0, 10), uniform(-400, 400)}, mat));
        rs.back()->SetMesh(meshes[static_cast<std::size_t>(i) % meshes.size()]);
        rs.back()->gameObject()->SetLayer(i % 4);
        if (i % 5 == 1) {  // the mesh from a filter instead
            // Clearing the renderer's own mesh leaves the filter as the one source, so what mesh()
            // returns has to come from there.
            rs.back()->SetMesh(nullptr);
            rs.back()->gameObject()->AddComponent<MeshFilter>()->sharedMesh =
                meshes[static_cast<std::size_t>(i) % meshes.size()];
        }
    }
    // Out where no grid reaches, and straddling cell edges.
    for (glm::vec3 p :
         {glm::vec3(1e6f, 0, 2e5f), glm::vec3(-3e5f, 0, 1e3f), glm::vec3(32, 0, 64), glm::vec3(0)}) {
        // These four use meshes[0], the one edited in place, so their boxes also change size
        // without any call on the renderer.
        rs.push_back(MakeBox(p, mat));
        rs.back()->SetMesh(meshes[0]);
    }
    // Some keep driving until frame 90, stand still long enough to be filed again, then drive off.
    const std::vector<MeshRenderer*> cars(rs.begin(), rs.begin() + 12);

    for (int frame = 0; frame < 160; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Turning the camera each frame changes the answer even for renderers that stand still, so
        // those filed in the grid are tested as hard as the moving ones.
        cam->transform()->SetEulerAngles({uniform(0, 30), uniform(-180, 180), 0});
        if (frame % 10 == 0)
            cam->transform()->SetPosition({uniform(-300, 300), uniform(2, 40), uniform(-300, 300)});
        // The cars move in frames 0 to 89 and 141 to 159, which leaves them parked for the 51
        // frames in between.
        if (frame < 90 || frame > 140)
            for (MeshRenderer* car : cars)
                car->transform()->Translate({uniform(-3, 3), 0, uniform(-3, 3)}, Space::World);
        for (int k = 0; k < 6; ++k) {
            // Disabled and inactive renderers can be picked too. One may be moved, rescaled or
            // given another mesh while it is off and must be found in its new place when it comes
            // back. A pick may also hit a car or one of the far-off boxes.
            MeshRenderer* r = rs[std::uniform_int_distribution<std::size_t>(0, rs.size() - 1)(rng)];
            switch (rng() % 6) {
                case 0:
                    r->transform()->SetPosition({uniform(-400, 400), uniform(0, 10), uniform(-400, 400)});
                    break;
                case 1:
                    r->SetEnabled(!r->enabled());
                    break;
                case 2:
                    r->gameObject()->SetActive(!r->gameObject()->activeSelf());
                    break;
                case 3:
                    r->gameObject()->SetLayer(static_cast<int>(rng() % 4));
                    break;
                case 4:
                    // A renderer fed by a filter is changed through the filter's field, with no
                    // call on the renderer itself, so the change has to be noticed when the frame
                    // is drawn. The others go through SetMesh.
                    if (auto* filter = r->GetComponent<MeshFilter>())
                        filter->sharedMesh = meshes[rng() % meshes.size()];
                    else
                        r->SetMesh(meshes[rng() % meshes.size()]);
                    break;
                default:
                    // Up to three times the size takes the 90 m mesh to 270 m and can push a box
                    // across the limit between grid-sized and large.
                    r->transform()->SetLocalScale(glm::vec3(uniform(0.5f, 3.0f)));
                    break;
            }
        }
        // Runs on frames 7, 22, 37 and so on, growing and shrinking in turn: at frame 7, 7 / 15 is
        // 0, so the 2 m cube becomes 12 m; at frame 22 the quotient is 1 and it goes back to 2 m.
        // The alternation keeps the size from running away.
        if (frame % 15 == 7) {
            // Grown or shrunk in place; the box is recalculated without the version moving.
            const float s = (frame / 15) % 2 ? 1.0f / 6.0f : 6.0f;
            for (glm::vec3& v : meshes[0]->vertices) v *= s;
            meshes[0]->RecalculateBounds();
        }
        // The bits above the low four stay set and the low four, the layers used here, are random.
        // If they come out as 0101, layers 0 and 2 are drawn and layers 1 and 3 are not.
        if (frame % 25 == 0) cam->cullingMask = static_cast<int>(~0xFu | (rng() & 0xFu));
        // The frame runs after all the edits, so the renderer and the brute force check judge the
        // same state of the scene.
        Frames(1);
        int expectedVisible = 0, enabled = 0;
        for (std::size_t i = 0; i < rs.size(); ++i) {
            const bool expected = SeenByBruteForce(*cam, *rs[i]);
            expectedVisible += expected;
            enabled += rs[i]->isActiveAndEnabled();
            // A fatal check, since one stale entry would otherwise repeat its failure through the
            // remaining frames. The trace and index say where it began.
            ASSERT_EQ(rs[i]->isVisible(), expected) << "renderer " << i;
        }
        EXPECT_EQ(system.stats().visibleRenderers, expectedVisible);
        // Culled means enabled but not drawn, which includes renderers hidden by the camera's
        // layer mask. Disabled ones count on neither side.
        EXPECT_EQ(system.stats().culledRenderers, enabled - expectedVisible);
    }
    // The check above must have seen both answers many times.
    int visible = 0;
    for (MeshRenderer* r : rs) visible += r->isVisible();
    EXPECT_GT(visible, 0);
    EXPECT_LT(visible, static_cast<int>(rs.size()));
}

// Follows two small boxes and a wide one through the index's three places: the grid for still
// ones, the loose list for those on the move, and the large list for boxes wider than a cell.
TEST_F(CullingTest, StillRenderersGoToTheGridAndMovingOnesLeaveIt) {
    MakeCamera();
    auto mat = Flat({1, 1, 1, 1});
    MeshRenderer* house = MakeBox({5, 0, 20}, mat);
    MeshRenderer* car = MakeBox({-5, 0, 20}, mat);
    MakeBox({0, 0, 30}, mat, {100, 1, 1});  // wider than a cell
    // The index is shared by the whole process, so the test compares differences from this
    // reading. It is taken before the first frame, when the new boxes are not yet filed.
    const CullIndex::Counts before = CullIndex::Get().counts();
    Frames(1);
    CullIndex::Counts n = CullIndex::Get().counts();
    EXPECT_EQ(n.grid - before.grid, 2);
    EXPECT_EQ(n.large - before.large, 1);
    // The car moves before each of these frames, so it has no chance to settle and must end up
    // loose, while the house alone stays in the grid.
    for (int i = 0; i < CullIndex::kStillFrames / 2; ++i) {
        car->transform()->Translate({0, 0, 0.1f});
        Frames(1);
    }
    n = CullIndex::Get().counts();
    EXPECT_EQ(n.grid - before.grid, 1);
    EXPECT_EQ(n.loose - before.loose, 1);
    EXPECT_TRUE(car->isVisible());
    Frames(CullIndex::kStillFrames);
    EXPECT_EQ(CullIndex::Get().counts().grid - before.grid, 2) << "parked long enough to be filed again";
    Object::DestroyImmediate(house->gameObject());
    Object::DestroyImmediate(car->gameObject());
    // Checked without running a frame: destroying a renderer has to take its entry out at once, or
    // the index would hold a pointer to something gone.
    EXPECT_EQ(CullIndex::Get().counts().grid, before.grid);
    // One more frame culls with those entries removed, and would trip over one left behind.
    Frames(1);
}

// Still sprites are filed in the grid like meshes; one that moves, resizes or changes its picture or
// rect is seen where it is now, frame by frame, as a test of its quad from scratch would see it.
TEST_F(CullingTest, SpritesCullLikeABruteForceTestAndStillOnesSitInTheGrid) {
    Camera* cam = MakeCamera({0, 2, -20});
    cam->farClipPlane = 200.0f;
    std::mt19937 rng(77);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Both pictures are twice as high as wide but fifty times apart in scale, so swapping one for
    // the other makes a large difference to a sprite that takes its size from its picture.
    auto small = Texture::Create(Image(8, 16)), big = Texture::Create(Image(400, 800));
    const CullIndex::Counts before = CullIndex::Get().counts();
    std::vector<SpriteRenderer*> sprites;
    for (int i = 0; i < 300; ++i) {
        auto* go = GameObject::Create("figure");
        go->transform()->SetPosition({uniform(-120, 120), uniform(0, 3), uniform(-60, 180)});
        go->transform()->SetEulerAngles({0, uniform(0, 360), 0});
        auto* s = go->AddComponent<SpriteRenderer>();
        s->sprite = i % 2 ? small : big;
        if (i % 3 == 0) s->size = {0.5f, 1.7f};
        sprites.push_back(s);
    }
    auto seen = [&](const SpriteRenderer& s) {
        const float far = QualitySettings::FarClip(cam->farClipPlane);
        const Frustum f = Frustum::FromMatrix(cam->projectionMatrix(far) * cam->worldToCameraMatrix());
        // localSize() is asked rather than the size field, because two sprites in three start with
        // no size set and edits may clear it again.
        const glm::vec2 size = s.localSize();
        // The quad has no depth until it is turned. At 45 degrees about y, a figure 0.5 wide
        // covers about 0.35 in both x and z.
        const Bounds b =
            Bounds(glm::vec3(0.0f), glm::vec3(size, 0.0f)).Transformed(s.transform()->localToWorldMatrix());
        // Layer 0, since no figure is given another layer.
        const float reach = QualitySettings::CullDistance(0, cam->farClipPlane);
        return f.Intersects(b) && b.SqrDistance(cam->transform()->position()) <= reach * reach;
    };
    for (int frame = 0; frame < 120; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        cam->transform()->SetEulerAngles({uniform(-5, 15), uniform(-60, 60), 0});
        for (int k = 0; k < 4; ++k) {
            SpriteRenderer* s =
                sprites[std::uniform_int_distribution<std::size_t>(0, sprites.size() - 1)(rng)];
            // Only the move goes through a method. The other cases assign plain fields, so no call
            // announces them and a filed sprite must be compared with its current state when the
            // frame is drawn.
            switch (rng() % 5) {
                case 0:
                    s->transform()->SetPosition({uniform(-120, 120), uniform(0, 3), uniform(-60, 180)});
                    break;
                case 1:
                    s->size =
                        rng() % 2 ? glm::vec2(0.0f) : glm::vec2(uniform(0.2f, 30.0f), uniform(0.2f, 30.0f));
                    break;
                case 2:
                    s->rect = {0.0f, 0.0f, uniform(0.05f, 1.0f), uniform(0.05f, 1.0f)};
                    break;
                case 3:
                    s->sprite = s->sprite == small ? big : small;
                    break;
                default:
                    s->pixelsPerUnit = uniform(5.0f, 200.0f);
                    break;
            }
        }
        Frames(1);
        for (std::size_t i = 0; i < sprites.size(); ++i)
            ASSERT_EQ(sprites[i]->isVisible(), seen(*sprites[i])) << i;
    }
    // No sprite has been edited since the loop ended, so this is long enough for the last one
    // touched to leave the loose list.
    Frames(CullIndex::kStillFrames + 1);
    const CullIndex::Counts n = CullIndex::Get().counts();
    EXPECT_EQ(n.loose, before.loose);
    // Not all 300 are asked for, because sprites that grew wider than a cell belong in the large
    // list.
    EXPECT_GE(n.grid - before.grid, 250) << "still sprites are filed in the grid";
    int visible = 0;
    for (SpriteRenderer* s : sprites) visible += s->isVisible();
    EXPECT_GT(visible, 0);
    EXPECT_LT(visible, static_cast<int>(sprites.size()));
}

// Destroys the object it sits on as soon as it is seen.
class SelfDestroying : public Component, public VisibilityReceiver {
  public:
    // The component goes with its object, so nothing may touch its members after this call.
    void OnBecameVisible() override { Object::DestroyImmediate(gameObject()); }
};

class VisibilityCount : public Component, public VisibilityReceiver {
  public:
    int shown = 0, hidden = 0;
    void OnBecameVisible() override { shown++; }
    void OnBecameInvisible() override { hidden++; }
};

// Handlers run while the renderer is telling others what became visible or hidden, so destroying
// objects there changes the set being worked through. The three situations are destroying another
// that waits its turn, destroying oneself with further receivers on the same object, and doing the
// same on leaving view.
TEST_F(CullingTest, VisibilityHandlersMayDestroyRenderersTheirOwnAmongThem) {
    Camera* cam = MakeCamera();
    auto mat = Flat({1, 1, 1, 1});
    MeshRenderer* a = MakeBox({0, 0, 10}, mat);
    MeshRenderer* b = MakeBox({2, 0, 10}, mat);
    // Whichever is told first destroys the other, which then must not be told.
    int told = 0;
    // Which of the two is told first is left open, so each handler is set to destroy the other:
    // other[0] is b, for a's handler, and other[1] is a, for b's.
    MeshRenderer* other[2] = {b, a};
    auto subA = a->onBecameVisible.Subscribe([&] {
        told++;
        Object::DestroyImmediate(other[0]->gameObject());
    });
    auto subB = b->onBecameVisible.Subscribe([&] {
        told++;
        Object::DestroyImmediate(other[1]->gameObject());
    });
    MeshRenderer* self = MakeBox({-2, 0, 10}, mat);
    self->gameObject()->AddComponent<SelfDestroying>();
    self->gameObject()->AddComponent<VisibilityCount>();  // after the one that destroys them both
    // A bystander made after the others: it must still be told exactly once although three
    // renderers vanish in the same round.
    MeshRenderer* stays = MakeBox({0, 2, 10}, mat);
    auto* count = stays->gameObject()->AddComponent<VisibilityCount>();
    Frames(1);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(count->shown, 1);

    // Leaving view: one handler destroys another renderer that is leaving too.
    MeshRenderer* c = MakeBox({0, -2, 10}, mat);
    // c has to be seen once before it can leave view. Only then do both c and stays have an event
    // to raise.
    Frames(1);
    int hidden = 0;
    auto subC = c->onBecameInvisible.Subscribe([&] {
        hidden++;
        Object::DestroyImmediate(stays->gameObject());
    });
    auto subS = stays->onBecameInvisible.Subscribe([&] {
        hidden++;
        Object::DestroyImmediate(c->gameObject());
    });
    // Turning round puts c and stays behind the camera in the same frame, so both are due to be
    // told in one round.
    cam->transform()->SetEulerAngles({0, 180, 0});
    Frames(1);
    EXPECT_EQ(hidden, 1);
    // A further frame shows that nothing still refers to the destroyed renderer.
    Frames(1);
}

// The cull distance forms a sphere inside the frustum's far corners. The long box's centre is
// about 105 m away, past the 100 m limit, yet its near end is at 97 m, so it is drawn.
TEST_F(CullingTest, RenderersWhollyBeyondTheirLayersCullDistanceAreNotDrawn) {
    Camera* cam = MakeCamera();
    cam->farClipPlane = 100.0f;
    auto mat = Flat({1, 1, 1, 1});
    struct Case {
        glm::vec3 at, size;
        bool drawn;
    };
    // All inside the frustum: the first lies in its far corner, 113 m off; the long one reaches to
    // within 97 m.
    const Case cases[] = {{{75, 0, 85}, glm::vec3(1), false},
                          {{40, 0, 60}, glm::vec3(1), true},
                          {{62, 0, 85}, {30, 1, 1}, true}};
    std::vector<MeshRenderer*> rs;
    for (const Case& c : cases) {
        rs.push_back(MakeBox(c.at, mat, c.size));
        // Makes sure the frustum alone would let the box through, so that a box not drawn below
        // was cut by distance. Depth 85 is inside the far plane at 100 even though the corner is
        // farther away.
        const Frustum f = Frustum::FromMatrix(cam->projectionMatrix() * cam->worldToCameraMatrix());
        ASSERT_TRUE(f.Intersects(rs.back()->bounds()));
    }
    Frames(1);
    for (std::size_t i = 0; i < rs.size(); ++i) {
        EXPECT_EQ(rs[i]->isVisible(), cases[i].drawn) << i;
        EXPECT_EQ(SeenByBruteForce(*cam, *rs[i]), cases[i].drawn) << i;
    }
    EXPECT_EQ(system.stats().culledRenderers, 1);
}

// Keeps every draw in the order the backend got it.
class DrawOrder final : public RenderBackend {
  public:
    std::vector<DrawItem> draws;
    const char* name() const override { return "draw order"; }
    void BeginFrame(glm::ivec2, glm::ivec2, int) override { draws.clear(); }
    void BeginCamera(const CameraView&, const Camera&) override {}
    void Draw(const CameraView&, const DrawItem& item) override { draws.push_back(item); }
    // A batch is kept as its first item alone, so batching would hide the rest from the test.
    void DrawInstanced(const CameraView&, const DrawItem& first, std::span<const InstanceData>) override {
        draws.push_back(first);
    }
    void DrawEffect(const CameraView&, const Material&) override {}
    void DrawOverlay(const UiDrawList&, glm::ivec2) override {}
    void EndFrame() override {}
    bool ReadPixels(Image&) override { return false; }
};

TEST(DrawOrderTest, OpaqueByQueueMaterialMeshThenNearestAndTheRestByQueueOrderThenFarthest) {
    Screen::SetSize({1280, 720});
    Engine engine;
    auto owned = std::make_unique<DrawOrder>();
    // The reference is taken before the backend is moved into the system. Only ownership moves, so
    // it stays good while the system lives.
    DrawOrder& rec = *owned;
    RenderSystem system(std::move(owned));
    engine.AddSystem(&system);
    MakeCamera();
    auto early = Flat({1, 0, 0, 1});
    early->renderQueue = 1000;
    auto a = Flat({0, 1, 0, 1}), b = Flat({0, 0, 1, 1});
    auto glass = Flat({1, 1, 1, 0.5f}), tint = Flat({1, 0, 1, 0.5f});
    glass->SetBlend(BlendMode::Alpha);
    tint->SetBlend(BlendMode::Alpha);
    tint->renderQueue = 2500;  // blended below 3000: still drawn with the rest, by queue
    auto overlayQueue = Flat({1, 1, 0, 1});
    overlayQueue->renderQueue = 3100;  // opaque but past 3000: back to front with the rest
    auto meshes = std::vector<std::shared_ptr<Mesh>>{CreateBoxMesh(), CreateBoxMesh()};
    MaterialPropertyBlock own;  // a float is no instance property: nothing batches, every draw is seen
    own.SetFloat("_Gloss", 1.0f);
    const std::shared_ptr<Material> mats[] = {a, b, early, glass, tint, overlayQueue, glass, glass};
    // Depth grows by 1.3 per box, from 5 to 34.9, so no two distances tie. Box 10, for example, is
    // at x = -2 and z = 18 with the material early, the second mesh and sorting order 0.
    for (int i = 0; i < 24; ++i) {
        auto* r = MakeBox({static_cast<float>(i % 5) - 2.0f, 0.0f, 5.0f + static_cast<float>(i) * 1.3f},
                          mats[static_cast<std::size_t>(i) % std::size(mats)]);
        r->SetMesh(meshes[static_cast<std::size_t>(i / 3) % 2]);
        r->sortingOrder = (i % 3 == 0) ? 1 : 0;
        r->SetPropertyBlock(own);
    }
    engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(rec.draws.size(), 24u);

    // The order as the renderer has always drawn: opaque low queues first, sorted; the rest after.
    std::vector<DrawItem> expected = rec.draws;
    auto queue = [](const DrawItem& d) { return d.material->renderQueue; };
    // a, b and early land in front, nine draws in all. The other fifteen follow: tint fails on its
    // blend and overlayQueue on its queue.
    const auto split = std::stable_partition(expected.begin(), expected.end(), [&](const DrawItem& d) {
        return queue(d) < 3000 && d.material->blend() == BlendMode::Opaque;
    });
    // Materials and meshes are ordered by address, which may differ from run to run, but the
    // renderer sorts the same pointers in the same run. Its purpose is to keep draws that share a
    // material and mesh together; nearest first applies only within such a group.
    std::sort(expected.begin(), split, [&](const DrawItem& x, const DrawItem& y) {
        if (queue(x) != queue(y)) return queue(x) < queue(y);
        if (x.material != y.material) return x.material < y.material;
        if (x.mesh != y.mesh) return x.mesh < y.mesh;
        if (x.submesh != y.submesh) return x.submesh < y.submesh;
        return x.distance < y.distance;
    });
    // Blended surfaces need what lies behind them drawn first, so distance runs the other way
    // here. Queue outranks it: tint at 2500 comes before overlayQueue at 3100 however near it is.
    std::stable_sort(split, expected.end(), [&](const DrawItem& x, const DrawItem& y) {
        if (queue(x) != queue(y)) return queue(x) < queue(y);
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
        return x.distance > y.distance;
    });
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rec.draws[i].material, expected[i].material) << i;
        EXPECT_EQ(rec.draws[i].mesh, expected[i].mesh) << i;
        EXPECT_FLOAT_EQ(rec.draws[i].distance, expected[i].distance) << i;
    }
    // system is declared after engine and so destroyed first; the engine must let go of it before
    // that.
    engine.RemoveSystem(&system);
}

}  // namespace

// What the canvas puts in the draw list: geometry, colours, uvs, command order and clipping.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_font.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rasterizer.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// Returns the signed area of the triangles of one command, half the cross product of two edges
// summed over each index triple. Counter-clockwise triangles add and clockwise ones subtract, so a
// sign check also tests the winding. For (0,0), (10,0), (10,10) it is 0.5 * (10 * 10 - 0 * 10) =
// 50.
float Area(const UiDrawList& l, const UiDrawCommand& c) {
    float a = 0.0f;
    for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 3) {
        const glm::vec2 p = l.vertices[l.indices[i]].position, q = l.vertices[l.indices[i + 1]].position,
                        r = l.vertices[l.indices[i + 2]].position;
        a += 0.5f * ((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x));
    }
    return a;
}

// Smallest box round the vertices, as min x, min y, max x, max y. It looks at the whole vertex
// list, not at one command, and knows nothing of clipping. An empty list gives back the start
// values, an inverted box from 1e9 to -1e9.
glm::vec4 Bounds(const UiDrawList& l) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : l.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return {lo, hi};
}

}  // namespace

// Fixture with one canvas and one draw list. A test puts graphics under canvasObj, calls Build and
// reads list by vertex and index position. Those positions depend on the order in which the
// objects were made, so adding an object before another shifts the numbers the test expects.
class GraphicsTest : public testsupport::UiTest {
  protected:
    GameObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
    UiDrawList list;
    void SetUp() override {
        UiTest::SetUp();
        canvasObj = MakeCanvas();
        canvas = canvasObj->GetComponent<Canvas>();
    }
    // Clearing first makes vertices[0] belong to the current build, which the tests that build
    // several times rely on. The screen size is read at each call, so a test can change it between
    // two builds.
    void Build() {
        list.Clear();
        canvas->BuildOverlay(list, Screen::size());
    }
    // The position counts from the parent's lower-left corner: a child at (-50, -50) in a parent
    // at (100, 100) starts at (50, 50) on the canvas.
    UiImage* MakeImage(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
        return MakeRect(parent, name, pos, size)->AddComponent<UiImage>();
    }
};

TEST_F(GraphicsTest, ImagesInSiblingOrderWithGroupAlphaAndTextureBreaks) {
    auto tex = Texture::Create(Image(4, 4, {255, 255, 255, 255}));
    UiImage* a = MakeImage(canvasObj, "A", {0, 0}, {10, 10});
    auto* label = MakeRect(canvasObj, "Label", {0, 0}, {100, 30})->AddComponent<Text>();
    label->SetText("x");
    UiImage* b = MakeImage(canvasObj, "B", {20, 0}, {10, 10});
    UiImage* c = MakeImage(canvasObj, "C", {40, 0}, {10, 10});
    a->color = {1, 0, 0, 1};
    b->color = {0, 1, 0, 1};
    c->sprite.texture = tex;
    b->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Build();
    // Plain colours come from the solid texel of the glyph page, so A, the label and B share one
    // command; C's own texture starts another.
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].texture, UiFont::Default().whitePage());
    EXPECT_TRUE(list.commands[0].alphaFromRed);
    // Three quads of 6 indices: A, the single glyph of the label and B.
    EXPECT_EQ(list.commands[0].indexCount, 18u);
    const glm::vec2 white = list.vertices[0].uv;
    EXPECT_EQ(white, UiFont::WhiteUv());
    const Image& page = UiFont::Default().whitePage()->image();
    // Uvs count upwards from the bottom while Image rows count downwards from the top, so v is
    // turned round before the texel is looked up.
    EXPECT_EQ(page.At(int(white.x * page.width), int((1.0f - white.y) * page.height)), glm::u8vec4(255));
    EXPECT_EQ(list.commands[1].texture, tex);
    EXPECT_FALSE(list.commands[1].alphaFromRed);
    // With the label gone the vertices come four to an image: A starts at 0, B at 4 and C at 8.
    // B's alpha is its group's 0.5 * 255 = 127.5, stored as 128.
    label->gameObject()->SetActive(false);
    Build();
    EXPECT_EQ(list.vertices[0].color, glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(list.vertices[4].color, glm::u8vec4(0, 255, 0, 128));
    EXPECT_EQ(list.vertices[4].position, glm::vec2(20, 0));
    // Whole texture: uv (0,0) at the lower-left, as textures are sampled.
    EXPECT_EQ(list.vertices[8].uv, glm::vec2(0, 0));
    // Vertex 10 is the third of C's quad, the corner diagonally opposite vertex 8.
    EXPECT_EQ(list.vertices[10].uv, glm::vec2(1, 1));

    // Alpha 0 draws nothing; an inactive object draws nothing.
    b->gameObject()->GetComponent<CanvasGroup>()->alpha = 0.0f;
    c->gameObject()->SetActive(false);
    Build();
    ASSERT_EQ(list.commands.size(), 1u);
    // The label is still inactive from above, so A's quad is what remains.
    EXPECT_EQ(list.commands[0].indexCount, 6u);
    // The list is reused: no growth from frame to frame.
    const auto cap = list.vertices.capacity();
    Build();
    EXPECT_EQ(list.vertices.capacity(), cap);
}

TEST_F(GraphicsTest, NestedGroupsMultiplyAlphaUnlessOneIgnoresItsParents) {
    GameObject* outer = MakeRect(canvasObj, "Outer", {0, 0}, {100, 100});
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = MakeRect(outer, "Inner", {0, 0}, {100, 100});
    auto* group = inner->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    MakeImage(inner, "Dot", {0, 0}, {10, 10});
    Build();
    // 0.5 * 0.5 * 255 = 63.75, stored as 64. Once the inner group ignores its parents its own 0.5
    // is left, which gives 128.
    EXPECT_EQ(list.vertices.at(0).color.a, 64);
    group->ignoreParentGroups = true;
    Build();
    EXPECT_EQ(list.vertices.at(0).color.a, 128);
}

// A graphic of game code hands uvs as textures take them, (0, 0) at the picture's bottom-left, and
// the list keeps them so; a sub-rect counted from the image's top row lands at the top.
class WholePicture : public Graphic {
  public:
    // Stretches the whole texture over the rect and hands the uvs on without turning v round, so a
    // flip made further down the line would show in the stored vertices.
    void Populate(UiMeshBuilder& mesh, const UiRect& r) override {
        mesh.SetTexture(texture);
        mesh.AddQuad(r.min, r.max(), {0, 0}, {1, 1}, drawColor());
    }
    std::shared_ptr<Texture> texture;
};

TEST_F(GraphicsTest, UvsRunFromThePicturesBottomLeftForEveryGraphic) {
    auto tex = Texture::Create(Image(64, 32));
    auto* whole = MakeRect(canvasObj, "Whole", {0, 0}, {10, 10})->AddComponent<WholePicture>();
    whole->texture = tex;
    UiImage* top = MakeImage(canvasObj, "TopStrip", {20, 0}, {10, 10});
    top->sprite = {tex, {0, 0, 64, 8}};  // the first 8 rows of the image: the picture's top
    Build();
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.vertices[0].uv, glm::vec2(0, 0));
    EXPECT_EQ(list.vertices[2].uv, glm::vec2(1, 1));
    // The sprite rect counts rows from the top of the image, so rows 0 to 8 of 32 become v from 1
    // - 8/32 = 0.75 up to 1.
    EXPECT_EQ(list.vertices[4].uv, glm::vec2(0, 0.75f));
    EXPECT_EQ(list.vertices[6].uv, glm::vec2(1, 1));
}

TEST_F(GraphicsTest, SpriteSubRectAndPreserveAspect) {
    auto tex = Texture::Create(Image(64, 32));
    UiImage* img = MakeImage(canvasObj, "Icon", {0, 0}, {100, 100});
    img->sprite = {tex, {16, 8, 32, 16}};
    img->preserveAspect = true;
    Build();
    // The sub-rect is 32 x 16, twice as wide as high. In a 100 x 100 rect that leaves 100 x 50,
    // centred, so y runs from 25 to 75.
    EXPECT_EQ(Bounds(list), glm::vec4(0, 25, 100, 75));
    // u runs from 16/64 to 48/64. Rows 8 to 24 of 32 give v from 1 - 24/32 = 0.25 to 1 - 8/32 =
    // 0.75.
    EXPECT_EQ(list.vertices[0].uv, glm::vec2(0.25f, 0.25f));
    EXPECT_EQ(list.vertices[2].uv, glm::vec2(0.75f, 0.75f));
}

TEST_F(GraphicsTest, SlicedImageKeepsItsBorderAndStretchesTheMiddle) {
    auto tex = Texture::Create(Image(40, 40));
    UiImage* img = MakeImage(canvasObj, "Panel", {0, 0}, {200, 100});
    // The empty rect stands for the whole texture, as the uv check below shows: a border of 10
    // pixels out of 40 ends at 0.25.
    img->sprite = {tex, {}, {10, 10, 10, 10}};
    img->type = UiImage::Type::Sliced;
    Build();
    ASSERT_EQ(list.vertices.size(), 36u);  // nine quads
    // The lower-left corner piece: 10 units, and the texture's bottom-left 10 pixels.
    EXPECT_EQ(list.vertices[2].position, glm::vec2(10, 10));
    EXPECT_EQ(list.vertices[2].uv, glm::vec2(0.25f, 0.25f));
    // The middle stretches to fill.
    EXPECT_EQ(list.vertices[16].position, glm::vec2(10, 10));
    // The quads come row by row from the lower left, so the middle one is the fifth and has
    // vertices 16 to 19. Its far corner is the rect's size less the border: 200 - 10 and 100 - 10.
    EXPECT_EQ(list.vertices[18].position, glm::vec2(190, 90));
    // A rect smaller than both borders: the corners shrink to meet, nothing is inverted.
    img->GetComponent<RectTransform>()->sizeDelta = {10, 10};
    Build();
    // Borders of 10 + 10 do not fit in 10 units, so each corner shrinks to 5. The edges and the
    // middle then have no size and are left out, which leaves four quads of 4 vertices. Their area
    // of 5 * 5 * 4 = 100 comes out positive, so none is turned inside out.
    EXPECT_EQ(list.vertices.size(), 16u);
    EXPECT_GT(Area(list, list.commands[0]), 99.9f);
}

TEST_F(GraphicsTest, FilledImagesCoverTheirShare) {
    UiImage* img = MakeImage(canvasObj, "Gauge", {0, 0}, {200, 100});
    img->type = UiImage::Type::Filled;
    struct Case {
        UiImage::FillMethod method;
        // Where the filling starts. For the straight methods 0 is the left or bottom edge and 1
        // the right or top one; for the radial one 0 is the bottom and 2 the top. A quarter
        // clockwise from the top is therefore the upper right quarter, 100 x 50 = 5000.
        int origin;
        float amount;
        glm::vec4 bounds;
        float area;
    } cases[] = {
        {UiImage::FillMethod::Horizontal, 0, 0.25f, {0, 0, 50, 100}, 5000},
        {UiImage::FillMethod::Horizontal, 1, 0.25f, {150, 0, 200, 100}, 5000},
        {UiImage::FillMethod::Vertical, 0, 0.5f, {0, 0, 200, 50}, 10000},
        {UiImage::FillMethod::Vertical, 1, 0.5f, {0, 50, 200, 100}, 10000},
        {UiImage::FillMethod::Radial360, 0, 1.0f, {0, 0, 200, 100}, 20000},
        {UiImage::FillMethod::Radial360, 0, 0.5f, {0, 0, 100, 100}, 10000},  // clockwise from the bottom
        {UiImage::FillMethod::Radial360, 2, 0.25f, {100, 50, 200, 100}, 5000},
    };
    for (const Case& c : cases) {
        // One image serves all the cases; the fields are simply assigned and the next Build has to
        // pick them up. Every case sets all three, so nothing carries over from the case before.
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        Build();
        // Area below measures the first command, so it stands for the whole image only if there is
        // no second one.
        ASSERT_EQ(list.commands.size(), 1u);
        const glm::vec4 b = Bounds(list);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(b[k], c.bounds[k], 1e-3f) << int(c.method) << " " << c.amount;
        EXPECT_NEAR(std::abs(Area(list, list.commands[0])), c.area, 0.5f);
        EXPECT_GT(Area(list, list.commands[0]), 0.0f);  // counter-clockwise triangles
    }
    img->fillAmount = 0.0f;
    Build();
    EXPECT_TRUE(list.commands.empty());
}

TEST_F(GraphicsTest, RectMaskClipsDrawingAndHits) {
    GameObject* view = MakeRect(canvasObj, "View", {100, 100}, {100, 100});
    view->AddComponent<RectMask2D>();
    UiImage* big = MakeImage(view, "Content", {-50, -50}, {300, 300});
    Build();
    ASSERT_EQ(list.commands.size(), 1u);
    // The clip is given as the lower-left corner and the size, not as two corners: the view runs
    // from 100 to 200 on both axes.
    EXPECT_EQ(list.commands[0].clip, glm::vec4(100, 100, 100, 100));
    // The view has a mask but no graphic of its own, so the hit goes to the content inside it.
    EXPECT_EQ(events->RaycastTopmost({150, 150}), big->gameObject());
    EXPECT_EQ(events->RaycastTopmost({60, 60}), nullptr);  // under the image but outside the mask
    Image shot(400, 400, {0, 0, 0, 255});
    RasterizeDrawList(list, shot);
    // The draw list counts y upwards and the image counts rows downwards, so height 150 in a
    // picture of 400 rows is row 249.
    EXPECT_EQ(shot.At(150, 399 - 150), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(shot.At(60, 399 - 60), glm::u8vec4(0, 0, 0, 255));
}

TEST_F(GraphicsTest, CircleMaskClipsDrawingAndHitsWhateverTurns) {
    // A 200-unit circle round (200, 200); the content inside it is turned, which must not move the clip.
    const auto centred = [](GameObject* go, glm::vec2 pos, float degrees) {
        // With the pivot in the middle, the anchored position is where the centre goes and turning
        // leaves it there. The content at (100, 100) in the 200-unit view thus shares its centre,
        // (200, 200) on the canvas.
        auto* rt = go->GetComponent<RectTransform>();
        rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = pos;
        go->transform()->SetLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
    };
    GameObject* view = MakeRect(canvasObj, "Round", {}, {200, 200});
    centred(view, {200, 200}, 30.0f);
    view->AddComponent<CircleMask2D>();
    // A 400-unit square reaches at least 200 units from its centre at whatever angle, beyond the
    // circle's radius of 100. Black pixels near the circle therefore come from the clip, not from
    // the content ending there.
    UiImage* big = MakeImage(view, "Content", {}, {400, 400});
    centred(big->gameObject(), {100, 100}, -75.0f);
    Build();
    ASSERT_FALSE(list.commands.empty());
    const glm::vec3 circle = list.commands[0].clipCircle;
    EXPECT_NEAR(circle.x, 200.0f, 0.01f);
    EXPECT_NEAR(circle.y, 200.0f, 0.01f);
    EXPECT_NEAR(circle.z, 100.0f, 0.01f);
    // Inside the circle, and in the rect's corner (inside the square, outside the circle).
    EXPECT_EQ(events->RaycastTopmost({200, 290}), big->gameObject());
    // (276, 276) is 76 * 1.414, about 107 units from the centre, and (120, 120) about 113, both
    // past the radius of 100. The hit above, at (200, 290), is 90 away.
    EXPECT_EQ(events->RaycastTopmost({276, 276}), nullptr);
    EXPECT_EQ(events->RaycastTopmost({120, 120}), nullptr);
    Image shot(400, 400, {0, 0, 0, 255});
    RasterizeDrawList(list, shot);
    EXPECT_EQ(shot.At(200, 399 - 290), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(shot.At(276, 399 - 276), glm::u8vec4(0, 0, 0, 255));
    // The rim is soft: a pixel on it is part covered.
    const int rim = shot.At(299, 399 - 210).r;
    EXPECT_GT(rim, 40);
    EXPECT_LT(rim, 215);
}

TEST_F(GraphicsTest, RasteriserSurvivesWildVertices) {
    UiDrawList wild;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (glm::vec2 p : {glm::vec2(nan, 0), glm::vec2(1e30f, -1e30f), glm::vec2(inf, 5), glm::vec2(10, 10),
                        glm::vec2(-1e9f, 10), glm::vec2(10, 1e9f)})
        wild.vertices.push_back({p, {0, 0}, {255, 255, 255, 255}});
    wild.indices = {0, 1, 2, 3, 4, 5, 0, 1, 99};  // the last one points nowhere
    // The command claims 12 indices but the list holds 9, so the rasteriser also has to stop at
    // the end of the list.
    wild.commands.push_back({nullptr, 0, 12, {-1e30f, -1e30f, 1e31f, 1e31f}, false});
    wild.commands.push_back({nullptr, 0, 12, {0, nan, 10, 10}, false});  // a clip that is no rect
    Image img(64, 64, {0, 0, 0, 255});
    RasterizeDrawList(wild, img);
    // Vertices 3, 4 and 5 cover what lies left of x = 10 and above y = 10, so (5, 20) is inside
    // and (32, 20) is not. They run clockwise, so the rasteriser has to fill that winding too.
    EXPECT_EQ(img.At(5, 63 - 20), glm::u8vec4(255, 255, 255, 255));  // the sane huge triangle covers it
    EXPECT_EQ(img.At(32, 63 - 20), glm::u8vec4(0, 0, 0, 255));
}

TEST_F(GraphicsTest, RichTextColourTags) {
    std::vector<Text::Run> runs;
    std::vector<glm::vec4> colors;
    struct Case {
        const char* text;
        std::u32string shown;
        // Per shown character, the index of its colour in colors, or -1 for the text's own colour.
        // Closing an inner tag goes back to the outer one, hence 0, 1, 0 for the nested case.
        std::vector<int> colorIndex;
    } cases[] = {
        {"a<color=#FF0000>b</color>c", U"abc", {-1, 0, -1}},
        {"<color=#00FF0080>x<color=red>y</color>z</color>", U"xyz", {0, 1, 0}},
        {"<color=nosuch>q", U"<color=nosuch>q", std::vector<int>(15, -1)},  // shown as written
        {"<color=#12345>q", U"<color=#12345>q", std::vector<int>(15, -1)},
        {"</color>x", U"</color>x", std::vector<int>(9, -1)},
        {"a\r\nb", U"a\nb", {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        // runs and colors are reused from case to case, so the parser has to replace what they
        // hold rather than add to it.
        Text::ParseRichText(c.text, true, runs, colors);
        std::u32string shown;
        std::vector<int> idx;
        for (auto& r : runs) {
            shown.push_back(r.codePoint);
            idx.push_back(r.colorIndex);
        }
        EXPECT_EQ(shown, c.shown) << c.text;
        EXPECT_EQ(idx, c.colorIndex) << c.text;
    }
    Text::ParseRichText("<color=#00FF0080>x", true, runs, colors);
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_NEAR(colors[0].a, 128 / 255.0f, 1e-6f);
    Text::ParseRichText("<color=red>x</color>", false, runs, colors);
    // 11 characters for the opening tag, 1 for the x and 8 for the closing tag.
    EXPECT_EQ(runs.size(), 20u);  // rich text off: all literal
}

TEST_F(GraphicsTest, TextAlignsBreaksAndWraps) {
    GameObject* go = MakeRect(canvasObj, "Label", {100, 100}, {200, 100});
    auto* text = go->AddComponent<Text>();
    text->fontSize = 20;
    text->SetText("ab\ncd");
    const UiRect r = go->GetComponent<RectTransform>()->rect();
    // Prepares again so that a changed alignment takes effect, and returns a copy of the glyphs,
    // which a later Prepare cannot change.
    auto layout = [&] {
        text->Prepare(r, 1.0f);
        return text->placedGlyphs();
    };
    struct Case {
        TextAnchor anchor;
        // The expected place in a 3 x 3 grid: col 0 is left, 1 centre, 2 right; row 0 is top, 1
        // middle, 2 bottom.
        int col, row;
    } cases[] = {{TextAnchor::UpperLeft, 0, 0},
                 {TextAnchor::MiddleCenter, 1, 1},
                 {TextAnchor::LowerRight, 2, 2},
                 {TextAnchor::UpperRight, 2, 0}};
    for (const Case& c : cases) {
        text->alignment = c.anchor;
        const auto g = layout();
        ASSERT_EQ(g.size(), 4u);
        EXPECT_EQ(text->lineCount(), 2);
        EXPECT_GT(g[0].pen.y, g[2].pen.y);  // "cd" below "ab"
        // Width of the first line, from the pen of "a" to the end of the advance of "b". The
        // newline places no glyph, so "cd" starts at index 2.
        const float w = g[1].pen.x + g[1].glyph->advance - g[0].pen.x;
        const float expectLeft = c.col == 0 ? r.min.x : c.col == 1 ? r.center().x - w / 2 : r.max().x - w;
        EXPECT_NEAR(g[0].pen.x, expectLeft, 1e-3f);
        const UiLineMetrics m = UiFont::Default().Metrics(20);
        // The block reaches from the first baseline plus the ascender to the second baseline less
        // the descender, which is a positive length here. Middle alignment centres this block, not
        // the baselines.
        const float top = g[0].pen.y + m.ascender, bottom = g[2].pen.y - m.descender;
        const float expectEdge = c.row == 0 ? r.max().y : c.row == 1 ? r.center().y : r.min.y;
        const float edge = c.row == 0 ? top : c.row == 1 ? (top + bottom) / 2 : bottom;
        EXPECT_NEAR(edge, expectEdge, 1e-3f);
    }
    // Wrapping at spaces to the width, a word wider than the rect is cut; overflow keeps one line.
    text->alignment = TextAnchor::UpperLeft;
    text->SetText("one two three four five six seven");
    text->Prepare({{0, 0}, {120, 400}}, 1.0f);
    EXPECT_GT(text->lineCount(), 2);
    for (const auto& g : text->placedGlyphs()) EXPECT_LE(g.pen.x + g.glyph->advance, 120.0f + 1e-3f);
    text->SetText("abcdefghijklmnopqrstuvwxyz");
    text->Prepare({{0, 0}, {60, 400}}, 1.0f);
    // There is no space to break at, so the word itself has to be cut to keep to 60 units.
    EXPECT_GT(text->lineCount(), 3);
    text->horizontalOverflow = Text::HorizontalWrap::Overflow;
    text->Prepare({{0, 0}, {60, 400}}, 1.0f);
    EXPECT_EQ(text->lineCount(), 1);
    // Truncate drops lines that do not fit the height.
    text->SetText("1\n2\n3\n4");
    text->Prepare({{0, 0}, {60, 60}}, 1.0f);
    // At size 20 a line takes more than 20 units, so a third one does not fit in 60.
    EXPECT_EQ(text->lineCount(), 2);
    text->verticalOverflow = Text::VerticalWrap::Overflow;
    text->Prepare({{0, 0}, {60, 60}}, 1.0f);
    EXPECT_EQ(text->lineCount(), 4);
}

TEST_F(GraphicsTest, PreferredSizeIsInCanvasUnitsAndAddsNoGlyphsOfItsOwn) {
    GameObject* go = MakeRect(canvasObj, "Label", {0, 0}, {40, 20});  // narrower than the text
    auto* text = go->AddComponent<Text>();
    text->fontSize = 23;
    text->SetText("qwzx\nqwzxqwzx");
    auto* scaler = canvasObj->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 3.0f;
    Build();
    // Counted after Build, when the glyphs for drawing at three times the size are already there.
    // Measuring may then add none, though it works at the unscaled size of 23.
    const std::size_t glyphs = UiFont::Default().glyphCount();
    const float w = text->preferredWidth(), h = text->preferredHeight();
    EXPECT_EQ(UiFont::Default().glyphCount(), glyphs);
    const UiLineMetrics m = UiFont::Default().Metrics(23);
    // Two lines: one line height between the baselines, the ascender above the first and the
    // descender below the second.
    EXPECT_NEAR(h, m.lineHeight + m.ascender + m.descender, 0.5f);
    EXPECT_GT(w, 40.0f);  // the long line, unwrapped
    text->SetText("qwzx");
    // The longer line was this word twice, so alone it measures about half.
    EXPECT_NEAR(text->preferredWidth(), w / 2.0f, 2.0f);
}

TEST_F(GraphicsTest, TextDrawsGlyphQuadsFromTheAtlasWithTagColours) {
    GameObject* go = MakeRect(canvasObj, "Coins", {0, 0}, {300, 60});
    auto* text = go->AddComponent<Text>();
    text->fontSize = 30;
    text->color = {1, 1, 1, 1};
    text->SetText("1 <color=#FF8000>2</color>");
    Build();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_TRUE(list.commands[0].alphaFromRed);
    ASSERT_NE(list.commands[0].texture, nullptr);
    EXPECT_EQ(list.commands[0].indexCount, 12u);  // the space draws nothing
    EXPECT_EQ(list.vertices[0].color, glm::u8vec4(255, 255, 255, 255));
    // The space adds no vertices, so vertex 4 starts the "2". Hex 80 in the tag is 128.
    EXPECT_EQ(list.vertices[4].color, glm::u8vec4(255, 128, 0, 255));
    // The uvs point at coverage in the red channel.
    const Image& page = list.commands[0].texture->image();
    const glm::vec2 lo = list.vertices[0].uv, hi = list.vertices[2].uv;
    int covered = 0;
    // v is turned round to get image rows: the upper edge, hi.y, gives the first row and the lower
    // edge the last. The loop then counts the texels of the first glyph that are more than half
    // covered.
    for (int y = int((1.0f - hi.y) * page.height); y < int((1.0f - lo.y) * page.height); ++y)
        for (int x = int(lo.x * page.width); x < int(hi.x * page.width); ++x)
            covered += page.At(x, y).r > 128;
    EXPECT_GT(covered, 20);
    // Canvas scale picks a sharper glyph size but the text keeps its size in canvas units.
    const glm::vec4 before = Bounds(list);
    Screen::SetSize({1600, 1200});
    auto* scaler = canvasObj->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {800, 600};
    Build();
    const glm::vec4 after = Bounds(list);
    // 1600 x 1200 against a reference of 800 x 600 is a scale of 2. The list is in screen pixels,
    // so an unchanged canvas size shows as twice the width; the tolerance leaves room for glyph
    // boxes that differ a little between raster sizes.
    EXPECT_NEAR((after.z - after.x) / (before.z - before.x), 2.0f, 0.15f);
}

TEST_F(GraphicsTest, PersianPresentationFormsHaveGlyphsInTheArabicFace) {
    UiFont& font = UiFont::Default();
    ASSERT_TRUE(font.ok());
    std::vector<char32_t> missing;
    // Both ends belong to the range. Code points that fail are collected rather than reported one
    // by one, so one message gives their number.
    auto range = [&](char32_t a, char32_t b) {
        for (char32_t c = a; c <= b; ++c)
            if (font.FaceFor(c) != UiFont::Face::Arabic) missing.push_back(c);
    };
    range(0xFB56, 0xFB59);  // peh
    range(0xFB7A, 0xFB7D);  // tcheh
    range(0xFB8A, 0xFB8B);  // jeh
    range(0xFB8E, 0xFB95);  // keheh, gaf
    range(0xFBFC, 0xFBFF);  // farsi yeh
    range(0xFEFB, 0xFEFC);  // lam-alef
    range(0xFE80, 0xFEF4);  // the basic letters' forms
    range(0x06F0, 0x06F9);  // Persian digits
    // The message is evaluated only when the check fails, so missing[0] is not read from an empty
    // vector.
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first U+" << std::hex
                                 << unsigned(missing[0]);
    EXPECT_EQ(font.FaceFor(U'A'), UiFont::Face::Latin);
    // Zero-width joiners draw nothing and do not advance; unknown code points get the box.
    EXPECT_EQ(font.GetGlyph(0x200C, 20).page, -1);
    EXPECT_GE(font.GetGlyph(0xE000, 20).page, 0);
}

TEST_F(GraphicsTest, MissingFontFilesLogOneErrorAndDrawNothing) {
    LogCapture log;
    UiFont broken("/nonexistent/a.ttf", "/nonexistent/b.ttf");
    EXPECT_FALSE(broken.ok());
    // Two files are missing but one error is logged. The count is checked again after drawing,
    // since a message per glyph or per frame would flood the log.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    GameObject* go = MakeRect(canvasObj, "Label", {0, 0}, {300, 60});
    auto* text = go->AddComponent<Text>();
    text->font = &broken;
    text->SetText("hello");
    Build();
    EXPECT_TRUE(list.commands.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(GraphicsTest, AtlasPagesWhenFullKeepsOldUvsAndStopsAtItsCap) {
    // A font of its own starts with an empty atlas and keeps the pages filled here out of the
    // shared default font.
    UiFont font(UiFont::FontDirectory() + "/NotoSans-Regular.ttf",
                UiFont::FontDirectory() + "/NotoSansArabic-Regular.ttf");
    ASSERT_TRUE(font.ok());
    const UiGlyph first = font.GetGlyph(U'A', 256);
    char32_t c = U'B';
    // Adds new letters until a second page opens. "A" then lies on a page that is no longer the
    // newest, and asking for it again has to give the same rect on page 0, because uvs already
    // handed out point there.
    for (; font.pages().size() < 2; ++c) font.GetGlyph(c, 256);
    EXPECT_EQ(font.GetGlyph(U'A', 256).rect, first.rect);
    EXPECT_EQ(font.GetGlyph(U'A', 256).page, 0);
    LogCapture log;
    int notDrawn = 0;
    for (char32_t k = 0; k < 2000 && notDrawn == 0; ++k) {
        const UiGlyph& g = font.GetGlyph(0x4E00 + k, 256);  // CJK: not in either face, the box...
        // k % 58 walks from "A" to "z" and k % 150 gives sizes 100 to 249. The pair repeats only
        // after 4350 rounds, more than the 2000 of the loop, so each round asks for a new glyph.
        const UiGlyph& h =
            font.GetGlyph(U'A' + (k % 58), 100 + static_cast<int>(k % 150));  // ...so vary sizes
        if (g.page < 0 || h.page < 0) notDrawn++;
    }
    EXPECT_EQ(font.pages().size(), UiFont::kMaxPages);
    // The loop ends at the first round with an undrawn glyph, so the count is 1 when the cap is
    // reached and would be 0 if 2000 rounds did not fill the atlas.
    EXPECT_EQ(notDrawn, 1);
    EXPECT_TRUE(log.Contains("[UiFont] Glyph atlas is full; further glyphs are not drawn."));
}

// The thick UI line: what it draws for odd input, how far it reaches, and when it makes its mesh.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/ui_polyline.h"
#include "platform/ui/ui_rasterizer.h"
#include "ui_fixture.h"

using namespace engine;

class PolylineTest : public testsupport::UiTest {
  protected:
    GameObject* canvasObj = nullptr;
    UiPolyline* line = nullptr;
    UiDrawList list;
    void SetUp() override {
        UiTest::SetUp();
        canvasObj = MakeCanvas();
        line = MakeRect(canvasObj, "Route", {0, 0}, {800, 600})->AddComponent<UiPolyline>();
    }
    void Build() {
        list.Clear();
        canvasObj->GetComponent<Canvas>()->BuildOverlay(list, Screen::size());
    }
    bool AllFinite() const {
        for (const UiVertex& v : list.vertices)
            if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) return false;
        return true;
    }
    std::size_t Triangles() const {
        std::size_t n = 0;
        for (const UiDrawCommand& c : list.commands) n += c.indexCount / 3;
        return n;
    }
};

TEST_F(PolylineTest, TooFewDistinctPointsDrawNothing) {
    const std::vector<std::vector<glm::vec2>> cases = {
        {},
        {{10, 10}},
        {{10, 10}, {10, 10}, {10.001f, 10}},
        {{10, 10}, {NAN, 5}, {10, 10}},
    };
    for (const auto& points : cases) {
        line->SetPoints(points);
        Build();
        EXPECT_EQ(Triangles(), 0u) << points.size() << " points";
        EXPECT_GT(line->boundsMin().x, line->boundsMax().x);
    }
    // Repeats inside a real line are dropped, not drawn as zero-length pieces.
    line->SetPoints({{10, 10}, {10, 10}, {50, 10}, {50, 10}});
    EXPECT_EQ(line->points().size(), 2u);
}

TEST_F(PolylineTest, StraightLineReachesHalfItsWidthPastEveryEdge) {
    line->width = 10.0f;
    line->casingWidth = 16.0f;
    line->SetPoints({{100, 200}, {300, 200}});
    Build();
    // The casing sets the extent: 8 units (plus half a pixel of soft edge) round the centre line.
    EXPECT_NEAR(line->boundsMin().x, 92.0f, 0.6f);
    EXPECT_NEAR(line->boundsMax().x, 308.0f, 0.6f);
    EXPECT_NEAR(line->boundsMin().y, 192.0f, 0.6f);
    EXPECT_NEAR(line->boundsMax().y, 208.0f, 0.6f);
    // Drawn: casing colour at the rim, line colour on the centre line, nothing beyond.
    line->color = {1, 0, 0, 1};
    line->casingColor = {0, 0, 1, 1};
    Build();
    Image shot(800, 600, {0, 0, 0, 255});
    RasterizeDrawList(list, shot);
    EXPECT_EQ(shot.At(200, 599 - 200), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(shot.At(200, 599 - 206), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(shot.At(200, 599 - 212), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(shot.At(93, 599 - 200), glm::u8vec4(0, 0, 255, 255));  // round cap past the end
}

TEST_F(PolylineTest, UTurnAndSharpTurnsStayFiniteAndInsideTheirWidth) {
    line->width = 12.0f;
    const std::vector<std::vector<glm::vec2>> cases = {
        {{100, 100}, {300, 100}, {100, 100}},              // straight back
        {{100, 100}, {300, 100}, {100, 100.5f}},           // almost straight back
        {{100, 100}, {300, 100}, {300, 300}, {299, 100}},  // hairpin
    };
    for (const auto& points : cases) {
        line->SetPoints(points);
        Build();
        EXPECT_TRUE(AllFinite());
        EXPECT_GT(Triangles(), 0u);
        // No spike: nothing reaches further than half the width (and the soft edge) past the points.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (glm::vec2 p : points) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        EXPECT_GE(line->boundsMin().x, lo.x - 6.6f);
        EXPECT_GE(line->boundsMin().y, lo.y - 6.6f);
        EXPECT_LE(line->boundsMax().x, hi.x + 6.6f);
        EXPECT_LE(line->boundsMax().y, hi.y + 6.6f);
    }
    // The U-turn's far end is covered right across: no gap at the join.
    line->SetPoints({{100, 100}, {300, 100}, {100, 100}});
    Build();
    Image shot(800, 600, {0, 0, 0, 255});
    RasterizeDrawList(list, shot);
    for (int dx : {0, 3, 4}) EXPECT_EQ(shot.At(300 + dx, 599 - 100).r, 255) << dx;
}

TEST_F(PolylineTest, MeshIsMadeAgainOnlyWhenPointsOrStyleChange) {
    line->SetPoints({{10, 10}, {100, 10}, {100, 90}});
    Build();
    Build();
    EXPECT_EQ(line->rebuilds(), 1u);
    line->SetPoints({{10, 10}, {100, 10}, {100, 90}});  // the same points again
    line->color = {0, 1, 0, 1};                         // colour is applied as it is drawn
    Build();
    EXPECT_EQ(line->rebuilds(), 1u);
    line->SetPoints({{10, 10}, {100, 10}, {100, 95}});
    Build();
    EXPECT_EQ(line->rebuilds(), 2u);
    line->width = 9.0f;
    Build();
    EXPECT_EQ(line->rebuilds(), 3u);
    // Turning the line leaves its soft edge as it was; zooming it threefold does not.
    line->transform()->SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 0, 1)));
    Build();
    EXPECT_EQ(line->rebuilds(), 3u);
    line->transform()->SetLocalScale(glm::vec3(3.0f));
    Build();
    EXPECT_EQ(line->rebuilds(), 4u);
}

TEST_F(PolylineTest, PointsAlongAStraightStretchAreDroppedAndBendsKept) {
    std::vector<glm::vec2> dense;
    for (int i = 0; i <= 100; ++i) dense.push_back({10.0f + 2.0f * i, 50.0f});  // east 200 units
    for (int i = 1; i <= 50; ++i) dense.push_back({210.0f, 50.0f + 2.0f * i});  // then north 100
    line->SetPoints(dense);
    ASSERT_EQ(line->points().size(), 3u);
    EXPECT_EQ(line->points()[1], glm::vec2(210.0f, 50.0f));
    EXPECT_EQ(line->points()[2], glm::vec2(210.0f, 150.0f));
}

// Where a lane path puts its points, widths and wrapped parameters, at the ends and past them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/object/game_object.h"
#include "support/engine_fixture.h"
#include "support/expect_vec.h"
#include "traffic/PathWay_CatmullRom.h"

using engine::GameObject;
using testsupport::ExpectVec;

namespace {

class PathWayCatmullRomTest : public testsupport::EngineTest {
  protected:
    // A 10 m square, corners in driving order.
    PathWay_CatmullRom* Square(bool loop) {
        auto* p = GameObject::Create("Lane")->AddComponent<PathWay_CatmullRom>();
        p->points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
        p->loop = loop;
        p->Rebuild();
        return p;
    }
};

}  // namespace

TEST_F(PathWayCatmullRomTest, PositionsAtTheEndsAndBeyond) {
    PathWay_CatmullRom* closed = Square(true);
    PathWay_CatmullRom* open = Square(false);
    struct Case {
        const char* what;
        PathWay_CatmullRom* path;
        float t;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"closed, control point", closed, 2.0f, {10, 0, 10}},
        // Last segment runs from point 3 back to point 0.
        {"closed, closing segment", closed, 3.5f, {-1.25f, 0, 5}},
        // The segment index is capped at n - 1: 4.2 extrapolates the closing segment instead of
        // wrapping to 0.2, which would be (1.52, 0, -0.8).
        {"closed, past the end", closed, 4.2f, {1.2f, 0, -0.32f}},
        {"open, last point", open, 3.0f, {0, 0, 10}},
        // Before the start: P0 = P1 = P2 = point 0, P3 = point 1, at u = 0.5.
        {"open, t = -0.5", open, -0.5f, {-0.625f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectVec(c.path->GetPosition(c.t), c.expected);
    }
}

TEST_F(PathWayCatmullRomTest, NextPointWrapsOnALoopAndStopsAtTheEndOfAnOpenPath) {
    ExpectVec(Square(true)->GetNextPoint(3.5f), {0, 0, 0});
    ExpectVec(Square(false)->GetNextPoint(3.5f), {0, 0, 10});
    ExpectVec(Square(false)->GetNextPoint(0.2f), {10, 0, 0});
}

TEST_F(PathWayCatmullRomTest, FewerThanTwoPointsGiveZeroAndThePlainWidth) {
    auto* p = GameObject::Create("Stub")->AddComponent<PathWay_CatmullRom>();
    p->points = {{3, 4, 5}};
    p->segmentWidthOffsets = {2};
    p->Rebuild();
    ExpectVec(p->GetPosition(0.0f), {0, 0, 0});
    ExpectVec(p->GetNextPoint(0.0f), {0, 0, 0});
    EXPECT_FLOAT_EQ(p->GetWidthAt(0.0f), 5.0f);
}

TEST_F(PathWayCatmullRomTest, WidthAddsTheSegmentOffsetOnlyWhereTheListReaches) {
    PathWay_CatmullRom* closed = Square(true);
    PathWay_CatmullRom* open = Square(false);
    closed->segmentWidthOffsets = open->segmentWidthOffsets = {1.0f, 2.0f};
    struct Case {
        PathWay_CatmullRom* path;
        float t;
        float width;
    };
    const Case cases[] = {
        {closed, 0.5f, 6},
        {closed, 1.5f, 7},
        {closed, 2.5f, 5},
        {closed, 3.5f, 5},
        {closed, 7.5f, 5},  // capped at the last segment, not wrapped to segment 3 of a
                            // second lap
        {open, -1.0f, 6},
        {open, 9.0f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.path->loop ? "closed " : "open ") << c.t);
        EXPECT_FLOAT_EQ(c.path->GetWidthAt(c.t), c.width);
    }
}

TEST_F(PathWayCatmullRomTest, ClampListPosWrapsALoopAndClampsAnOpenPath) {
    PathWay_CatmullRom* closed = Square(true);
    PathWay_CatmullRom* open = Square(false);
    struct Case {
        PathWay_CatmullRom* path;
        float pos;
        float expected;
    };
    const Case cases[] = {
        {closed, 4.5f, 0.5f}, {closed, -0.5f, 3.5f}, {closed, 2.0f, 2.0f}, {closed, -5.0f, 3.0f},
        {open, 5.0f, 3.0f},   {open, -1.0f, 0.0f},   {open, 2.5f, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.path->loop ? "closed " : "open ") << c.pos);
        EXPECT_FLOAT_EQ(c.path->ClampListPos(c.pos), c.expected);
    }
}

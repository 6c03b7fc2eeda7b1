#include <gtest/gtest.h>

#include <vector>

#include "navigation/LaneGraph.h"
#include "navigation/Neshan.h"
#include "navigation/lane_square.h"
#include "platform/nav/nav_system.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "support/engine_fixture.h"
#include "traffic/PathWay_CatmullRom.h"

using engine::GameObject;
using testsupport::EngineTest;
using V = glm::vec3;

namespace {

// The one-way lane square of lane_square.h, under kOffset.
class NeshanTest : public EngineTest {
  protected:
    static constexpr V kOffset{100, 0, 50};
    Neshan* neshan = nullptr;
    std::vector<PathWay_CatmullRom*> pieces;
    std::vector<float> answers;

    void SetUp() override {
        pieces = testsupport::MakeLaneSquare(kOffset);
        neshan = GameObject::Create("Neshan")->AddComponent<Neshan>();
    }
    Neshan::LengthCallback Record() {
        return [this](float length) { answers.push_back(length); };
    }
};

TEST_F(NeshanTest, BuildsOneEdgePerPieceInWorldSpaceLinkedByNext) {
    EXPECT_EQ(LaneGraph::Rebuild(), 4);
    engine::NavGraph& g = engine::NavSystem::Current(false)->graph();
    for (int e = 0; e < 4; ++e) {
        EXPECT_NEAR(g.EdgeLength(e), 10.0f, 1e-3f);
        ASSERT_EQ(g.Successors(e).size(), 1u);
        EXPECT_EQ(g.Successors(e)[0], (e + 1) % 4);
    }
    EXPECT_NEAR(glm::distance(g.EdgePoints(0).front(), kOffset), 0.0f, 1e-4f);
    // Rebuilt when asked: a piece gone is gone from the graph.
    engine::Object::DestroyImmediate(pieces[3]->gameObject());
    EXPECT_EQ(LaneGraph::Rebuild(), 3);
}

TEST_F(NeshanTest, AnswersTheRouteLengthOnceInALaterFrame) {
    ASSERT_EQ(Neshan::Instance(), neshan);
    LaneGraph::Rebuild();
    struct Case {
        const char* what;
        V a, b;
        float length;
    };
    const Case cases[] = {
        {"ahead on the piece", {1, 0, 0}, {4, 0, 0}, 3.0f},
        {"behind: round the one-way square", {4, 0, 0}, {1, 0, 0}, 37.0f},
        // 2 m to the lane, 7 + 10 + 10 + 5 m along, 1 m from the lane to B.
        {"off the lanes at both ends", {3, 0, -2}, {-1, 0, 5}, 35.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        neshan->GetLength(c.a + kOffset, c.b + kOffset, Record());
        EXPECT_NE(neshan->seeker, 0u);
        EXPECT_TRUE(answers.empty());
        Frames(1);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_NEAR(answers[0], c.length, 1e-3f);
        Frames(2);
        EXPECT_EQ(answers.size(), 1u);
    }
}

// A scene loaded in the background builds its lanes and Neshan in one step, before any piece is
// awake: the graph made then is empty. Neshan builds it again when it starts, once the pieces are up.
TEST_F(NeshanTest, LanesThatWakeAfterTheGraphWasBuiltAreRoutedOnceNeshanStarts) {
    engine::Object::DestroyImmediate(neshan->gameObject());
    GameObject* sleeping = GameObject::Create("Sleeping lanes");
    sleeping->SetActive(false);
    sleeping->transform()->SetPosition(kOffset + V(0, 0, 100));
    auto* p = GameObject::Create("Piece", sleeping->transform())->AddComponent<PathWay_CatmullRom>();
    p->loop = false;
    p->points = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    p->Rebuild();
    for (PathWay_CatmullRom* old : pieces) engine::Object::DestroyImmediate(old->gameObject());
    EXPECT_EQ(LaneGraph::Rebuild(), 0);
    neshan = GameObject::Create("Neshan")->AddComponent<Neshan>();
    sleeping->SetActive(true);
    Frames(1);
    neshan->GetLength(kOffset + V(1, 0, 100), kOffset + V(7, 0, 100), Record());
    Frames(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NEAR(answers[0], 6.0f, 1e-3f);
}

// A point on lanes the square never leads to: the search finds no route, the caller hears nothing and
// keeps the length it had, while a reachable point still answers.
TEST_F(NeshanTest, AnUnreachablePointNeverAnswersAndTheCallerKeepsItsValue) {
    testsupport::MakeLonePiece(kOffset + V(40, 0, 0), kOffset + V(60, 0, 0));
    LaneGraph::Rebuild();
    float kept = 123.0f;
    neshan->GetLength(kOffset + V(1, 0, 0), kOffset + V(50, 0, 0), [&kept](float length) { kept = length; });
    neshan->GetLength(kOffset + V(1, 0, 0), kOffset + V(4, 0, 0), Record());
    Frames(3);
    EXPECT_EQ(kept, 123.0f);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NEAR(answers[0], 3.0f, 1e-3f);
}

TEST_F(NeshanTest, NothingArrivesForAGoneRequesterAGoneNeshanOrNoLanes) {
    LaneGraph::Rebuild();
    GameObject* passenger = GameObject::Create("Passenger");
    neshan->GetLength(kOffset, kOffset + V(5, 0, 0), Record(), passenger);
    engine::Object::DestroyImmediate(passenger);
    Frames(2);
    EXPECT_TRUE(answers.empty());

    neshan->GetLength(kOffset, kOffset + V(5, 0, 0), Record());
    engine::Object::DestroyImmediate(neshan->gameObject());
    Frames(2);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(Neshan::Instance(), nullptr);

    // No lane pieces at all: no route, no call.
    for (PathWay_CatmullRom* p : pieces) engine::Object::DestroyImmediate(p->gameObject());
    EXPECT_EQ(LaneGraph::Rebuild(), 0);
    neshan = GameObject::Create("Neshan")->AddComponent<Neshan>();
    Frames(1);
    neshan->GetLength(kOffset, kOffset + V(5, 0, 0), Record());
    Frames(2);
    EXPECT_TRUE(answers.empty());
}

}  // namespace

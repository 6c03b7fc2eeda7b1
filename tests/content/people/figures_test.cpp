/*
 * Tests the street's figures from their index up to the pawns a pool lends. The shipped index is
 * held against the pictures it names. Pools built from the same assets then lend pawns whose
 * parameters are set by hand, and the animator's state and the sprite's cell are read back some
 * frames later. The last test spoils copies of the good index, one way at a time, and then builds
 * a pool on a cut-off file. The resource root is shared by all of this, so it is set before each
 * test and emptied after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "content/people/figures.h"
#include "platform/anim/animator.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/render/sprite_renderer.h"
#include "street/NpcPawn.h"
#include "street/NpcPawnPool.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"
#include "worldtools/Billboard.h"

namespace {

using namespace content;

class FiguresTest : public testsupport::EngineTest {
  protected:
    void SetUp() override { engine::Resources::SetRoot(TAXI_TEST_ASSET_DIR); }
    // This also undoes the last test, which moves the root to a temporary folder.
    void TearDown() override { engine::Resources::SetRoot({}); }
};

// The shipped sheets: enough people of both kinds, every one with every animation and a face, all of
// it inside the pictures, so no figure freezes or shows a neighbour's cell.
TEST_F(FiguresTest, ShippedIndexHasEveryAnimationAndFaceOfEveryFigure) {
    std::optional<FigureIndex> index = LoadFigureIndex();
    ASSERT_TRUE(index);
    engine::Image sheet, faces;
    ASSERT_TRUE(engine::LoadImageAsset(index->sheet, sheet));
    ASSERT_TRUE(engine::LoadImageAsset(index->avatarSheet, faces));
    // A rectangle holds x, y, width and height in that order. One that ends exactly at the edge
    // still fits: x 96 and width 32 in a picture 128 wide.
    auto inside = [](glm::ivec4 r, const engine::Image& img) {
        return r.x + r.z <= img.width && r.y + r.w <= img.height;
    };
    int regular = 0, vip = 0;
    for (const FigureInfo& f : index->figures) {
        (f.vip ? vip : regular)++;
        EXPECT_GT(f.speedRatio, 0.5f) << f.name;
        EXPECT_LT(f.speedRatio, 1.5f) << f.name;
        EXPECT_TRUE(inside(f.avatar, faces)) << f.name;
        // A face is drawn there, not an empty cell.
        EXPECT_GT(faces.At(f.avatar.x + f.avatar.z / 2, f.avatar.y + f.avatar.w / 2).a, 0) << f.name;
        for (const char* anim : kFigureAnimations) {
            auto it = f.animations.find(anim);
            // A missing animation ends the test here, before `it` is dereferenced on the next
            // line.
            ASSERT_NE(it, f.animations.end()) << f.name << " " << anim;
            for (const glm::ivec4& r : it->second) EXPECT_TRUE(inside(r, sheet)) << f.name << " " << anim;
        }
        // The pool test below counts at least four different cells in a walk, which fewer frames
        // could not give.
        EXPECT_GE(f.animations.at("walk").size(), 4u) << f.name;
        EXPECT_GE(f.animations.at("run").size(), 4u) << f.name;
        EXPECT_GE(f.animations.at("wave").size(), 2u) << f.name;
        EXPECT_EQ(f.animations.at("enter").size(), 2u) << f.name;
        EXPECT_EQ(f.animations.at("exit").size(), 2u) << f.name;
    }
    EXPECT_GE(regular, 10);
    EXPECT_GE(vip, 2);
    EXPECT_TRUE(inside(index->boxRect, sheet));
}

// A figure lent by the pool, driven only through NpcPawn's setters as walkers and passengers do.
TEST_F(FiguresTest, PooledFigureSwitchesStateFromItsParametersAndStepsItsFrames) {
    NpcPawnPool* pool = BuildNpcPawnPool();
    ASSERT_EQ(NpcPawnPool::Instance, pool);
    NpcPawn* pawn = pool->Get(false);
    ASSERT_TRUE(pawn);
    engine::GameObject* walker = engine::GameObject::Create("Walker");
    // Hands the pawn to its owner; the billboard's parent checked below must then be this walker.
    pawn->Active(walker->transform());
    ASSERT_TRUE(pawn->_animator);
    ASSERT_TRUE(pawn->_billboard);
    ASSERT_TRUE(pawn->_bag);
    EXPECT_FALSE(pawn->_bag->activeSelf());
    EXPECT_TRUE(pawn->GetAvatar());
    EXPECT_EQ(pawn->_billboard->parentTransform, walker->transform());
    auto* sprite = pawn->gameObject()->GetComponentInChildren<engine::SpriteRenderer>();
    ASSERT_TRUE(sprite);
    // Feet on the owner's origin, about a person's height.
    const engine::Bounds b = sprite->bounds();
    // The walker stands at height 0, so the sprite's lower edge may lie from -0.16 to 0, and its
    // height from 1.9 to 2.5.
    EXPECT_NEAR(b.min().y, -0.08f, 0.08f);
    EXPECT_NEAR(b.max().y - b.min().y, 2.2f, 0.3f);

    // One row: a label for failure messages, the five parameters to set and the state they must
    // lead to.
    struct Case {
        const char* what;
        bool walk, run, rotate, box, taxi;
        const char* state;
    };
    // The rows run in order on one pawn, so each also tests the change from the state before it.
    // Together they fix the precedence: a box beats run and walk, run beats walk, and walking
    // beats the wave.
    const Case cases[] = {
        {"standing", false, false, false, false, false, "idle"},
        {"waving", false, false, false, false, true, "wave"},
        {"walking", true, false, false, false, false, "walk"},
        {"walking stops the wave", true, false, false, false, true, "walk"},
        {"run beats walk", true, true, false, false, false, "run"},
        {"turning steps", false, false, true, false, false, "walk"},
        {"box while walking", true, false, false, true, false, "carry"},
        {"box while running", true, true, false, true, false, "carry"},
        {"box standing", false, false, false, true, false, "hold"},
        {"back to standing", false, false, false, false, false, "idle"},
    };
    // All five parameters are set for each row, so none is left over from the row before.
    for (const Case& c : cases) {
        pawn->SetWalk(c.walk);
        pawn->SetRun(c.run);
        pawn->SetRotate(c.rotate);
        pawn->SetBag(c.box);
        pawn->SetTaxi(c.taxi);
        Frames(2);
        EXPECT_EQ(pawn->_animator->GetCurrentAnimatorStateInfo().name, c.state) << c.what;
        EXPECT_EQ(pawn->_bag->activeSelf(), c.box) << c.what;
    }

    // A walk shows several cells in turn.
    pawn->SetWalk(true);
    // Cells are told apart by their left edge in the sheet, so a figure stuck on one frame would
    // leave a single entry after 40 frames.
    std::set<float> cells;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        cells.insert(sprite->rect.x);
    }
    EXPECT_GE(cells.size(), 4u);

    // Getting in plays once and then goes back to what the parameters ask for.
    pawn->SetWalk(false);
    // Unlike the setters above, this takes no flag and is never switched off here: the state must
    // end by itself within the 120 frames.
    pawn->SetEnterTaxi();
    Frames(2);
    EXPECT_EQ(pawn->_animator->GetCurrentAnimatorStateInfo().name, "enter");
    const glm::vec4 bending = sprite->rect;
    Frames(120);
    EXPECT_EQ(pawn->_animator->GetCurrentAnimatorStateInfo().name, "idle");
    // The state's name alone could change while the picture stays, so the cell must differ as
    // well.
    EXPECT_NE(sprite->rect, bending);
    pawn->SetExitTaxi();
    Frames(2);
    EXPECT_EQ(pawn->_animator->GetCurrentAnimatorStateInfo().name, "exit");
}

TEST_F(FiguresTest, RegularAndVipPoolsLendTheirOwnKinds) {
    std::optional<FigureIndex> index = LoadFigureIndex();
    ASSERT_TRUE(index);
    std::set<std::string> regular, vip;
    for (const FigureInfo& f : index->figures) (f.vip ? vip : regular).insert(f.name);
    NpcPawnPool* pool = BuildNpcPawnPool();
    std::set<NpcPawn*> lent;
    // Nothing is given back during the loop, so sixty pawns are out at once. An insert that
    // reports false means one pawn was lent twice.
    for (int i = 0; i < 30; ++i) {
        NpcPawn* r = pool->Get(false);
        NpcPawn* v = pool->Get(true);
        ASSERT_TRUE(r && v);
        EXPECT_TRUE(regular.count(r->kind)) << r->kind;
        EXPECT_TRUE(vip.count(v->kind)) << v->kind;
        EXPECT_TRUE(lent.insert(r).second);
        EXPECT_TRUE(lent.insert(v).second);
        EXPECT_GT(r->GetSpeedRatio(), 0.0f);
    }
    // Every line a person says is in the voice (keys only until recordings exist).
    NpcPawn* p = *lent.begin();
    // The capture starts after the lending, so only messages logged while the two lines play can
    // fail the check.
    engine::LogCapture log;
    p->Play(DialogueEnums::NpcDialogue::TaxiRequest);
    p->Play(DialogueEnums::NpcDialogue::AimCarHit);
    EXPECT_FALSE(log.ContainsSubstring("not found"));
}

// Broken indexes are refused with the reason, and a pool built on one lends nothing and stays up.
TEST_F(FiguresTest, BrokenIndexFailsClearly) {
    std::optional<nlohmann::json> good = engine::Resources::LoadJson(kFigureIndexPath);
    ASSERT_TRUE(good);
    std::string error;
    // The untouched index must read well first, or the refusals below would prove nothing about
    // the spoiled entries.
    ASSERT_TRUE(FigureIndex::Read(*good, &error)) << error;

    // `spoil` is a plain function pointer, so the lambdas in the table cannot capture anything.
    // `reason` is a piece of text the error must contain.
    struct Case {
        const char* what;
        void (*spoil)(nlohmann::json&);
        const char* reason;
    };
    const Case cases[] = {
        {"no figures list", [](nlohmann::json& j) { j.erase("figures"); }, "\"figures\""},
        {"no sheet", [](nlohmann::json& j) { j["sheet"] = 3; }, "\"sheet\""},
        {"zero scale", [](nlohmann::json& j) { j["pixelsPerMetre"] = 0; }, "pixelsPerMetre"},
        {"missing animation", [](nlohmann::json& j) { j["figures"][0]["animations"].erase("wave"); }, "wave"},
        {"empty animation",
         [](nlohmann::json& j) { j["figures"][1]["animations"]["run"] = nlohmann::json::array(); }, "run"},
        {"bad rect",
         [](nlohmann::json& j) {
             // The rectangle starts at (1, 2) and is 5 high but 0 wide, so it covers no pixels.
             j["figures"][0]["animations"]["walk"][0] = {1, 2, 0, 5};
         },
         "walk"},
        {"unknown kind", [](nlohmann::json& j) { j["figures"][0]["kind"] = "ghost"; }, "kind"},
        {"negative speed", [](nlohmann::json& j) { j["figures"][0]["speedRatio"] = -1; }, "speedRatio"},
        {"twice", [](nlohmann::json& j) { j["figures"][1]["name"] = j["figures"][0]["name"]; }, "twice"},
        {"no frame rate", [](nlohmann::json& j) { j["frameRates"].erase("exit"); }, "exit"},
        {"not an object", [](nlohmann::json& j) { j = nlohmann::json::array(); }, "not an object"},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh copy, so the faults do not add up.
        nlohmann::json j = *good;
        c.spoil(j);
        // Emptied so that a reason left by the case before cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(FigureIndex::Read(j, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }

    // On disk: a truncated index in a folder of its own.
    testsupport::TempDir dir("figures");
    std::filesystem::create_directories(dir.path() / "People");
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the pool is built. The first 200 characters lack the closing brace and cannot be
    // parsed.
    std::ofstream(dir.path() / "People" / "figures.json") << good->dump().substr(0, 200);
    engine::Resources::SetRoot(dir.path());
    engine::LogCapture log;
    NpcPawnPool* pool = BuildNpcPawnPool();
    // The pool itself must exist even without figures. Whoever asks it for a pawn gets null, for
    // regular and VIP alike.
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->Get(false), nullptr);
    EXPECT_EQ(pool->Get(true), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("[Figures]"));
}

}  // namespace

// The figure pool lends figures of the asked kind, grows when all are out, and a figure given back is
// lent again; a figure goes where it is put and speaks only lines its voice knows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/DialogueEnums.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "street/NpcPawn.h"
#include "street/NpcPawnPool.h"
#include "support/engine_fixture.h"
#include "support/log_lines.h"

using engine::GameObject;

namespace {

// Builds small figure templates in code and a pool that lends copies of them. Each template
// carries a kind, a voice with a single line and an animator with the parameters a figure sets.
// The pool is found through a static pointer, so each test must leave that pointer empty for the
// next.
class NpcPawnTest : public testsupport::EngineTest {
  protected:
    GameObject* MakeTemplate(const char* kind) {
        GameObject* t = GameObject::Create(kind);
        auto* pawn = t->AddComponent<NpcPawn>();
        pawn->kind = kind;
        auto data = std::make_shared<DialogueData>();
        data->name = std::string(kind) + "Voice";
        // The only line this voice knows, which makes any other line, such as Rush, an unknown
        // one.
        data->entries.push_back({"TaxiRequest", {}, false, 1.0f});
        pawn->dialogueData = data;
        auto controller = std::make_shared<engine::AnimatorController>();
        for (const char* p : {"Walk", "Run", "Rotate", "Box", "WantTaxi"})
            controller->AddParameter(p, engine::AnimatorParameterType::Bool);
        controller->AddParameter("Enter", engine::AnimatorParameterType::Trigger);
        controller->AddParameter("Exit", engine::AnimatorParameterType::Trigger);
        // One state without a clip is enough, as the tests read parameters and play no motion.
        controller->AddState("Idle", nullptr);
        t->AddComponent<engine::Animator>()->SetController(controller);
        // The template only serves to be copied, so it stays switched off and is never one of the
        // lent figures.
        t->SetActive(false);
        return t;
    }

    NpcPawnPool* MakePool(int initial) {
        GameObject* go = GameObject::Create("NpcPawnPool");
        // Switched off while its fields are filled in, so the pool wakes with its templates and
        // size known; added to an active object it would wake empty.
        go->SetActive(false);
        auto* pool = go->AddComponent<NpcPawnPool>();
        // The weights 3 and 1 give the total of 4 that the first test expects. The VIP weight is
        // kept out of that sum.
        pool->regularTemplates = {{MakeTemplate("Clerk"), 3}, {MakeTemplate("Student"), 1}};
        pool->vipTemplates = {{MakeTemplate("Vip"), 1}};
        pool->initialSize = initial;
        go->SetActive(true);
        return pool;
    }

    // Without this the pointer would outlast the test, and the next test's pool would find one
    // already there and give way to it.
    void TearDown() override { NpcPawnPool::Instance = nullptr; }
};

TEST_F(NpcPawnTest, PoolLendsTheAskedKindGrowsWhenEmptyAndLendsAGivenBackFigureAgain) {
    NpcPawnPool* pool = MakePool(2);
    ASSERT_EQ(NpcPawnPool::Instance, pool);
    EXPECT_EQ(pool->totalWeight, 4);
    EXPECT_EQ(pool->pool.size(), 2u);
    EXPECT_EQ(pool->vipPool.size(), 2u);  // twice the VIP templates

    NpcPawn* a = pool->Get(false);
    NpcPawn* b = pool->Get(false);
    ASSERT_TRUE(a && b);
    // Nobody has called Active yet, so being handed out by Get is by itself enough to mark a
    // figure as taken.
    EXPECT_NE(a, b);
    NpcPawn* c = pool->Get(false);  // all out: a new one
    ASSERT_TRUE(c);
    EXPECT_EQ(pool->pool.size(), 3u);
    // A pool that has to grow must still respect the asked kind, so an ordinary request never
    // yields a VIP.
    EXPECT_NE(c->kind, "Vip");
    EXPECT_EQ(pool->Get(true)->kind, "Vip");

    b->Deactive();
    // The other two ordinary figures are still out, so the one given back is the only free one.
    // The size staying at 3 shows that nothing new was made.
    EXPECT_EQ(pool->Get(false), b);
    EXPECT_EQ(pool->pool.size(), 3u);
}

TEST_F(NpcPawnTest, ASecondPoolGivesWayToTheFirst) {
    NpcPawnPool* first = MakePool(1);
    MakePool(1);
    // The surplus pool is given a frame to go, and the pointer must still name the first one
    // afterwards.
    Frames(1);
    EXPECT_EQ(NpcPawnPool::Instance, first);
}

TEST_F(NpcPawnTest, AFigureStandsAtItsParentsOriginTurnedAsItAndLeavesItWhenGivenBack) {
    NpcPawn* pawn = MakePool(1)->Get(false);
    GameObject* walker = GameObject::Create("Walker");
    walker->transform()->SetPosition({4, 0, -2});
    // Moved and turned away from the defaults, so a figure that ignored its parent would be seen
    // in both checks.
    walker->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    pawn->Active(walker->transform());
    EXPECT_TRUE(pawn->IsActive());
    EXPECT_EQ(pawn->transform()->parent(), walker->transform());
    EXPECT_NEAR(glm::distance(pawn->transform()->position(), glm::vec3(4, 0, -2)), 0.0f, 1e-5f);
    // For unit quaternions a dot product of 1 means the same rotation.
    EXPECT_NEAR(glm::dot(pawn->transform()->rotation(), walker->transform()->rotation()), 1.0f, 1e-5f);

    pawn->SetWalk(true);
    pawn->SetTaxi(true);
    auto* animator = pawn->GetComponent<engine::Animator>();
    EXPECT_TRUE(animator->GetBool("Walk"));
    EXPECT_TRUE(animator->GetBool("WantTaxi"));

    pawn->Deactive();
    EXPECT_FALSE(pawn->IsActive());
    // Back without a parent, so the figure no longer follows the walker and can be placed under
    // another.
    EXPECT_EQ(pawn->transform()->parent(), nullptr);
}

TEST_F(NpcPawnTest, SaysOnlyLinesItsVoiceKnowsAndLogsTheRest) {
    NpcPawn* pawn = MakePool(1)->Get(false);
    std::vector<DialogueEnums::NpcDialogue> said;
    // The event is shared by all figures, and the handler writes to a local vector, so the
    // subscription must not outlive this test.
    auto handle =
        NpcPawn::OnSaid.Subscribe([&](const NpcPawn&, DialogueEnums::NpcDialogue l) { said.push_back(l); });
    engine::LogCapture log;
    pawn->Play(DialogueEnums::NpcDialogue::TaxiRequest);
    pawn->Play(DialogueEnums::NpcDialogue::Rush);
    // With no voice at all, even the line that worked before must be logged and not announced.
    pawn->dialogueData = nullptr;
    pawn->Play(DialogueEnums::NpcDialogue::TaxiRequest);
    // Three calls, one announcement: only the first had both a voice and a line it knows.
    EXPECT_EQ(said, std::vector<DialogueEnums::NpcDialogue>{DialogueEnums::NpcDialogue::TaxiRequest});
    EXPECT_EQ(testsupport::CountLinesContaining(log, "NPC line 'Rush' not found in "), 1u);
    EXPECT_EQ(testsupport::CountLines(log, "NpcDialogue: DialogueData not assigned."), 1u);
}

}  // namespace

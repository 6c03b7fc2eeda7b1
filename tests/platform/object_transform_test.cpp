/*
 * Checks world poses, reparenting, sibling order and turning against values worked out by hand.
 * Forward is +z, and a yaw of 90 degrees takes it to +x and right to -z. A local point is scaled,
 * then turned, then moved by the parent's pose, and the expected numbers follow that order.
 */
#include <gtest/gtest.h>

#include "platform/math/math.h"
#include "support/engine_fixture.h"
#include "support/expect_vec.h"

using engine::GameObject;
using engine::Transform;
using testsupport::EngineTest;

namespace {

class TransformTest : public EngineTest {};

using testsupport::ExpectVec;

TEST_F(TransformTest, WorldPoseComposesThroughTheHierarchy) {
    Transform* parent = GameObject::Create("Parent")->transform();
    Transform* child = GameObject::Create("Child", parent)->transform();
    parent->SetPosition({10, 0, 0});
    parent->SetRotation(engine::Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});
    child->SetLocalPosition({0, 0, 1});

    ExpectVec(parent->forward(), {1, 0, 0});
    ExpectVec(parent->right(), {0, 0, -1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by 10 along x.
    ExpectVec(child->position(), {12, 0, 0});
    ExpectVec(parent->TransformPoint({0, 1, 1}), {12, 2, 0});
    ExpectVec(parent->InverseTransformPoint({12, 2, 0}), {0, 1, 1});
    ExpectVec(parent->TransformDirection({0, 0, 1}), {1, 0, 0});
    // A vector takes the parent's scale, while the direction above keeps its length.
    ExpectVec(parent->TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectVec(child->lossyScale(), {2, 2, 2});

    // Moving the parent moves the child; the child's cached world pose must follow.
    parent->SetPosition({0, 5, 0});
    ExpectVec(child->position(), {2, 5, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
    Transform* a = GameObject::Create("A")->transform();
    Transform* b = GameObject::Create("B")->transform();
    Transform* c = GameObject::Create("C")->transform();
    a->SetPosition({5, 0, 0});
    a->SetRotation(engine::Euler(0, 90, 0));
    b->SetPosition({5, 0, 3});
    c->SetPosition({1, 2, 3});

    ASSERT_TRUE(b->SetParent(a, true));
    ExpectVec(b->position(), {5, 0, 3});
    // The world offset from A is (0, 0, 3); undoing A's yaw of 90 degrees turns it into (-3, 0,
    // 0).
    ExpectVec(b->localPosition(), {-3, 0, 0});
    EXPECT_NEAR(engine::Angle(b->rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);

    // With false the local numbers stay and the world position jumps: the old world position is
    // now read in A's space.
    ASSERT_TRUE(c->SetParent(a, false));
    ExpectVec(c->localPosition(), {1, 2, 3});
    ExpectVec(c->position(), a->TransformPoint({1, 2, 3}));

    // B became A's child above, so this would close a loop. The call is refused and A stays
    // without a parent.
    EXPECT_FALSE(a->SetParent(b)) << "a parent cannot go under its own child";
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(TransformTest, SiblingOrderAndFind) {
    Transform* root = GameObject::Create("Root")->transform();
    Transform* x = GameObject::Create("X", root)->transform();
    Transform* y = GameObject::Create("Y", root)->transform();
    Transform* z = GameObject::Create("Z", y)->transform();
    EXPECT_EQ(x->GetSiblingIndex(), 0);
    x->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(0), y);
    EXPECT_EQ(root->GetChild(1), x);
    y->SetSiblingIndex(5);  // clamped
    EXPECT_EQ(y->GetSiblingIndex(), 1);
    // Transform::Find takes a path below the transform it is called on, while GameObject::Find
    // takes one that includes the root's name, as Path returns it.
    EXPECT_EQ(root->Find("Y/Z"), z);
    EXPECT_EQ(root->Find("Y/Q"), nullptr);
    EXPECT_EQ(GameObject::Find("Root/Y/Z"), z->gameObject());
    EXPECT_EQ(z->gameObject()->Path(), "Root/Y/Z");
}

TEST_F(TransformTest, LookAtAndRotate) {
    Transform* t = GameObject::Create("T")->transform();
    t->SetPosition({0, 0, 0});
    t->LookAt(glm::vec3(-3, 0, 0));
    ExpectVec(t->forward(), {-1, 0, 0});
    ExpectVec(t->up(), {0, 1, 0});

    t->SetRotation(glm::quat(1, 0, 0, 0));
    t->Rotate({0, 90, 0});
    ExpectVec(t->forward(), {1, 0, 0});
    // Self space: pitching now turns about the object's own right axis, which points to world -z.
    t->Rotate({90, 0, 0}, engine::Space::Self);
    // A positive pitch tips the nose down, from +x to -y.
    ExpectVec(t->forward(), {0, -1, 0});
    // World space: yaw about world up leaves a straight-down forward where it is.
    t->Rotate({0, 45, 0}, engine::Space::World);
    ExpectVec(t->forward(), {0, -1, 0});
    EXPECT_EQ(t->root(), t);
}

}  // namespace

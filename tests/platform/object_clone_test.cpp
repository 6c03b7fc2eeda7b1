// Clones of an object tree: references inside the tree lead to the copies, references out of it stay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/object/clone_map.h"
#include "platform/object/templates.h"
#include "platform/render/particle_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using engine::Ref;
using engine::Transform;

namespace {

struct Part : engine::ClonableComponent<Part> {
    int value = 0;
};

// Not copyable: a clone leaves it out.
struct Fixed : engine::Component {};

struct Links : engine::ClonableComponent<Links> {
    GameObject* child = nullptr;
    Transform* childTransform = nullptr;
    Part* part = nullptr;
    Ref<Part> partRef;
    std::vector<Part*> parts;
    std::vector<Ref<GameObject>> objects;
    GameObject* outside = nullptr;
    Fixed* fixed = nullptr;
    GameObject* self = nullptr;
    int partValueAtAwake = -1;

    void Awake() override { partValueAtAwake = part ? part->value : -1; }
    void RemapReferences(const engine::CloneMap& map) override {
        map(child, childTransform, part, partRef, parts, objects, outside, fixed, self);
    }
};

// Holds a reference into its tree but has no RemapReferences.
struct Forgetful : engine::ClonableComponent<Forgetful> {
    Transform* target = nullptr;
};

class ObjectCloneTest : public testsupport::EngineTest {};

TEST_F(ObjectCloneTest, ReferencesIntoTheTreeLeadToTheCopiesAndOthersStay) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* b = GameObject::Create("B", a->transform());
    auto* partA = a->AddComponent<Part>();
    partA->value = 3;
    auto* partB = b->AddComponent<Part>();
    auto* links = root->AddComponent<Links>();
    links->child = b;
    links->childTransform = a->transform();
    links->part = partA;
    links->partRef = partB;
    links->parts = {partA, partB};
    links->objects = {Ref<GameObject>(b), Ref<GameObject>(outside)};
    links->outside = outside;
    links->fixed = b->AddComponent<Fixed>();
    links->self = root;

    engine::LogCapture capture;
    GameObject* copy = engine::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    GameObject* copyA = copy->transform()->Find("A")->gameObject();
    GameObject* copyB = copyA->transform()->Find("B")->gameObject();
    auto* cl = copy->GetComponent<Links>();
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->child, copyB);
    EXPECT_EQ(cl->childTransform, copyA->transform());
    EXPECT_EQ(cl->part, copyA->GetComponent<Part>());
    EXPECT_EQ(cl->partRef.get(), copyB->GetComponent<Part>());
    EXPECT_EQ(cl->parts, (std::vector<Part*>{copyA->GetComponent<Part>(), copyB->GetComponent<Part>()}));
    ASSERT_EQ(cl->objects.size(), 2u);
    EXPECT_EQ(cl->objects[0].get(), copyB);
    EXPECT_EQ(cl->objects[1].get(), outside);
    EXPECT_EQ(cl->outside, outside);
    EXPECT_EQ(cl->self, copy);
    // The left-out component has no copy: the reference is cleared rather than left on the original.
    EXPECT_EQ(cl->fixed, nullptr);
    // Awake runs after the remap, so it already sees the copy's parts.
    EXPECT_EQ(cl->partValueAtAwake, 3);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0u);

    // The original is untouched.
    EXPECT_EQ(links->child, b);
    EXPECT_EQ(links->part, partA);
    EXPECT_EQ(links->partRef.get(), partB);

    // A clone of a child copies only that subtree: the parent is outside it and stays.
    auto* back = a->AddComponent<Links>();
    back->self = root;
    back->part = partB;
    GameObject* copyOfA = engine::Instantiate(a);
    auto* cb = copyOfA->GetComponents<Links>().front();
    EXPECT_EQ(cb->self, root);
    EXPECT_EQ(cb->part, copyOfA->transform()->Find("B")->gameObject()->GetComponent<Part>());
}

TEST_F(ObjectCloneTest, CopyStillPointingIntoTheOriginalIsReportedInDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check runs in debug builds";
#endif
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root->transform());
    root->AddComponent<Forgetful>()->target = child->transform();
    engine::LogCapture capture;
    GameObject* copy = engine::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(capture.ContainsSubstring("still points into the original tree"))
        << "missed field not reported";

    // Pointing outside the tree is fine.
    capture.Clear();
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<Forgetful>()->target = root->transform();
    engine::Instantiate(other);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0u);
}

TEST_F(ObjectCloneTest, EngineComponentsHoldingReferencesFollowTheCopy) {
    GameObject* panel = GameObject::Create("Panel");
    auto* rect = panel->AddComponent<engine::RectTransform>();
    auto* image = panel->AddComponent<engine::UiImage>();
    // Particles bouncing off a plane that is part of the same tree.
    GameObject* floor = GameObject::Create("Floor", panel->transform());
    auto* ps = panel->AddComponent<engine::ParticleSystem>();
    ps->AddPlane(floor->transform());
    // The rect's cached list of the graphics beside it, filled before the copy is made.
    ASSERT_EQ(rect->parts().graphics.size(), 1u);
    ASSERT_EQ(rect->parts().graphics[0].get(), image);

    engine::LogCapture capture;
    GameObject* copy = engine::Instantiate(panel);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0u);
    auto* copyRect = copy->GetComponent<engine::RectTransform>();
    ASSERT_EQ(copyRect->parts().graphics.size(), 1u);
    EXPECT_EQ(copyRect->parts().graphics[0].get(), copy->GetComponent<engine::UiImage>());
    EXPECT_EQ(copy->GetComponent<engine::ParticleSystem>()->planes(),
              std::vector<Transform*>{copy->transform()->Find("Floor")});
    EXPECT_EQ(ps->planes(), std::vector<Transform*>{floor->transform()});
}

}  // namespace

/*
 * Drives objects through creation, activation, frames and destruction, and compares the hook names
 * their components write to a shared journal with the exact order expected. Outside a scene build,
 * AddComponent on an active object wakes the component on the spot, while Start waits for a coming
 * frame and Destroy for the end of one. The journal is therefore checked right after a call as
 * well as after frames have run, and is cleared where earlier entries would get in the way.
 * Counters take its place where the number of calls matters more than their order.
 */
#include <gtest/gtest.h>

#include "platform/object/scene_manager.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using engine::Object;
using engine::SceneManager;
using testsupport::EngineTest;
using testsupport::Recorder;
using Journal = std::vector<std::string>;

namespace {

class LifecycleTest : public EngineTest {};

// Reads another component in Start; the scene must have created and woken it first.
class NeedsPeer : public engine::Component {
  public:
    explicit NeedsPeer(Journal* j) : journal(j) {}
    void Start() override {
        auto* peer = GameObject::Find("Second");
        // Second does not exist yet when this component is built, so it is looked up by name. The
        // order of the tests keeps a missing object or component from being dereferenced.
        journal->push_back(peer && peer->GetComponent<Recorder>() && peer->GetComponent<Recorder>()->awoken()
                               ? "peer ready"
                               : "peer missing");
    }
    Journal* journal;
};

// Switches another object on or off from its own hook.
class Switcher : public engine::Component {
  public:
    Switcher(Journal* j, GameObject* t) : journal(j), target(t) {}
    void OnEnable() override {
        journal->push_back("S.OnEnable");
        // SetActive runs the hooks of the target's tree before it returns, so their entries land
        // right behind this one and ahead of the next sibling's.
        if (GameObject* t = target.get()) t->SetActive(true);
    }
    void OnDisable() override {
        journal->push_back("S.OnDisable");
        if (GameObject* t = target.get()) t->SetActive(false);
    }
    Journal* journal;
    engine::Ref<GameObject> target;  // the scene's teardown may free it first
};

TEST_F(LifecycleTest, SceneComponentsAllWakeBeforeAnyStarts) {
    SceneManager::Register("Town", [&](engine::SceneBuilder& b) {
        b.Step("objects", [&] {
            GameObject::Create("First")->AddComponent<NeedsPeer>(&j);
            GameObject::Create("Second")->AddComponent<Recorder>(&j, "B");
            // Written after both AddComponent calls, yet expected before B.Awake: waking is put
            // off while the step is still building.
            j.push_back("built");
        });
    });
    SceneManager::LoadScene("Town");
    EXPECT_EQ(j, (Journal{"built", "B.Awake", "B.OnEnable"}));
    Frames(1);
    // First's Start comes before Second's, so the peer it finds is awake but not yet started.
    EXPECT_EQ(j, (Journal{"built", "B.Awake", "B.OnEnable", "peer ready", "B.Start"}));
}

TEST_F(LifecycleTest, HooksRunInOrderOverALife) {
    auto* go = GameObject::Create("Car");
    auto* r = go->AddComponent<Recorder>(&j, "A");
    EXPECT_EQ(j, (Journal{"A.Awake", "A.OnEnable"}));
    // Without this flag the recorder leaves the per-frame hooks out of the journal, which the
    // scene test above relies on.
    r->recordFrames = true;
    // 0.02 s frames: exactly one fixed step each.
    engine.Frame(0.02f);
    EXPECT_EQ(j, (Journal{"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    j.clear();
    Object::Destroy(go);
    EXPECT_TRUE(j.empty()) << "destroy takes effect at the end of the frame";
    engine.Frame(0.02f);
    // The doomed object still gets its full last frame, and is disabled before it is destroyed.
    EXPECT_EQ(j, (Journal{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
    j.clear();
    engine.Frame(0.02f);
    EXPECT_TRUE(j.empty());
}

TEST_F(LifecycleTest, InactiveObjectsAndDisabledComponentsGetNoUpdates) {
    auto* parent = GameObject::Create("Parent");
    auto* child = GameObject::Create("Child", parent->transform());
    auto* r = child->AddComponent<Recorder>(&j, "C");
    Frames(1);
    ASSERT_EQ(r->updates, 1);

    // Switching the parent off leaves the child's own flag alone, so switching the parent on again
    // is enough to bring the child back.
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(j.back(), "C.OnDisable");
    Frames(3);
    EXPECT_EQ(r->updates, 1);

    parent->SetActive(true);
    EXPECT_EQ(j.back(), "C.OnEnable");
    Frames(1);
    EXPECT_EQ(r->updates, 2);

    // OnDisable is reached here through the component's own switch, while its object stays active.
    r->SetEnabled(false);
    EXPECT_EQ(j.back(), "C.OnDisable");
    Frames(2);
    EXPECT_EQ(r->updates, 2);
    EXPECT_EQ(std::count(j.begin(), j.end(), "C.Start"), 1) << "Start runs once per life";
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesWhenFirstActivated) {
    auto* go = GameObject::Create("Hidden");
    go->SetActive(false);
    // On an inactive object Awake is held back, and passing frames do not trigger it. Awake and
    // OnEnable then both run inside SetActive(true).
    auto* r = go->AddComponent<Recorder>(&j, "H");
    EXPECT_TRUE(j.empty());
    Frames(2);
    EXPECT_TRUE(j.empty());
    go->SetActive(true);
    EXPECT_EQ(j, (Journal{"H.Awake", "H.OnEnable"}));
    Frames(1);
    EXPECT_EQ(j.back(), "H.Start");
    EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, DisabledComponentWakesButStartsOnlyWhenEnabled) {
    auto* go = GameObject::Create("Obj");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>(&j, "D");
    r->SetEnabled(false);
    go->SetActive(true);
    // Awake needs the object to be active; OnEnable and Start need the component to be enabled as
    // well.
    EXPECT_EQ(j, (Journal{"D.Awake"}));
    Frames(1);
    EXPECT_EQ(j, (Journal{"D.Awake"}));
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(j, (Journal{"D.Awake", "D.OnEnable", "D.Start"}));
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsChildrenAndRefsGoNull) {
    auto* parent = GameObject::Create("Parent");
    auto* child = GameObject::Create("Child", parent->transform());
    child->AddComponent<Recorder>(&j, "K");
    engine::Ref<GameObject> childRef(child);
    // Half a second at 60 fps is 30 frames: after 20 (0.33 s) the child is still there, after 35
    // (0.58 s) it has gone with its parent.
    Object::Destroy(parent, 0.5f);
    Frames(20);
    EXPECT_TRUE(childRef) << "a delayed destroy waits its time";
    Frames(15);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(j.back(), "K.OnDestroy");
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeWithCatchUpCap) {
    struct Counter : engine::Component {
        int fixed = 0;
        void FixedUpdate() override { fixed++; }
    };
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    Frames(60);  // one second at 60 fps
    // One second holds 50 steps of 0.02 s. At half speed, below, the same 60 frames make 0.5 s of
    // game time and 25 steps.
    EXPECT_EQ(c->fixed, 50);
    EXPECT_EQ(engine::Time::fixedStepCount(), 50);

    engine::Time::SetTimeScale(0.5f);
    c->fixed = 0;
    Frames(60);
    EXPECT_EQ(c->fixed, 25);

    // Game time stands still, so no step falls due, but the unscaled clock runs on.
    engine::Time::SetTimeScale(0.0f);
    c->fixed = 0;
    Frames(10);
    EXPECT_EQ(c->fixed, 0);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.0f);
    EXPECT_GT(engine::Time::unscaledDeltaTime(), 0.0f);

    // A long hitch is clamped to the maximum frame time, then to the step cap.
    engine::Time::SetTimeScale(1.0f);
    c->fixed = 0;
    const auto stats = engine.Frame(5.0f);
    // Even the clamped frame holds more steps than the cap allows, and the surplus is counted as
    // dropped.
    EXPECT_EQ(stats.fixedSteps, engine.maxFixedStepsPerFrame);
    EXPECT_GT(stats.droppedFixedSteps, 0);
    EXPECT_NEAR(engine::Time::deltaTime(), engine::Time::maximumDeltaTime(), 1e-6);
}

TEST_F(LifecycleTest, ComponentsAddedOrDestroyedDuringUpdateAreSafe) {
    struct Spawner : engine::Component {
        Journal* j = nullptr;
        void Update() override {
            // Confines the spawn to the first frame. The spawner destroyed here lasts until that
            // frame ends.
            if (engine::Time::frameCount() == 1) {
                auto* go = GameObject::Create("Spawned");
                go->AddComponent<Recorder>(j, "S");
                Object::Destroy(gameObject());
            }
        }
    };
    auto* s = GameObject::Create("Spawner")->AddComponent<Spawner>();
    // Setting this after AddComponent is early enough, because Update waits for the first frame.
    s->j = &j;
    Frames(1);
    // A component born in the middle of Update wakes at once but is not started in that frame; its
    // Start comes in the next.
    EXPECT_EQ(j, (Journal{"S.Awake", "S.OnEnable"}));
    EXPECT_EQ(GameObject::Find("Spawner"), nullptr);
    Frames(1);
    EXPECT_EQ(j.back(), "S.Start");
}

}  // namespace

namespace {

// One instance is shared by the components of the test, so the counts are sums over them.
struct Calls {
    int fixed = 0, update = 0, late = 0, start = 0;
};

class StartsOnly : public engine::ClonableComponent<StartsOnly> {
  public:
    Calls* calls = nullptr;
    void Start() override { calls->start++; }
};

class LateOnly : public engine::ClonableComponent<LateOnly> {
  public:
    Calls* calls = nullptr;
    void LateUpdate() override { calls->late++; }
};

// Derives from a class with no frame hooks without going through the clone template.
class UpdatesBehindItsParent : public StartsOnly {
  public:
    // Start is inherited from StartsOnly, so this class adds to the start count too.
    void Update() override { calls->update++; }
};

class PlainFixed : public engine::Component {
  public:
    Calls* calls = nullptr;
    void FixedUpdate() override { calls->fixed++; }
};

// The engine walks only components whose class has a frame hook, and still starts the others.
TEST_F(LifecycleTest, OnlyComponentsWithFrameHooksAreWalkedEachFrame) {
    Calls c;
    // The count is compared as a difference, so components that exist before the test do not
    // matter.
    const std::size_t before = engine.updatingComponentCount();
    auto* go = GameObject::Create("Street");
    for (int i = 0; i < 50; ++i) go->AddComponent<StartsOnly>()->calls = &c;
    go->AddComponent<LateOnly>()->calls = &c;
    go->AddComponent<UpdatesBehindItsParent>()->calls = &c;
    go->AddComponent<PlainFixed>()->calls = &c;
    engine.Frame(0.02f);
    // The 50 StartsOnly and the one class derived from it.
    EXPECT_EQ(c.start, 51);
    EXPECT_EQ(c.late, 1);
    EXPECT_EQ(c.update, 1);
    EXPECT_EQ(c.fixed, 1);
    // LateOnly, UpdatesBehindItsParent and PlainFixed; the 50 components without a frame hook must
    // add nothing.
    EXPECT_EQ(engine.updatingComponentCount() - before, 3u);
}

}  // namespace

TEST_F(LifecycleTest, HooksThatSwitchOtherTreesLeaveTheOuterSwitchWhole) {
    // root -> {first (switches `other`), second}; other -> inner. Both trees hold several nodes, so a
    // nested switch that shared the outer one's list of changed objects would lose `second`.
    auto* other = GameObject::Create("Other");
    other->AddComponent<Recorder>(&j, "O");
    GameObject::Create("Inner", other->transform())->AddComponent<Recorder>(&j, "I");
    auto* root = GameObject::Create("Root");
    root->AddComponent<Recorder>(&j, "R");
    GameObject::Create("First", root->transform())->AddComponent<Switcher>(&j, other);
    GameObject::Create("Second", root->transform())->AddComponent<Recorder>(&j, "B");
    Frames(1);
    for (bool on : {false, true, false, true}) {
        // Drops the entries of the setup and of the round before, so that the comparison covers
        // one switch.
        j.clear();
        root->SetActive(on);
        const char* hook = on ? ".OnEnable" : ".OnDisable";
        const Journal expected{std::string("R") + hook, std::string("S") + hook, std::string("O") + hook,
                               std::string("I") + hook, std::string("B") + hook};
        EXPECT_EQ(j, expected) << (on ? "on" : "off");
        EXPECT_EQ(other->activeInHierarchy(), on);
    }
}

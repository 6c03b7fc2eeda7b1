/*
 * Checks how scenes are loaded, replaced and searched, and how templates and clones come to life.
 * Scenes are registered as builders that queue named steps; a load runs the steps, wakes the
 * objects and drops the previous scene, apart from objects moved to the persistent scene. Recorder
 * components write their callbacks into a journal, which lets the tests prove that a callback ran
 * or did not. Destroys, requested loads and background steps take effect as frames pass, so most
 * checks follow a Frames call.
 */
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/object/scene_manager.h"
#include "platform/object/singleton.h"
#include "platform/object/templates.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using engine::SceneManager;
using testsupport::EngineTest;
using testsupport::Recorder;
using Journal = std::vector<std::string>;

namespace {

class SceneTest : public EngineTest {
  protected:
    // Templates are registered through static calls, so they are cleared here to keep one test's
    // templates out of the next.
    void TearDown() override { engine::Templates::Clear(); }
};

// A first-come singleton: the copy that claims the instance moves its object to the persistent
// scene and so outlives scene loads. A later copy fails the claim and is not made persistent.
struct Keeper : engine::Component, engine::Singleton<Keeper> {
    void Awake() override {
        if (ClaimInstance()) engine::Object::DontDestroyOnLoad(gameObject());
    }
    void OnDestroy() override { ReleaseInstance(); }
};

// A scene manager: the newest copy publishes itself, and only the holder clears the field.
struct Manager : engine::Component, engine::Singleton<Manager> {
    void Awake() override { PublishInstance(); }
    void OnDestroy() override { ReleaseInstance(); }
};

// Registers scenes "One" and "Two" with four steps each: three parts that hold a Recorder, then a
// Keeper. The parts of "One" are named one0, one1 and one2, and their journal entries start with
// the same names, as in "one0.OnDestroy".
void RegisterTwoScenes(Journal* j) {
    auto build = [j](const std::string& name) {
        // The name is captured by value because the builder runs at load time, long after build
        // has returned.
        return [j, name](engine::SceneBuilder& b) {
            for (int i = 0; i < 3; ++i)
                b.Step("part " + std::to_string(i), [j, name, i] {
                    GameObject::Create(name + std::to_string(i))
                        ->AddComponent<Recorder>(j, name + std::to_string(i));
                });
            b.Step("keeper", [] { GameObject::Create("Keeper")->AddComponent<Keeper>(); });
        };
    };
    SceneManager::Register("One", build("one"));
    SceneManager::Register("Two", build("two"));
}

TEST_F(SceneTest, TheNewestManagerPublishesItselfAndOnlyTheHolderClearsTheField) {
    auto* older = GameObject::Create("Older")->AddComponent<Manager>();
    auto* newer = GameObject::Create("Newer")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), newer);
    engine::Object::Destroy(older->gameObject());
    // Destroy takes effect as the frame runs, so the field is checked after it.
    Frames(1);
    EXPECT_EQ(Manager::Instance(), newer) << "an older copy going does not clear the field";
    engine::Object::Destroy(newer->gameObject());
    Frames(1);
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST_F(SceneTest, SyncLoadReplacesSceneAndKeepsOnlyPersistentObjects) {
    RegisterTwoScenes(&j);
    SceneManager::LoadScene("One");
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "One");
    // Remembered so that the second load can be shown to keep this very object, not an equal one.
    Keeper* first = Keeper::Instance();
    ASSERT_NE(first, nullptr);
    Frames(1);

    SceneManager::LoadScene("Two");  // inside no frame: at once
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Two");
    EXPECT_EQ(GameObject::Find("one0"), nullptr);
    EXPECT_NE(GameObject::Find("two0"), nullptr);
    // The journal entry shows that the old parts were really destroyed, not just hidden from Find.
    EXPECT_NE(std::find(j.begin(), j.end(), "one0.OnDestroy"), j.end());
    EXPECT_EQ(Keeper::Instance(), first) << "the carried-over singleton wins";
    // Scene Two builds a Keeper of its own; a total of 4, not 5, shows that the losing copy's
    // object is gone.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 4u) << "three parts and one keeper";
}

TEST_F(SceneTest, LoadRequestedDuringFrameHappensAtFrameEnd) {
    RegisterTwoScenes(&j);
    SceneManager::LoadScene("One");
    struct Loader : engine::Component {
        void Update() override {
            // Asked for in the middle of a frame, so the switch has to wait until the frame ends;
            // swapping at once would destroy this component while its own Update is running.
            SceneManager::LoadScene("Two");
            seenScene = SceneManager::GetActiveScene()->name();
        }
        std::string seenScene;
    };
    auto* loader = GameObject::Create("Loader")->AddComponent<Loader>();
    // The raw pointer dangles once scene One is gone. The Ref turns false instead, so it is what
    // the test may look at afterwards.
    engine::Ref<Loader> ref(loader);
    Frames(1);
    EXPECT_FALSE(ref) << "the loader lived in scene One";
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Two");
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndHoldsActivation) {
    RegisterTwoScenes(&j);
    SceneManager::LoadScene("One");
    auto op = SceneManager::LoadSceneAsync("Two");
    // Holds the finished scene back, so progress stops at 0.9 and the old scene stays active.
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        progress.push_back(op->progress());
    }
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Without a step budget: the builder in the first frame, then one of the four steps a frame, even
    // quick ones.
    EXPECT_FLOAT_EQ(progress[0], 0.0f);
    // After three frames the builder and two of the four steps are done: 2/4 of 0.9 is 0.45. The
    // fourth step ends in the fifth frame, and the remaining three frames stay at 0.9.
    EXPECT_FLOAT_EQ(progress[2], 0.45f);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "One");
    EXPECT_EQ(std::find(j.begin(), j.end(), "two0.Awake"), j.end()) << "held-back objects do not wake";

    bool completed = false;
    auto whenDone = op->completed.Subscribe([&] { completed = true; });
    // With the steps already done, one more frame is enough to activate, report completion and
    // bring progress to 1.
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Two");
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndChangesNothing) {
    engine::LogCapture capture;
    GameObject::Create("Stay");
    SceneManager::LoadScene("Nowhere");
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    Frames(1);
    // Even a failed load hands back an operation that finishes, so a caller waiting on it is not
    // stuck.
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(GameObject::Find("Stay"), nullptr);
    EXPECT_TRUE(capture.Contains("[SceneManager] no scene named 'Nowhere'"));
}

// Notes the position it sees in Awake, which tells whether an object was placed before or after it
// woke.
struct Placed : engine::Component {
    glm::vec3 seenAtAwake{0.0f};
    int value = 0;
    void Awake() override { seenAtAwake = transform()->position(); }
};
// Built on the clonable base, so that the test can follow a field value from the original into the
// copy.
struct Copyable : engine::ClonableComponent<Copyable> {
    int value = 0;
};

TEST_F(SceneTest, TemplatesWakeAfterPlacementAndClonesCopyComponents) {
    engine::Templates::Register("Crate", [] {
        GameObject* root = GameObject::Create("Crate");
        root->AddComponent<Placed>();
        // The lid gets no offset of its own, so its world position is that of the crate.
        GameObject::Create("Lid", root->transform())->AddComponent<Copyable>()->value = 7;
        return root;
    });
    GameObject* crate = engine::Templates::Instantiate("Crate", glm::vec3(3, 0, 4), glm::quat(1, 0, 0, 0));
    ASSERT_NE(crate, nullptr);
    // Awake must already see the final place; waking inside the template function would have
    // recorded the origin.
    EXPECT_EQ(crate->GetComponent<Placed>()->seenAtAwake, glm::vec3(3, 0, 4));

    // Clones only the lid, a child, to show that a subtree can be copied without its parent.
    GameObject* copy = engine::Instantiate(crate->transform()->Find("Lid")->gameObject());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetComponent<Copyable>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Copyable>()->value, 7);
    // Equal values are not enough: the copy must own a separate component.
    EXPECT_NE(copy->GetComponent<Copyable>(), crate->GetComponentInChildren<Copyable>());
    // The copy keeps the world position that the lid had through its parent.
    EXPECT_EQ(copy->transform()->position(), glm::vec3(3, 0, 4));

    engine::LogCapture capture;
    // An unknown name gives null and a log line, so callers have to check the result.
    EXPECT_EQ(engine::Templates::Instantiate("Nothing"), nullptr);
    EXPECT_TRUE(capture.Contains("[Templates] no template named 'Nothing'"));
}

}  // namespace

namespace {

// Collects the pause notices in order, so a missed or doubled one shows up as a different list.
struct PauseWatcher : engine::Component {
    std::vector<bool> pauses;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

TEST_F(SceneTest, PersistentObjectsAndPauseReachEveryAwakeComponent) {
    SceneManager::Register("Empty", [](engine::SceneBuilder&) {});
    GameObject* keep = GameObject::Create("Keep");
    GameObject* child = GameObject::Create("Child", keep->transform());
    auto* watcher = child->AddComponent<PauseWatcher>();
    {
        engine::LogCapture capture;
        // A child cannot be kept without its parent, so the call is refused with a message.
        engine::Object::DontDestroyOnLoad(child);
        EXPECT_TRUE(capture.ContainsSubstring("only works for root objects"));
    }
    engine::Object::DontDestroyOnLoad(keep);
    EXPECT_EQ(child->scene(), engine.persistentScene()) << "the whole tree moves";

    GameObject* local = GameObject::Create("Local");
    auto* localWatcher = local->AddComponent<PauseWatcher>();
    engine.SetApplicationPaused(true);
    // The notice reaches objects of the active scene and, as the later check on the kept watcher
    // shows, of the persistent one.
    EXPECT_EQ(localWatcher->pauses, std::vector<bool>{true});

    SceneManager::LoadScene("Empty");
    Frames(1);
    ASSERT_EQ(GameObject::Find("Keep/Child"), child);
    EXPECT_EQ(GameObject::Find("Local"), nullptr);
    engine.SetApplicationPaused(false);
    // Only the kept watcher is read here: the other one went away with its scene, and its pointer
    // is no longer valid.
    EXPECT_EQ(watcher->pauses, (std::vector<bool>{true, false}));

    // Parenting under an object of another scene moves the child into that scene.
    GameObject* stray = GameObject::Create("Stray");
    stray->transform()->SetParent(keep->transform());
    EXPECT_EQ(stray->scene(), engine.persistentScene());
    // A second load proves the move: had the stray stayed in the active scene, it would be
    // destroyed now.
    SceneManager::LoadScene("Empty");
    Frames(1);
    EXPECT_EQ(GameObject::Find("Keep/Stray"), stray);
}

TEST_F(SceneTest, ComponentSearchesRespectActivity) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* b = GameObject::Create("B", a->transform());
    auto* pw = b->AddComponent<PauseWatcher>();
    EXPECT_EQ(root->GetComponentInChildren<PauseWatcher>(), pw);
    EXPECT_EQ(pw->GetComponent<PauseWatcher>(), pw);
    // The search upwards begins at the object itself, not at its parent.
    EXPECT_EQ(b->GetComponentInParent<PauseWatcher>(), pw);
    // Only the middle object is switched off, yet B counts as inactive too, because activity
    // depends on the parents.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<PauseWatcher>(), nullptr);
    // Passing true includes inactive objects, and a search by full path finds them as well.
    EXPECT_EQ(root->GetComponentInChildren<PauseWatcher>(true), pw);
    EXPECT_EQ(GameObject::Find("B"), nullptr) << "Find sees only active objects";
    EXPECT_EQ(SceneManager::GetActiveScene()->FindByPath("Root/A/B"), b);
}

}  // namespace

namespace {

// The steps of a scene loaded in the background find what earlier steps made (before the scene they
// replace), while the running scene does not see the one being built until it activates.
TEST_F(SceneTest, StepsOfABackgroundLoadFindTheirOwnSceneFirst) {
    // The steps write to these locals by reference during later frames, so they must live until
    // the load is over.
    GameObject* seenLamp = nullptr;
    GameObject* seenShared = nullptr;
    SceneManager::Register(
        "Old", [](engine::SceneBuilder& b) { b.Step("shared", [] { GameObject::Create("Shared"); }); });
    SceneManager::Register("New", [&](engine::SceneBuilder& b) {
        b.Step("lamp", [] {
            GameObject::Create("Lamp");
            // Uses the same name as an object of the old scene, so that the lookup has to choose
            // between the two.
            GameObject::Create("Shared")->transform()->SetPosition({1.0f, 0.0f, 0.0f});
        });
        b.Step("look", [&] {
            seenLamp = GameObject::Find("Lamp");
            seenShared = GameObject::Find("Shared");
        });
    });
    SceneManager::LoadScene("Old");
    GameObject* oldShared = GameObject::Find("Shared");
    ASSERT_NE(oldShared, nullptr);
    auto op = SceneManager::LoadSceneAsync("New");
    op->allowSceneActivation = false;
    // One frame for the builder and one for each of the two steps, with one to spare.
    Frames(4);
    ASSERT_NE(seenLamp, nullptr);
    EXPECT_EQ(seenLamp->name(), "Lamp");
    ASSERT_NE(seenShared, nullptr);
    EXPECT_NE(seenShared, oldShared);
    EXPECT_EQ(GameObject::Find("Lamp"), nullptr);
    // Outside the steps the same name still gives the old object, as the new scene is not active
    // yet.
    EXPECT_EQ(GameObject::Find("Shared"), oldShared);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_EQ(GameObject::Find("Lamp"), seenLamp);
}

}  // namespace

namespace {

// A manager that leaves for the persistent scene while its scene wakes must not make the wake skip
// the object built after it.
TEST_F(SceneTest, AnObjectBuiltAfterAKeeperWakesWithItsScene) {
    SceneManager::Register("KeeperFirst", [this](engine::SceneBuilder& b) {
        b.Step("keeper", [] { GameObject::Create("Keeper")->AddComponent<Keeper>(); });
        // This step must come after the keeper's: the case is about the object that follows one
        // leaving the scene during the wake.
        b.Step("after", [this] { GameObject::Create("after")->AddComponent<Recorder>(&j, "after"); });
    });
    SceneManager::LoadScene("KeeperFirst");
    Frames(1);
    EXPECT_NE(Keeper::Instance(), nullptr);
    EXPECT_NE(std::find(j.begin(), j.end(), "after.Awake"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "after.Start"), j.end());
}

}  // namespace

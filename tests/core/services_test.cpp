/*
 * Exercises three engine-facing services: mixer volumes, graphics quality profiles and the check
 * for a pointer over UI. The audio and quality fixtures each put one component on a new object;
 * tests write through it or into the store, step the engine with Frames, then read back the mixer
 * or the engine's global settings. Frame rate, quality level and fog are static engine state, so
 * the quality fixture puts them back around each test. The asset test uses no fixture and loads
 * real profile assets instead of built ones.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/AudioCore.h"
#include "core/QualityManager.h"
#include "core/UIUtils.h"
#include "core_fixture.h"
#include "platform/application.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio_mixer.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/scene.h"
#include "platform/object/scene_manager.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/ui_image.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using engine::SettingsStore;
using testsupport::EngineTest;

namespace {

using coretest::StoreTest;

// The component's start work has not run when SetUp ends. It comes with the first Frames call, so
// a test can still change defaults or the mixer beforehand.
class AudioCoreTest : public StoreTest {
  protected:
    AudioCore* audio = nullptr;
    std::shared_ptr<engine::AudioMixer> mixer = engine::AudioMixer::CreateDefault();
    void SetUp() override {
        audio = GameObject::Create("Audio")->AddComponent<AudioCore>();
        audio->BaseAudioMixer = mixer;
    }
    // 99 lies outside the -80 to 0 range, so a failed read cannot pass for a real volume. EXPECT
    // is used because ASSERT returns without a value and would not compile in a function returning
    // float.
    float Db(const char* p) const {
        float v = 99.0f;
        EXPECT_TRUE(mixer->GetFloat(p, v)) << p;
        return v;
    }
};

TEST_F(AudioCoreTest, VolumesMapLinearlyOntoMinus80To0Db) {
    struct Case {
        float volume, db;
    };
    // The mapping is -80 + 80 * volume, with the volume clamped to 0..1: 0.25 gives -60, while
    // -0.1 gives -80 and 3 gives 0. The first entry names Case so that the element type of the
    // list can be deduced.
    for (Case c :
         {Case{0.5f, -40.0f}, {0.0f, -80.0f}, {1.0f, 0.0f}, {0.25f, -60.0f}, {-0.1f, -80.0f}, {3.0f, 0.0f}})
        EXPECT_FLOAT_EQ(AudioCore::VolumeToDb(c.volume), c.db) << c.volume;
}

TEST_F(AudioCoreTest, RefreshPushesEachStoredVolumeToItsOwnParameter) {
    // Three different values, so that two swapped parameters would show up in the checks below.
    audio->SetAudioVolume_Musics(0.5f);
    audio->SetAudioVolume_Sfxs(0.25f);
    audio->SetAudioVolume_Dialogues(0.0f);
    audio->RefreshAudioMixer();
    EXPECT_FLOAT_EQ(Db("Music"), -40.0f);
    EXPECT_FLOAT_EQ(Db("Sfx"), -60.0f);
    EXPECT_FLOAT_EQ(Db("Dialogue"), -80.0f);
    EXPECT_FLOAT_EQ(store->GetFloat("AudioVolume_Musics", 0), 0.5f) << "straight to the store";
}

TEST_F(AudioCoreTest, DefaultsWhenNothingIsStoredAndRefreshAtStart) {
    // Muted beforehand, so the -20 dB below can only come from the refresh at start: -80 + 80 *
    // 0.75 = -20.
    mixer->SetFloat("Music", -80.0f);
    audio->MusicDefualt = 0.75f;
    Frames(1);
    EXPECT_FLOAT_EQ(audio->AudioVolume_Musics(), 0.75f);
    EXPECT_FLOAT_EQ(Db("Music"), -20.0f);
    EXPECT_FLOAT_EQ(Db("Sfx"), 0.0f);
}

// Works on three built profiles whose place in the list equals their tier number, which is how a
// stored tier finds its profile.
class QualityManagerTest : public StoreTest {
  protected:
    QualityManager* manager = nullptr;
    engine::LogCapture log;
    void SetUp() override {
        engine::RenderSettings::Reset();
        engine::QualitySettings::SetQualityLevel(engine::QualitySettings::kDefaultLevel);
        manager = GameObject::Create("QualityRoot")->AddComponent<QualityManager>();
        // Tiers 0, 1 and 2 get frame rates 30, 45 and 60, system indices 1, 4 and 7, and fog ends
        // 100, 200 and 300, so each check can tell which profile was applied.
        for (int t = 0; t < 3; ++t) {
            auto p = std::make_shared<QualityProfile>();
            p->tier = static_cast<QualityTier>(t);
            p->targetFrameRate = 30 + 15 * t;
            p->GraphicSystemIndex = 1 + 3 * t;
            p->StartFog = 10.0f * (t + 1);
            p->EndFog = 100.0f * (t + 1);
            manager->profiles.push_back(p);
        }
    }
    // These settings outlive the fixture, and later tests would otherwise start from the last
    // profile applied here.
    void TearDown() override {
        engine::Application::SetTargetFrameRate(60);
        engine::QualitySettings::SetQualityLevel(engine::QualitySettings::kDefaultLevel);
        engine::RenderSettings::Reset();
    }
};

// Follows one apply frame by frame: frame rate and quality level are in after one frame, fog by
// the third, the event and the log line by the fifth.
TEST_F(QualityManagerTest, ApplyProfileStepsOverSixFramesThenRaisesOnChangeAndLogs) {
    Frames(1);  // Start
    // Start has already put the stored profile's fog in place. Clearing it makes sure that the fog
    // seen later belongs to the Low profile.
    engine::RenderSettings::Reset();
    std::vector<QualityTier> changed;
    auto sub = manager->OnChange.Subscribe([&](const QualityProfile& p) { changed.push_back(p.tier); });
    manager->ApplyProfile(manager->profiles[0]);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60) << "the first frame only waits";
    Frames(1);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
    EXPECT_FALSE(engine::RenderSettings::fog);
    Frames(2);
    EXPECT_TRUE(engine::RenderSettings::fog);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance, 10.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance, 100.0f);
    EXPECT_TRUE(changed.empty());
    Frames(2);
    EXPECT_EQ(changed, (std::vector<QualityTier>{QualityTier::Low}));
    EXPECT_TRUE(log.Contains("QualityManager: Applied Low profile (QualityRoot)"));
    // Running on past the last step shows that the event is raised once and not on each later
    // frame.
    Frames(5);
    EXPECT_EQ(changed.size(), 1u);
}

TEST_F(QualityManagerTest, TheAppliedProfileCarriesTheCrowdBudgetsFromTheFrameTheyAreHandedOver) {
    EXPECT_EQ(manager->AppliedProfile(), nullptr) << "nothing before Start";
    // AppliedProfile is compared by pointer below, so the manager has to hand out the same object
    // it was given.
    auto low = std::make_shared<QualityProfile>(*manager->profiles[0]);
    low->TrafficMaxCar = 8;
    low->PedestrianMaxCount = 12;
    manager->profiles[0] = low;
    // Must be stored before the first frame, because Start reads the tier then.
    store->SetInt("Quality", 1);
    Frames(1);  // Start: the stored tier's
    EXPECT_EQ(manager->AppliedProfile(), manager->profiles[1]);
    manager->ApplyProfile(low);
    Frames(3);
    EXPECT_EQ(manager->AppliedProfile(), manager->profiles[1]) << "fog first, the budgets a frame later";
    Frames(1);
    ASSERT_EQ(manager->AppliedProfile(), low);
    EXPECT_EQ(manager->AppliedProfile()->TrafficMaxCar, 8);
    EXPECT_EQ(manager->AppliedProfile()->PedestrianMaxCount, 12);
    EXPECT_TRUE(log.Contains("QualityManager: traffic gets 8 cars at crowdedness 1; at most 12 walkers"));
}

// Eight frames are more than a full apply takes, so a change that came late would be caught as
// well.
TEST_F(QualityManagerTest, NullProfileWarnsAndChangesNothing) {
    int changes = 0;
    auto sub = manager->OnChange.Subscribe([&](const QualityProfile&) { ++changes; });
    manager->ApplyProfile(nullptr);
    Frames(8);
    EXPECT_TRUE(log.Contains("QualityManager: profile is null"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), engine::QualitySettings::kDefaultLevel);
}

// Without a stored tier the answer is 2, the last of the three profiles. Both 7 and -1 fall
// outside the list and give null, which SetDefault passes on to the same warning as an explicit
// null profile.
TEST_F(QualityManagerTest, SavedDefaultsToHighAndAStoredTierOutsideTheListHasNoProfile) {
    EXPECT_EQ(QualityManager::Saved(), 2);
    EXPECT_EQ(manager->GetDefaultProfile(), manager->profiles[2]);
    store->SetInt("Quality", 7);
    EXPECT_EQ(manager->GetDefaultProfile(), nullptr);
    store->SetInt("Quality", -1);
    manager->SetDefault();
    EXPECT_TRUE(log.Contains("QualityManager: profile is null"));
}

// Tier 1 was built with a fog end of 100 * (1 + 1) = 200, which tells it from the default tier's
// 300.
TEST_F(QualityManagerTest, StartPutsTheStoredProfilesFogBack) {
    store->SetInt("Quality", 1);
    Frames(1);
    EXPECT_TRUE(engine::RenderSettings::fog);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance, 200.0f);
}

TEST_F(QualityManagerTest, SetTierStoresDirectlyAndReloadsTheLoader) {
    int loaderBuilds = 0;
    // The registered builder only counts its calls, so the reload can be observed without building
    // a real loading scene.
    engine::SceneManager::Register("Loading", [&](engine::SceneBuilder&) { ++loaderBuilds; });
    manager->SetTier(QualityTier::Medium);
    // The fallback -5 is no tier, so a key that was not written cannot pass for Medium.
    EXPECT_EQ(store->GetInt("Quality", -5), 1);
    EXPECT_EQ(store->GetString("PlayerSave_AllKeys", ""), "") << "not in the key registry";
    Frames(1);
    EXPECT_EQ(loaderBuilds, 1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Loading");
}

// Each tier has to beat the one before it in frame rate, cars, walkers and fog distance. Starting
// from zero also requires the lowest tier's values to be positive.
TEST(QualityProfileAssets, EveryTierHasAPhoneFriendlyProfile) {
    engine::Resources::SetRoot(TAXI_TEST_ASSET_DIR);
    const char* names[] = {"QualityProfiles/Low", "QualityProfiles/Medium", "QualityProfiles/High"};
    int lastFps = 0, lastCars = 0, lastWalkers = 0;
    float lastFog = 0;
    for (int t = 0; t < 3; ++t) {
        // A new capture for each profile, so a logged line is blamed on the asset that caused it.
        // The message below may call front() because gtest evaluates it only when the check fails,
        // and then there is a line.
        engine::LogCapture log;
        auto p = engine::Resources::Load<QualityProfile>(names[t]);
        ASSERT_NE(p, nullptr) << names[t];
        EXPECT_TRUE(log.Lines().empty()) << names[t] << ": " << log.Lines().front().text;
        EXPECT_EQ(static_cast<int>(p->tier), t);
        EXPECT_GE(p->GraphicSystemIndex, 0);
        // The index selects one of the engine's quality levels, so it has to stay below their
        // count.
        EXPECT_LT(p->GraphicSystemIndex, static_cast<int>(engine::QualitySettings::levels().size()));
        EXPECT_GT(p->targetFrameRate, lastFps);
        EXPECT_GT(p->TrafficMaxCar, lastCars);
        EXPECT_GT(p->PedestrianMaxCount, lastWalkers) << "a weaker tier has fewer walkers out";
        EXPECT_GT(p->EndFog, lastFog);
        EXPECT_LT(p->StartFog, p->EndFog);
        lastFps = p->targetFrameRate;
        lastCars = p->TrafficMaxCar;
        lastWalkers = p->PedestrianMaxCount;
        lastFog = p->EndFog;
    }
    EXPECT_EQ(lastFps, 60);
    engine::Resources::SetRoot({});
}

// Lays a 200 by 200 pad at the origin of a canvas: a pointer at (100, 100) hits it, one at (500,
// 500) misses.
class UIUtilsTest : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject* canvas = MakeCanvas();
        MakeRect(canvas, "Pad", {0, 0}, {200, 200})->AddComponent<engine::UiImage>();
        Frames(1);
    }
};

// The numbers 7 and 9 passed with the touches differ from their positions 0 and 1, so a lookup by
// those numbers would fail here.
TEST_F(UIUtilsTest, TouchesAreAskedByIndex) {
    TouchDown({100, 100}, 7);
    TouchDown({500, 500}, 9);
    Frames(1);
    EXPECT_TRUE(UIUtils::IsPointerOverUI(0));
    EXPECT_FALSE(UIUtils::IsPointerOverUI(1));
    EXPECT_FALSE(UIUtils::IsPointerOverUI(2)) << "no such touch";
    EXPECT_TRUE(UIUtils::IsPointerOverUI()) << "touch 0";
}

// The button goes down over the pad and is not released again, so after that only the position
// decides the answer.
TEST_F(UIUtilsTest, MouseCountsOnlyWhileItsButtonIsInUse) {
    Mouse(engine::InputEvent::Type::MouseMove, {50, 50});
    Frames(1);
    EXPECT_FALSE(UIUtils::IsPointerOverUI(-1)) << "hovering is not using";
    Mouse(engine::InputEvent::Type::MouseDown, {50, 50});
    Frames(1);
    EXPECT_TRUE(UIUtils::IsPointerOverUI(-1));
    EXPECT_TRUE(UIUtils::IsPointerOverUI(3)) << "no touches: the mouse answers";
    Mouse(engine::InputEvent::Type::MouseMove, {600, 500});
    Frames(1);
    EXPECT_FALSE(UIUtils::IsPointerOverUI(-1));
#ifndef NDEBUG
    // Compiled only without NDEBUG. The button is still held from above, so moving back over the
    // pad counts again, this time through the call without an index.
    Mouse(engine::InputEvent::Type::MouseMove, {50, 50});
    Frames(1);
    EXPECT_TRUE(UIUtils::IsPointerOverUI());
#endif
}

}  // namespace

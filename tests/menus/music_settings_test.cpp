// The radio, the menu music, the settings page and the credits roll, on a small catalogue of our own
// with short tracks, so whole tracks play out in a few frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/AudioCore.h"
#include "core/GameCore.h"
#include "core/GamePlay_Pause.h"
#include "core/PlayerSave.h"
#include "core/QualityManager.h"
#include "menus/CreditsWindow.h"
#include "menus/Menu_Music.h"
#include "menus/RadioPlayer.h"
#include "menus/UI_Settings.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/object/game_object.h"
#include "platform/store/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

using engine::GameObject;

namespace {

// A catalogue of three tracks: which are free is up to the test ("free" prices them at 0 coins).
std::string Catalogue(const std::vector<std::pair<std::string, bool>>& tracks) {
    std::string items;
    for (const auto& [name, free] : tracks) {
        if (!items.empty()) items += ",";
        items += R"({"name":")" + name + R"(","clip":"Music/)" + name + R"(","price":{"amount":)" +
                 (free ? "0" : "500") + R"(,"currencyType":"Coin"}})";
    }
    return R"({"specialItems":[],"hornItems":[],"musicItems":[)" + items + "]}";
}

class MusicTest : public testsupport::EngineTest {
  protected:
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenMemory();
    testsupport::TempDir assets{"taxi-music"};
    std::vector<std::string> loads;  // clip names the radio asked for, in order

    MusicTest() { engine::SettingsStore::SetCurrent(store.get()); }
    ~MusicTest() override {
        engine::SettingsStore::SetCurrent(nullptr);
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }

    void UseCatalogue(const std::string& json) {
        std::filesystem::create_directories(assets.path() / "Databases");
        std::ofstream(assets.path() / "Databases" / "UtilityDatabase.json") << json;
        engine::Resources::SetRoot(assets.path());
        engine::Resources::ClearCache();
    }

    // Tracks of `seconds`, one clip per catalogue name.
    RadioPlayer* MakeRadio(float seconds = 0.25f) {
        GameObject* go = GameObject::Create("RadioPlayer");
        auto* source = go->AddComponent<engine::AudioSource>();
        auto* radio = go->AddComponent<RadioPlayer>();
        radio->AudioSource = source;
        radio->clipLoader = [this,
                             seconds](std::string_view clip) -> std::shared_ptr<const engine::AudioClip> {
            loads.emplace_back(clip);
            if (clip.find("Missing") != std::string_view::npos) return nullptr;
            return engine::AudioClip::Create(
                std::string(clip), std::vector<float>(static_cast<std::size_t>(seconds * 8000), 0.1f), 1,
                8000);
        };
        return radio;
    }

    GameCore* MakeCore() { return GameObject::Create("GameCore")->AddComponent<GameCore>(); }
    void StartDrive(GameCore* core) {
        core->StartGame();
        Frames(12);  // the opening sequence's 0.1 s
        ASSERT_TRUE(core->IsGameStarted());
    }
};

TEST_F(MusicTest, RadioIsSilentUntilTheDriveThenPlaysTheAvailableTracksWithoutRepeats) {
    UseCatalogue(Catalogue({{"A", true}, {"B", true}, {"C", false}}));
    GameCore* core = MakeCore();
    RadioPlayer* radio = MakeRadio();
    Frames(60);
    EXPECT_FALSE(radio->IsActive());
    EXPECT_FALSE(radio->AudioSource->isPlaying());
    EXPECT_TRUE(loads.empty());

    StartDrive(core);
    EXPECT_TRUE(radio->IsActive());
    EXPECT_TRUE(radio->AudioSource->isPlaying());
    // Eight tracks of a quarter second: each one ends and the next is picked.
    Frames(8 * 15 + 2);
    ASSERT_GE(loads.size(), 8u);
    for (std::size_t i = 0; i < loads.size(); ++i) {
        EXPECT_NE(loads[i], "Music/C") << "a track the player has not bought";
        if (i > 0) {
            EXPECT_NE(loads[i], loads[i - 1]) << "the same track twice in a row, at " << i;
        }
    }
    EXPECT_EQ(PlayerSave::GetString("LastPlayedMusic", ""), radio->CurrentTrack());

    // The pause page's button moves on to the other track at once.
    auto* pause = GameObject::Create("Pause")->AddComponent<GamePlay_Pause>();
    const std::string before = radio->CurrentTrack();
    pause->OnChangeMusicClick();
    EXPECT_NE(radio->CurrentTrack(), before);
    EXPECT_TRUE(radio->AudioSource->isPlaying());
    EXPECT_LT(radio->AudioSource->time(), 0.02f);
}

// What the radio does as tracks end, by how many the player may hear.
TEST_F(MusicTest, RadioByHowManyTracksAreAvailable) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> tracks;
        std::vector<std::string> expectLoads;  // over the first few track lengths
        bool playing;
    };
    const Case cases[] = {
        {"one track replays", {{"A", true}, {"B", false}}, {"Music/A", "Music/A", "Music/A"}, true},
        {"none stays silent", {{"A", false}}, {}, false},
        // A track whose file is missing is tried once, then again only after a pause: no log flood.
        {"a missing file is not retried every frame", {{"Missing", true}}, {"Music/Missing"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCatalogue(Catalogue(c.tracks));
        store->DeleteAll();
        loads.clear();
        RadioPlayer* radio = MakeRadio(0.5f);
        Frames(1);
        radio->Active();
        Frames(2 * 30 + 15);  // into the third half-second track
        EXPECT_EQ(loads, c.expectLoads);
        EXPECT_EQ(radio->AudioSource->isPlaying(), c.playing);
        GameObject::Destroy(radio->gameObject());
        Frames(1);
    }
}

TEST_F(MusicTest, RadioDipsForAVoiceLineAndComesBack) {
    UseCatalogue(Catalogue({{"A", true}}));
    RadioPlayer* radio = MakeRadio(10.0f);
    radio->AudioSource->volume = 0.8f;
    Frames(1);
    radio->Active();
    Frames(2);
    radio->Duck(1.0f);
    Frames(30);
    EXPECT_NEAR(radio->AudioSource->volume, 0.8f * radio->duckVolume, 1e-4f);
    radio->Duck(0.2f);  // a shorter line inside the first does not cut the dip short
    Frames(20);
    EXPECT_NEAR(radio->AudioSource->volume, 0.8f * radio->duckVolume, 1e-4f);
    Frames(40);
    EXPECT_NEAR(radio->AudioSource->volume, 0.8f, 1e-4f);
}

TEST_F(MusicTest, MenuMusicIsKeptOnceAndFadesOutWhenADriveStarts) {
    const auto make = [] {
        GameObject* go = GameObject::Create("Menu_Music");
        auto* source = go->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->loop = true;
        source->clip = engine::AudioClip::Create("menu", std::vector<float>(8000, 0.1f), 1, 8000);
        auto* m = go->AddComponent<Menu_Music>();
        m->audioSource = source;
        return m;
    };
    Menu_Music* first = make();
    Frames(1);
    ASSERT_EQ(Menu_Music::Instance(), first);
    EXPECT_TRUE(first->audioSource->isPlaying());
    Frames(30);
    const float at = first->audioSource->time();

    // A second copy (the scene loaded again) goes; the first plays on without starting over.
    Menu_Music* second = make();
    engine::Ref<GameObject> secondGo(second->gameObject());
    Frames(1);
    EXPECT_FALSE(secondGo.get());
    EXPECT_EQ(Menu_Music::Instance(), first);
    EXPECT_GT(first->audioSource->time(), at);

    GameCore* core = MakeCore();
    StartDrive(core);
    EXPECT_TRUE(first->IsFading());
    Frames(static_cast<int>(first->fadeSeconds * 60) + 2);
    EXPECT_FALSE(first->audioSource->isPlaying());

    // Back in the menu after the drive: the next scene's copy brings it back at full volume.
    GameObject::Destroy(core->gameObject());
    Frames(1);
    make();
    Frames(2);
    EXPECT_TRUE(first->audioSource->isPlaying());
    EXPECT_FLOAT_EQ(first->audioSource->volume, 1.0f);
}

class SettingsTest : public MusicTest {
  protected:
    std::shared_ptr<engine::AudioMixer> mixer = engine::AudioMixer::CreateDefault();
    AudioCore* audio = nullptr;
    Menu::UI_Settings* page = nullptr;
    int changes = 0;

    void SetUp() override {
        GameObject* services = GameObject::Create("Services");
        audio = services->AddComponent<AudioCore>();
        audio->BaseAudioMixer = mixer;
        services->AddComponent<QualityManager>();
        GameObject* go = GameObject::Create("Settings");
        page = go->AddComponent<Menu::UI_Settings>();
        page->obj = go;
        for (engine::Slider** s : {&page->musicSlider, &page->sfxSlider, &page->dialogueSlider}) {
            *s = GameObject::Create("Slider", go->transform())->AddComponent<engine::Slider>();
            (*s)->onValueChanged.Subscribe([this](float) { ++changes; }).Release();
            (*s)->onValueChanged.Subscribe([this](float) { page->OnChangeValue(); }).Release();
        }
        for (int i = 0; i < 3; ++i)
            page->GraphicButtons.push_back(
                GameObject::Create("Tier", go->transform())->AddComponent<engine::Button>());
    }
    float Db(const char* parameter) const {
        float db = 1.0f;
        EXPECT_TRUE(mixer->GetFloat(parameter, db)) << parameter;
        return db;
    }
};

TEST_F(SettingsTest, ShowingTheStoredVolumesFiresNoChangeAndAMoveReachesTheMixerAtOnce) {
    audio->SetAudioVolume_Musics(0.25f);
    audio->SetAudioVolume_Sfxs(0.5f);
    audio->SetAudioVolume_Dialogues(0.75f);
    Frames(1);
    EXPECT_FALSE(page->obj->activeSelf());  // hidden until opened
    page->Active();
    EXPECT_TRUE(page->obj->activeSelf());
    EXPECT_EQ(changes, 0);
    EXPECT_FLOAT_EQ(page->musicSlider->value(), 0.25f);
    EXPECT_FLOAT_EQ(page->sfxSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(page->dialogueSlider->value(), 0.75f);

    // No frame in between: the mixer and the store have it as soon as the slider moves.
    page->sfxSlider->SetValue(0.0f);
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(Db("Sfx"), -80.0f);
    EXPECT_FLOAT_EQ(Db("Music"), -60.0f);
    EXPECT_FLOAT_EQ(Db("Dialogue"), -20.0f);
    EXPECT_FLOAT_EQ(store->GetFloat("AudioVolume_Sfxs", -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(store->GetFloat("AudioVolume_Musics", -1.0f), 0.25f);
}

TEST_F(SettingsTest, TheStoredTiersButtonIsTheOneDisabledAndAClickKeepsTheNewTier) {
    for (int stored : {0, 1, 2}) {
        SCOPED_TRACE(stored);
        store->SetInt("Quality", stored);
        page->Active();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(page->GraphicButtons[static_cast<std::size_t>(i)]->interactable, i != stored);
    }
    // Never stored: High, the default tier.
    store->DeleteKey("Quality");
    page->Active();
    EXPECT_FALSE(page->GraphicButtons[2]->interactable);

    page->OnGraphicClick(0);
    EXPECT_EQ(store->GetInt("Quality", -1), 0);
    EXPECT_FALSE(page->GraphicButtons[0]->interactable);
    EXPECT_TRUE(page->GraphicButtons[2]->interactable);
}

TEST_F(MusicTest, CreditsRollEndlesslyAndHoldWhileDragged) {
    GameObject* go = GameObject::Create("Credits");
    GameObject* content = GameObject::Create("Content", go->transform());
    auto* credits = go->AddComponent<CreditsWindow>();
    credits->contentTransform = content->AddComponent<engine::RectTransform>();
    credits->startY = -100.0f;
    credits->endY = 200.0f;
    credits->speed = 60.0f;
    Frames(1);
    EXPECT_FALSE(go->activeSelf());
    credits->contentTransform->anchoredPosition.y = 150.0f;
    credits->Activate();
    EXPECT_FLOAT_EQ(credits->contentTransform->anchoredPosition.y, -100.0f);
    Frames(60);
    EXPECT_NEAR(credits->contentTransform->anchoredPosition.y, -40.0f, 0.5f);
    credits->DragStarted();
    Frames(60);
    EXPECT_NEAR(credits->contentTransform->anchoredPosition.y, -40.0f, 0.5f);
    credits->DragEnded();
    // 240 units to the end, then round again from the start.
    Frames(4 * 60 + 30);
    EXPECT_NEAR(credits->contentTransform->anchoredPosition.y, -100.0f + 30.0f, 1.5f);
}

}  // namespace

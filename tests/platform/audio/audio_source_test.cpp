/*
 * Steps the engine in fixed frames and checks what an audio source reports: whether it plays, its
 * time in the clip, its computed gain and how many voices are live. The fixture selects the null
 * device before a test touches audio, so timing depends on frames run and not on a sound card.
 * Tests set up a source, start it, advance frames, then read the source itself or ask the
 * AudioSystem for gain and voice count. The preferred device is static state, so it is saved and
 * put back around the tests. The last test builds its own engines to watch the system come and go
 * with them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/log.h"
#include "platform/time.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;

std::shared_ptr<AudioClip> Silence(float seconds, int rate = 8000) {
    // The sample count is seconds times rate, so 0.25 s at 8000 Hz is 2000 zeros. Silence is
    // enough because the tests read state and computed gain, not rendered samples.
    return AudioClip::Create("silence", std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.0f), 1,
                             rate);
}

// The volume setting's curve as the game's settings apply it to the mixer.
float VolumeToDb(float volume) {
    // Linear in decibels: 0 gives -80, 0.5 gives -40 and 1 gives 0. Above 1 stays at 0 dB and
    // negative input is held at -80.
    return volume < 0.0f ? -80.0f : std::min(volume, 1.0f) * 80.0f - 80.0f;
}

class AudioSourceTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        // The system is created on first use, so the device must be chosen before the test makes
        // its first source.
        saved_ = AudioSystem::PreferredDevice();
        AudioSystem::SetPreferredDevice(AudioDevice::Null);
    }
    void TearDown() override {
        AudioSystem::SetPreferredDevice(saved_);
        // The device name is static as well and the fallback test changes it, so it is reset here
        // with the device.
        AudioSystem::SetDeviceName("");
    }
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, const char* name = "Speaker") {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        // Tests start playback themselves, so play states and voice counts come only from calls
        // they make.
        s->playOnAwake = false;
        s->clip = std::move(clip);
        return s;
    }
    AudioDevice saved_ = AudioDevice::Auto;
};

TEST_F(AudioSourceTest, NullDeviceEndsAClipAfterItsLengthTimesPitch) {
    struct Case {
        float pitch;
        int framesToEnd;  // 60 fps
    };
    // Frames to the end are 60 / pitch. At pitch 2, 29 frames reach 29 / 60 * 2 = 0.967 s of the
    // clip and the 30th reaches 1.0. The time is in clip seconds, hence the factor of pitch, and
    // it returns to 0 at the end.
    for (Case c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.5f, 120}}) {
        SCOPED_TRACE(c.pitch);
        AudioSource* s = MakeSource(Silence(1.0f));
        s->pitch = c.pitch;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        Frames(c.framesToEnd - 1);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time(), (c.framesToEnd - 1) * kFrame * c.pitch, 1e-4);
        Frames(1);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_FLOAT_EQ(s->time(), 0.0f);
        Object::Destroy(s->gameObject());
    }
    EXPECT_EQ(AudioSystem::Get().deviceName(), std::string("null"));
}

TEST_F(AudioSourceTest, PlaybackRunsOnRealTimeAndStopsWithTheApp) {
    AudioSource* s = MakeSource(Silence(2.0f));
    s->Play();
    Time::SetTimeScale(0.0f);  // a paused game still hears its menu music
    Frames(30);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4);
    // Unlike a zero time scale, pausing the application freezes the clip. The 30 paused frames are
    // not caught up on resume: the time goes on from 0.5 s to 1.0 s.
    engine.SetApplicationPaused(true);
    Frames(30);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4);
    engine.SetApplicationPaused(false);
    Frames(30);
    EXPECT_NEAR(s->time(), 1.0f, 1e-4);
    Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, LoopingWrapsAndPauseHoldsTheTime) {
    AudioSource* s = MakeSource(Silence(0.5f));
    s->loop = true;
    s->Play();
    Frames(40);  // 0.667 s into a 0.5 s loop
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 40 * kFrame - 0.5f, 1e-4);
    // A paused source reports that it is not playing but keeps its time, where Stop would rewind
    // it to 0.
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Frames(10);
    EXPECT_NEAR(s->time(), 40 * kFrame - 0.5f, 1e-4);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    s->loop = false;  // read every frame: the loop now plays out once
    // Playback resumes at about 0.167 s, so 0.333 s or 20 frames remain; 30 frames pass the end
    // with room to spare.
    Frames(30);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, TimeCanBeSetBeforeAndDuringPlay) {
    AudioSource* s = MakeSource(Silence(1.0f));
    s->SetTime(0.75f);  // where the next Play starts
    EXPECT_FLOAT_EQ(s->time(), 0.75f);
    s->Play();
    // 0.75 s plus 14 frames is 0.983 s, just short of the end.
    Frames(14);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());  // 0.75 + 15 frames = 1.0
    s->Play();                     // from the start again
    s->SetTime(0.5f);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4);
    // Seeking past the end does not wrap or fail; the source ends on the next frame.
    s->SetTime(9.0f);  // clamped to the clip
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, MixerVolumeFromTheSettingsCurve) {
    auto mixer = AudioMixer::CreateDefault();
    AudioSource* s = MakeSource(Silence(5.0f));
    s->outputAudioMixerGroup = mixer->FindGroup("Music");
    ASSERT_TRUE(s->outputAudioMixerGroup);
    s->Play();
    AudioSystem& audio = AudioSystem::Get();
    EXPECT_FLOAT_EQ(audio.EffectiveGain(*s), 1.0f);

    ASSERT_TRUE(mixer->SetFloat("Music", VolumeToDb(0.5f)));
    float db = 0.0f;
    ASSERT_TRUE(mixer->GetFloat("Music", db));
    EXPECT_FLOAT_EQ(db, -40.0f);
    // Gain is 10^(dB / 20) times the source volume, so -40 dB gives 0.01, and halving the volume
    // below gives 0.005.
    EXPECT_NEAR(audio.EffectiveGain(*s), 0.01f, 1e-6);
    s->volume = 0.5f;
    // Other groups do not touch this one; Master does.
    ASSERT_TRUE(mixer->SetFloat("Sfx", -80.0f));
    EXPECT_NEAR(audio.EffectiveGain(*s), 0.005f, 1e-6);
    // Master is not exposed by default.
    EXPECT_FALSE(mixer->SetFloat("Master", -6.0f));
    // SetFloat takes exposed parameter names, not group names, so Master can be set only after it
    // is given one. Its -20 dB is a factor of 0.1 on top of the Music group: 0.005 becomes 0.0005.
    ASSERT_TRUE(mixer->Expose("MasterVolume", "Master"));
    ASSERT_TRUE(mixer->SetFloat("MasterVolume", -20.0f));
    EXPECT_NEAR(audio.EffectiveGain(*s), 0.0005f, 1e-7);

    // The formula alone would give 0.0001 at -80 dB, but the gain must be exactly zero.
    ASSERT_TRUE(mixer->SetFloat("Music", VolumeToDb(0.0f)));
    EXPECT_FLOAT_EQ(audio.EffectiveGain(*s), 0.0f);  // -80 dB is off, not merely quiet
    EXPECT_FALSE(mixer->SetFloat("Voices", 0.0f));
    EXPECT_FALSE(mixer->GetFloat("Voices", db));
    // NaN is not refused, but the level that reads back is -80 dB, so it cannot spread into the
    // gain.
    ASSERT_TRUE(mixer->SetFloat("Music", NAN));
    ASSERT_TRUE(mixer->GetFloat("Music", db));
    EXPECT_FLOAT_EQ(db, -80.0f);
}

TEST_F(AudioSourceTest, GainFollowsVolumeMuteAndGroup) {
    auto mixer = AudioMixer::CreateDefault();
    AudioSource* s = MakeSource(Silence(5.0f));
    s->outputAudioMixerGroup = mixer->FindGroup("Dialogue");
    mixer->SetFloat("Dialogue", -40.0f);
    s->Play();
    EXPECT_EQ(AudioSystem::Get().playingVoiceCount(), 1u);
    s->volume = 0.5f;
    EXPECT_NEAR(AudioSystem::Get().EffectiveGain(*s), 0.005f, 1e-6);
    // With the group at -40 dB, a volume of 3 gives 0.01, the same as a volume of 1, and not 0.03.
    s->volume = 3.0f;  // volumes stop at 1
    EXPECT_NEAR(AudioSystem::Get().EffectiveGain(*s), 0.01f, 1e-6);
    s->mute = true;
    EXPECT_FLOAT_EQ(AudioSystem::Get().EffectiveGain(*s), 0.0f);
    Frames(1);
    EXPECT_TRUE(s->isPlaying());  // muted sources keep their place in the clip
}

TEST_F(AudioSourceTest, SpatialBlendAttenuatesWithDistanceFromTheListener) {
    GameObject* ears = GameObject::Create("Camera");
    ears->AddComponent<AudioListener>();
    // The listener sits away from the origin so that distance must be measured from it. Measured
    // from the origin, every 3D row would lie beyond maxDistance.
    ears->transform()->SetPosition({100.0f, 0.0f, 0.0f});
    AudioSource* s = MakeSource(Silence(1.0f));
    s->minDistance = 2.0f;
    s->maxDistance = 50.0f;
    struct Case {
        float blend;
        float distance;
        float gain;
    };
    // The 3D gain is minDistance / d with d held between the two limits: 2 / 20 = 0.1, and 2 / 50
    // = 0.04 from 50 on. The blend mixes that with 1, so 0.5 at 20 gives 0.5 * 1 + 0.5 * 0.1 =
    // 0.55.
    const Case cases[] = {
        {0.0f, 20.0f, 1.0f},                          // 2D: distance does not matter
        {1.0f, 1.0f, 1.0f},                           // inside minDistance
        {1.0f, 20.0f, 0.1f},                          // min / d
        {0.5f, 20.0f, 0.55f},                         // half way between 2D and 3D
        {1.0f, 50.0f, 0.04f}, {1.0f, 500.0f, 0.04f},  // flat beyond maxDistance
    };
    for (const Case& c : cases) {
        s->spatialBlend = c.blend;
        s->transform()->SetPosition({100.0f, 0.0f, c.distance});
        EXPECT_NEAR(AudioSystem::Get().EffectiveGain(*s), c.gain, 1e-5) << c.blend << " at " << c.distance;
    }
}

TEST_F(AudioSourceTest, OneShotsPlayBesideTheClipAndStopWithTheSource) {
    AudioSource* s = MakeSource(Silence(2.0f));
    AudioSystem& audio = AudioSystem::Get();
    s->PlayOneShot(Silence(0.25f), 0.5f);
    // isPlaying speaks for the source's own clip only; a one-shot shows up just in the voice
    // count.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio.playingVoiceCount(), 1u);
    s->Play();
    s->PlayOneShot(Silence(0.25f));
    // No frame has run yet, so the first one-shot is still live beside the clip and the second
    // one-shot.
    EXPECT_EQ(audio.playingVoiceCount(), 3u);
    Frames(15);  // the one-shots end; the clip plays on
    EXPECT_EQ(audio.playingVoiceCount(), 1u);
    EXPECT_TRUE(s->isPlaying());
    s->PlayOneShot(Silence(1.0f));
    s->Stop();
    EXPECT_EQ(audio.playingVoiceCount(), 0u);
    s->PlayOneShot(nullptr);  // nothing, no crash
    EXPECT_EQ(audio.playingVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, EnableAndDisableFollowTheObject) {
    GameObject* obj = GameObject::Create("Radio");
    // Inactive before the component is added, so playOnAwake waits until the clip has been set.
    obj->SetActive(false);
    auto* s = obj->AddComponent<AudioSource>();
    s->clip = Silence(1.0f);
    s->loop = true;
    {
        LogCapture log;
        s->Play();
        EXPECT_FALSE(s->isPlaying());
        EXPECT_TRUE(log.ContainsSubstring("cannot play a disabled audio source"));
    }
    obj->SetActive(true);  // playOnAwake
    EXPECT_TRUE(s->isPlaying());
    obj->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    obj->SetActive(true);
    Object::Destroy(obj);
    // The frame lets the destruction take effect before the voices are counted.
    Frames(1);
    EXPECT_EQ(AudioSystem::Get().playingVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, FallsBackToTheNullDeviceWithOneWarning) {
    AudioSystem::SetPreferredDevice(AudioDevice::Auto);
    AudioSystem::SetDeviceName("No Such Sound Card");
    // Capture starts before the first source brings the system up, so the warning is caught. Both
    // sources share that system, hence one warning and not two, and the 0.5 s clips still run out
    // in 30 frames.
    LogCapture log;
    AudioSource* a = MakeSource(Silence(0.5f), "A");
    AudioSource* b = MakeSource(Silence(0.5f), "B");
    a->Play();
    b->Play();
    Frames(30);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.ContainsSubstring("using the null device"));
    EXPECT_TRUE(AudioSystem::Get().isNullDevice());
}

// Written without the fixture because it needs to create and destroy engines itself, so it saves
// and restores the device by hand.
TEST(AudioSystemLifetimeTest, EachEngineGetsItsOwnSystem) {
    const AudioDevice saved = AudioSystem::PreferredDevice();
    AudioSystem::SetPreferredDevice(AudioDevice::Null);
    for (int i = 0; i < 2; ++i) {
        Engine e;
        // On the second pass this also shows that the first engine took its system with it.
        EXPECT_EQ(AudioSystem::TryGet(), nullptr);
        auto* s = GameObject::Create("S")->AddComponent<AudioSource>();
        s->clip = Silence(1.0f);  // playOnAwake ran before the clip was set
        EXPECT_FALSE(s->isPlaying());
        ASSERT_NE(AudioSystem::TryGet(), nullptr);
        s->Play();
        e.Frame(0.1f);
        EXPECT_TRUE(s->isPlaying());
    }
    EXPECT_EQ(AudioSystem::TryGet(), nullptr);
    AudioSystem::SetPreferredDevice(saved);
}

}  // namespace

// The real device path (OpenAL Soft's mixer, our buffer streaming) rendered on demand through the
// loopback device, so it runs without a sound card and without waiting for real time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/log.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;

constexpr int kRate = 48000;

std::shared_ptr<AudioClip> Sine(float seconds, float hz, float amplitude) {
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude *
               static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
    return AudioClip::Create("sine", std::move(s), 1, kRate);
}

class OpenALLoopbackTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        const AudioDevice saved = AudioSystem::PreferredDevice();
        AudioSystem::SetPreferredDevice(AudioDevice::Loopback);
        audio = &AudioSystem::Get();
        AudioSystem::SetPreferredDevice(saved);
        if (audio->isNullDevice()) GTEST_SKIP() << "OpenAL has no loopback device here";
    }
    // Renders `seconds` of output in frame-sized steps, running one engine frame per step, and
    // returns the RMS of the left channel.
    double Run(float seconds) {
        const int perFrame = kRate / 60;
        std::vector<float> out(static_cast<std::size_t>(perFrame) * 2);
        double sum = 0.0;
        int n = 0;
        for (int f = 0; f < static_cast<int>(seconds * 60.0f + 0.5f); ++f) {
            engine.Frame(kFrame);
            EXPECT_TRUE(audio->RenderLoopback(out.data(), perFrame));
            for (int i = 0; i < perFrame; ++i, ++n)
                sum += double(out[static_cast<std::size_t>(i) * 2]) * out[static_cast<std::size_t>(i) * 2];
        }
        return n ? std::sqrt(sum / n) : 0.0;
    }
    AudioSystem* audio = nullptr;
};

TEST_F(OpenALLoopbackTest, StreamsAClipToItsEndAndReportsItsTime) {
    auto* s = GameObject::Create("S")->AddComponent<AudioSource>();
    s->clip = Sine(1.0f, 440.0f, 0.5f);  // longer than the four queued buffers
    s->Play();
    const double rms = Run(0.5f);
    EXPECT_TRUE(s->isPlaying());
    // The device runs a little ahead of the frame that asked; within a buffer of the frame clock.
    EXPECT_NEAR(s->time(), 0.5f, 0.1f);
    EXPECT_GT(rms, 0.1);  // centred mono reaches both ears
    Run(0.6f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_LT(Run(0.1f), 1e-4);
}

TEST_F(OpenALLoopbackTest, MixerAtMinus40DbIsOneHundredthInAmplitude) {
    auto mixer = AudioMixer::CreateDefault();
    auto* s = GameObject::Create("S")->AddComponent<AudioSource>();
    s->clip = Sine(2.0f, 440.0f, 0.5f);
    s->loop = true;
    s->outputAudioMixerGroup = mixer->FindGroup("Music");
    s->Play();
    Run(0.2f);  // let the first buffers and gain ramps settle
    const double full = Run(0.5f);
    mixer->SetFloat("Music", -40.0f);
    Run(0.2f);
    const double quiet = Run(0.5f);
    ASSERT_GT(full, 0.05);
    EXPECT_NEAR(quiet / full, 0.01, 0.002);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(OpenALLoopbackTest, LoopsPastTheClipLengthAndPausesWithTheApp) {
    auto* s = GameObject::Create("S")->AddComponent<AudioSource>();
    s->clip = Sine(0.3f, 440.0f, 0.5f);
    s->loop = true;
    s->Play();
    EXPECT_GT(Run(1.0f), 0.1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_LT(s->time(), 0.3f);
    engine.SetApplicationPaused(true);
    EXPECT_LT(Run(0.2f), 1e-4);
    engine.SetApplicationPaused(false);
    EXPECT_GT(Run(0.3f), 0.1);
}

}  // namespace

namespace {

TEST_F(OpenALLoopbackTest, ThreeDSoundsPanTowardsTheirSideOfTheListener) {
    GameObject* ears = GameObject::Create("Camera");
    ears->AddComponent<AudioListener>();
    ears->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});  // facing +x: +z is now on the left
    auto* s = GameObject::Create("Horn")->AddComponent<AudioSource>();
    s->clip = Sine(1.0f, 440.0f, 0.5f);
    s->loop = true;
    s->spatialBlend = 1.0f;
    s->minDistance = 10.0f;
    const int perFrame = kRate / 60;
    std::vector<float> out(static_cast<std::size_t>(perFrame) * 2);
    auto sides = [&](glm::vec3 at, float blend = 1.0f) {
        s->spatialBlend = blend;
        s->transform()->SetPosition(at);
        s->Play();
        double l = 0.0, r = 0.0;
        for (int f = 0; f < 20; ++f) {
            engine.Frame(kFrame);
            audio->RenderLoopback(out.data(), perFrame);
            if (f < 5) continue;  // past the pan ramp
            for (int i = 0; i < perFrame; ++i) {
                l += out[static_cast<std::size_t>(i) * 2] * out[static_cast<std::size_t>(i) * 2];
                r += out[static_cast<std::size_t>(i) * 2 + 1] * out[static_cast<std::size_t>(i) * 2 + 1];
            }
        }
        return std::pair{l, r};
    };
    auto [l1, r1] = sides({0.0f, 0.0f, 5.0f});
    EXPECT_GT(l1, 2.0 * r1);
    auto [l2, r2] = sides({0.0f, 0.0f, -5.0f});
    EXPECT_GT(r2, 2.0 * l2);
    // Half 2D: still on its side, but nearer the middle; fully 2D: the middle.
    auto [l3, r3] = sides({0.0f, 0.0f, 5.0f}, 0.5f);
    EXPECT_GT(l3, 1.2 * r3);
    EXPECT_LT(l3 / r3, l1 / r1);
    auto [l4, r4] = sides({0.0f, 0.0f, 5.0f}, 0.0f);
    EXPECT_NEAR(l4 / r4, 1.0, 0.01);
}

}  // namespace

namespace {

TEST_F(OpenALLoopbackTest, VoicesAreReusedAndRunningOutIsLoggedOnce) {
    auto* s = GameObject::Create("Crashes")->AddComponent<AudioSource>();
    auto tick = Sine(0.05f, 880.0f, 0.2f);
    LogCapture log;
    for (int f = 0; f < 60; ++f) {  // 120 short one-shots, a few alive at a time
        s->PlayOneShot(tick);
        s->PlayOneShot(tick);
        Run(1.0f / 60.0f);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    for (int i = 0; i < 80; ++i) s->PlayOneShot(tick);  // more at once than the device takes
    EXPECT_EQ(audio->playingVoiceCount(), 64u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.ContainsSubstring("out of voices"));
    Run(0.2f);
    EXPECT_EQ(audio->playingVoiceCount(), 0u);
}

}  // namespace

namespace {

TEST_F(OpenALLoopbackTest, StreamedOggPlaysThroughToItsEnd) {
    std::ifstream in(std::filesystem::path(TAXI_TEST_DATA_DIR) / "platform/audio/tone_440_880.ogg",
                     std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto clip = AudioClip::Decode("tone", bytes, nullptr, 0.1f);
    ASSERT_TRUE(clip && clip->streamed());
    auto* s = GameObject::Create("Radio")->AddComponent<AudioSource>();
    s->clip = clip;
    s->Play();
    EXPECT_GT(Run(0.3f), 0.1);
    EXPECT_TRUE(s->isPlaying());
    Run(0.4f);
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
